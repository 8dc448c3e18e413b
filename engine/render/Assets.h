#pragma once
// Shared, reference-counted assets: textures, sprites, meshes, materials, fonts. Scenes and
// components hold them by shared pointer; a renderer uploads what it draws and keeps its own
// handles keyed by the asset's identity and version.
// Made and changed on the main thread; the window's renderer reads them in the render step.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Pool.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp };
// Point: no filtering. Bilinear: within a mipmap level. Trilinear: also between levels.
enum class FilterMode { Point, Bilinear, Trilinear };

// RGBA8 pixels, rows bottom to top.
class Texture2D {
 public:
  Texture2D(std::string name, int width, int height);
  static std::shared_ptr<Texture2D> Solid(std::string name, Color color, int size = 4);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() {
    ++version_;
    return pixels_;
  }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  // Bumped by every change, so uploaded copies know when to refresh.
  uint64_t version() const { return version_; }

  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) {
    wrapMode_ = mode;
    ++version_;
  }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) {
    filterMode_ = mode;
    ++version_;
  }

 private:
  std::string name_;
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  FilterMode filterMode_ = FilterMode::Bilinear;
};

// A rectangle of a texture with a pivot (fractions of the rectangle).
struct Sprite {
  std::shared_ptr<Texture2D> texture;
  float x = 0, y = 0, width = 0, height = 0;  // pixels in the texture
  Vector2 pivot{0.5f, 0.5f};
  std::string name;
  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture,
                                        Vector2 pivot = {0.5f, 0.5f});
};

struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;      // optional, one per vertex
  std::vector<uint32_t> indices;  // triangles
  uint64_t version = 1;
  void RecalculateNormals();
  struct Bounds {
    Vector3 min{0}, max{0};
  };
  Bounds bounds() const;
};

// A shader by name with named parameters, as the game sets them ("_Dist", "_QOffset", "_Color").
class Material {
 public:
  explicit Material(std::string name, std::string shader = "Standard");
  Material(const Material&) = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }

  // Opaque things draw by their materials' queues, lower first, and nearest first within one;
  // blended ones by their queues, then farthest first. Ground under everything else does well a
  // little later than the rest: what stands on it hides most of it from the shaders then.
  static constexpr int kGeometryQueue = 2000;
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  // A material whose colour may travel with each thing it draws: it shares the renderer's draws
  // with every other such material that differs from it in colour alone, however many of them
  // a scene has. Others draw apart, each material on its own.
  bool colorPerInstance() const { return colorPerInstance_; }
  void SetColorPerInstance(bool perInstance) { colorPerInstance_ = perInstance; }

  void SetFloat(const std::string& key, float v) { floats_[key] = v; }
  float GetFloat(const std::string& key, float def = 0) const;
  void SetVector(const std::string& key, Vector4 v) { vectors_[key] = v; }
  Vector4 GetVector(const std::string& key, Vector4 def = Vector4(0)) const;
  void SetColor(const std::string& key, Color c) { colors_[key] = c; }
  Color GetColor(const std::string& key, Color def = Color::White()) const;
  bool HasProperty(const std::string& key) const;
  void SetTexture(const std::string& key, std::shared_ptr<Texture2D> t) {
    textures_[key] = std::move(t);
  }
  std::shared_ptr<Texture2D> GetTexture(const std::string& key) const;

  // The conventional names.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

  // Pooled: a property set for the first time in play (a picture on an effect's material) and
  // the materials copied for renderers cost the heap nothing.
  template <class V>
  using Properties = std::map<std::string, V, std::less<std::string>,
                              PoolAllocator<std::pair<const std::string, V>>>;
  const Properties<float>& floats() const { return floats_; }
  const Properties<Vector4>& vectors() const { return vectors_; }
  const Properties<Color>& colors() const { return colors_; }
  const Properties<std::shared_ptr<Texture2D>>& textures() const { return textures_; }

 private:
  std::string name_, shader_;
  int renderQueue_ = kGeometryQueue;
  bool colorPerInstance_ = false;
  Properties<float> floats_;
  Properties<Vector4> vectors_;
  Properties<Color> colors_;
  Properties<std::shared_ptr<Texture2D>> textures_;
};

// A font by family name; the window's text renderer resolves it through fontconfig.
struct Font {
  std::string family = "Noto Sans CJK SC";
  static std::shared_ptr<Font> Default();
};

}  // namespace engine
