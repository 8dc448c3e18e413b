#pragma once
// GPU copies of meshes and textures for the window's renderer, made or refreshed during the render
// step when an asset is new or changed, dropped once the asset is gone. Main thread with the GL
// context current. A missing texture draws as white; an empty mesh draws nothing.
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Pool.h"
#include "engine/render/Assets.h"

namespace engine::platform {

// GPU copies of meshes and textures, keyed by the asset's identity and refreshed when its
// version moves on. Copies of assets that are gone are dropped by Sweep().
class GLResourceCache {
 public:
  struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    Vector3 center{0};  // bounding sphere in the mesh's space
    float radius = 0;
  };

  // Vertex attribute locations shared by every mesh shader.
  static constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kModel = 4;

  GLResourceCache();
  ~GLResourceCache();
  GLResourceCache(const GLResourceCache&) = delete;
  GLResourceCache& operator=(const GLResourceCache&) = delete;

  // Null for an empty mesh.
  const GpuMesh* Mesh(const std::shared_ptr<engine::Mesh>& mesh);
  // A 1x1 white texture stands in for a missing one.
  GLuint Texture(const std::shared_ptr<Texture2D>& texture);
  GLuint whiteTexture() const { return white_; }

  void Sweep();
  size_t meshCount() const { return meshes_.size(); }
  size_t textureCount() const { return textures_.size(); }
  // Uploads since the cache was made (tests and benchmarks watch these stay still).
  uint64_t meshUploads() const { return meshUploads_; }
  uint64_t textureUploads() const { return textureUploads_; }

 private:
  struct MeshEntry {
    std::weak_ptr<engine::Mesh> asset;
    uint64_t version = 0;
    GpuMesh gpu;
  };
  struct TextureEntry {
    std::weak_ptr<Texture2D> owner;
    uint64_t version = 0;
    GLuint id = 0;
  };
  void Upload(const engine::Mesh& mesh, GpuMesh& gpu);
  void Upload(const Texture2D& texture, GLuint id);
  void Release(GpuMesh& gpu);

  // Pooled: a picture or mesh first drawn in play (a power-up's icon) costs the heap nothing.
  template <class K, class V>
  using Map = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>,
                                 PoolAllocator<std::pair<const K, V>>>;
  Map<const engine::Mesh*, MeshEntry> meshes_;
  Map<const Texture2D*, TextureEntry> textures_;
  GLuint white_ = 0;
  uint64_t meshUploads_ = 0, textureUploads_ = 0;
};

}  // namespace engine::platform
