/*
 * Keeps one GPU copy per mesh or texture, found by the asset's address and uploaded when a draw
 * first asks for it or its version has changed. Entries hold weak pointers, so the cache keeps no
 * asset alive; a reused address is told apart by comparing owners. A refresh writes into the same
 * GL objects, and Sweep later deletes those whose asset has gone. These calls and the destructor
 * all need the GL context current.
 */
#include "engine/platform/GLResourceCache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::platform {

namespace {

// The layout goes to the GPU byte for byte: position at 0, normal at 12, uv at 24, colour at 32.
// The assert below catches padding that would widen the stride.
struct PackedVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36);

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

GLResourceCache::GLResourceCache() {
  meshes_.reserve(1024);
  textures_.reserve(1024);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter wants mipmaps; this texture has only one level and would count as
  // incomplete, sampling as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLResourceCache::~GLResourceCache() {
  for (auto& [key, entry] : meshes_) Release(entry.gpu);
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

// Resets the struct as well, so a second call deletes nothing and a later Upload would make new
// objects.
void GLResourceCache::Release(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
  if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
  gpu = {};
}

// The pointer leads into the map's own node: adding other meshes does not move it and a refresh
// updates it in place, but it dangles once Sweep erases the entry.
const GLResourceCache::GpuMesh* GLResourceCache::Mesh(const std::shared_ptr<engine::Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return nullptr;
  auto [it, added] = meshes_.try_emplace(mesh.get());
  MeshEntry& e = it->second;
  // The same address may belong to a new mesh once the old one is gone.
  bool same = !added && !e.asset.expired() && e.asset.lock() == mesh;
  // An entry taken over from a dead mesh is uploaded even if the version numbers happen to agree.
  if (!same || e.version != mesh->version) {
    e.asset = mesh;
    e.version = mesh->version;
    Upload(*mesh, e.gpu);
  }
  return &e.gpu;
}

void GLResourceCache::Upload(const engine::Mesh& mesh, GpuMesh& gpu) {
  ++meshUploads_;
  // The GL names are made once per entry and kept on a refresh, which only replaces the buffers'
  // contents.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  const size_t n = mesh.vertices.size();
  std::vector<Vector3> computedNormals;
  const std::vector<Vector3>* normals = &mesh.normals;
  // Normals that do not match the vertices one to one are worked out on a copy, so the shared
  // asset stays as it was.
  if (mesh.normals.size() != n) {
    engine::Mesh copy;
    copy.vertices = mesh.vertices;
    copy.indices = mesh.indices;
    copy.RecalculateNormals();
    computedNormals = std::move(copy.normals);
    normals = &computedNormals;
  }
  std::vector<PackedVertex> packed(n);
  for (size_t i = 0; i < n; ++i) {
    PackedVertex& v = packed[i];
    const Vector3& p = mesh.vertices[i];
    const Vector3& nm = (*normals)[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal[0] = nm.x, v.normal[1] = nm.y, v.normal[2] = nm.z;
    // Missing uvs become 0 and missing colours white, which leaves the product in the fragment
    // shader unchanged.
    Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    v.color[0] = ToByte(c.r), v.color[1] = ToByte(c.g), v.color[2] = ToByte(c.b),
    v.color[3] = ToByte(c.a);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
               packed.data(), GL_STATIC_DRAW);
  auto attrib = [](GLuint loc, GLint size, GLenum type, GLboolean norm, size_t offset) {
    glEnableVertexAttribArray(loc);
    // The pointer call records the array buffer bound right now, so the vertex buffer has to be
    // bound first.
    glVertexAttribPointer(loc, size, type, norm, sizeof(PackedVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(kPosition, 3, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, position));
  attrib(kNormal, 3, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, normal));
  attrib(kUv, 2, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, uv));
  attrib(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(PackedVertex, color));

  // The index buffer's binding belongs to the VAO, so it is made while the VAO is bound; unbinding
  // the VAO further down keeps later index bindings from changing it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  // Indices past the vertices would read outside the buffer on the GPU.
  std::vector<uint32_t> indices;
  indices.reserve(mesh.indices.size());
  // Works in whole triangles: one bad index drops all three, and a leftover one or two are
  // ignored, so 8 indices yield at most 2 triangles.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
  }
  // With 65536 vertices the highest index is 65535, the last that fits 16 bits.
  if (n <= 65536) {
    std::vector<uint16_t> shorts(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * 2), shorts.data(),
                 GL_STATIC_DRAW);
    gpu.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    gpu.indexType = GL_UNSIGNED_INT;
  }
  gpu.indexCount = static_cast<GLsizei>(indices.size());
  glBindVertexArray(0);

  engine::Mesh::Bounds b = mesh.bounds();
  // The sphere goes around the bounding box: corners (0, 0, 0) and (2, 4, 4) give centre (1, 2, 2)
  // and radius 6 / 2 = 3.
  gpu.center = (b.min + b.max) * 0.5f;
  gpu.radius = glm::length(b.max - b.min) * 0.5f;
}

// Works as Mesh() does, except that the name is made before the version check so that Upload has
// something to fill. An upload leaves the texture bound to the active unit.
GLuint GLResourceCache::Texture(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return white_;
  auto [it, added] = textures_.try_emplace(texture.get());
  TextureEntry& e = it->second;
  bool same = !added && !e.owner.expired() && e.owner.lock() == texture;
  if (!e.id) glGenTextures(1, &e.id);
  if (!same || e.version != texture->version()) {
    e.owner = texture;
    e.version = texture->version();
    Upload(*texture, e.id);
  }
  return e.id;
}

void GLResourceCache::Upload(const Texture2D& texture, GLuint id) {
  ++textureUploads_;
  glBindTexture(GL_TEXTURE_2D, id);
  // Unpack settings are shared by all uploads in the context, so both are set here for tightly
  // packed rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Rows bottom to top are what GL expects: row 0 is t = 0.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture.pixels().data());
  bool point = texture.filterMode() == FilterMode::Point;
  // Built again after each new base level, as the minifying filters below read the smaller levels
  // too.
  glGenerateMipmap(GL_TEXTURE_2D);
  GLint min = point                                           ? GL_NEAREST_MIPMAP_NEAREST
              : texture.filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                              : GL_LINEAR_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  GLint wrap = texture.wrapMode() == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Erasing invalidates only the erased iterator, so the loops go on from the one erase returns. GL
// objects are deleted first, while the entry still holds their names.
void GLResourceCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.asset.expired()) {
      Release(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::platform
