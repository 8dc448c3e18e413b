/*
 * Holds the code behind the shared assets: pixel access for textures, whole-texture sprites,
 * normals and bounds for meshes, and keyed lookups for materials. Changing pixels or recalculating
 * normals raises a version number, which tells a renderer that its uploaded copy is stale.
 * Material lookups hand back the caller's default, or null for a texture, when a key was not set,
 * so reading never adds a property.
 */
#include "engine/render/Assets.h"

#include <algorithm>

namespace engine {

namespace {
// Adding 0.5 makes the cast round to nearest instead of down: 0.5 gives 127.5 + 0.5, stored as
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

// Sizes below 1 become 1, so GetPixel has a pixel to clamp to. The buffer is sized from the
// clamped members, which are declared before it, and starts as opaque white.
Texture2D::Texture2D(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

std::shared_ptr<Texture2D> Texture2D::Solid(std::string name, Color color, int size) {
  auto t = std::make_shared<Texture2D>(std::move(name), size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, color);
  return t;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Writes outside the texture are dropped without raising the version, while GetPixel clamps to
  // the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  ++version_;
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i] / 255.f, pixels_[i + 1] / 255.f, pixels_[i + 2] / 255.f,
          pixels_[i + 3] / 255.f};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  // A null texture gives an empty sprite of size zero with no name. Size and name are read before
  // the pointer is moved away below.
  s->width = texture ? static_cast<float>(texture->width()) : 0;
  s->height = texture ? static_cast<float>(texture->height()) : 0;
  s->name = texture ? texture->name() : "";
  s->texture = std::move(texture);
  s->pivot = pivot;
  return s;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector3& a = vertices[indices[i]];
    const Vector3& b = vertices[indices[i + 1]];
    const Vector3& c = vertices[indices[i + 2]];
    Vector3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area, so larger triangles pull a shared
    // vertex's normal further towards their own.
    for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] += n;
  }
  for (auto& n : normals) n = math::Normalized(n);
  ++version;
}

Mesh::Bounds Mesh::bounds() const {
  Bounds b;
  if (vertices.empty()) return b;
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  b.min = b.max = vertices.front();
  for (const auto& v : vertices) {
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  return b;
}

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

float Material::GetFloat(const std::string& key, float def) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? def : it->second;
}
Vector4 Material::GetVector(const std::string& key, Vector4 def) const {
  auto it = vectors_.find(key);
  return it == vectors_.end() ? def : it->second;
}
Color Material::GetColor(const std::string& key, Color def) const {
  auto it = colors_.find(key);
  return it == colors_.end() ? def : it->second;
}
bool Material::HasProperty(const std::string& key) const {
  return floats_.count(key) || vectors_.count(key) || colors_.count(key) || textures_.count(key);
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<Font> Font::Default() {
  static auto f = std::make_shared<Font>();
  return f;
}

}  // namespace engine
