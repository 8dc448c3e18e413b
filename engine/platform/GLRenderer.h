#pragma once
// The window's GPU renderer (OpenGL ES 3): draws the cameras' views and the UI in the frame's
// render step, on the main thread with its GL context current. Starting without a GLES 3 context,
// a shader the driver refuses or a font with the game's glyphs throws; once running it does not
// fail a frame.
#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "engine/platform/GLProgram.h"
#include "engine/platform/GLResourceCache.h"
#include "engine/render/FrameRenderer.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace engine::platform {

class UIRenderer;

// Draws the scene with OpenGL ES 3.0 into the current context's default framebuffer: every
// enabled camera's view (opaque geometry nearest first, then blended geometry back to front),
// then the UI on top. The objects of one material and mesh go in one instanced draw, and so do
// those of one mesh whose materials give their colour per instance and are alike but for it
// (Material::colorPerInstance). Render queues order the draws first (Material::renderQueue).
//
// Shaders by material shader name:
//   "Standard" (and the legacy diffuse names): _Color x _MainTex x vertex colour, lit by the
//     main directional light plus the ambient colour;
//   "Unlit" (and "Unlit/...", "Sprites/Default"): _Color x _MainTex x vertex colour;
//   "Curved": the track's shader. In view space each vertex moves by
//     _QOffset.xy * (depth / _Dist)^2, so the world bends away ahead, and the lit colour
//     (_Tint x _MainTex x vertex colour) fades into _Color (the fog colour) with depth, fully
//     at 2 * _Dist. What lies wholly that deep, where the fog is the camera's background colour
//     and nothing else lies behind it, is left out: it would show as the background.
// Names with "Transparent" or "Fade" in them blend by alpha. Other names draw as Standard.
// Light, bend and fog are worked out per vertex; for a material without a texture the fragment
// stage only writes its interpolated colour.
class GLRenderer : public FrameRenderer {
 public:
  // Needs a current GLES 3 context. Throws std::runtime_error when a shader does not build or
  // the UI font is missing.
  GLRenderer();
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  std::string_view name() const override { return "gles3"; }
  void RenderFrame(RenderSystem& scene) override;
  std::shared_ptr<Texture2D> ReadPixels() override;
  // Uploads the renderers' meshes and textures and draws each of their materials once into one
  // pixel (cleared again), with and without a texture: the driver builds the shader variants of
  // each material's state then.
  void Prepare(const std::vector<const MeshRenderer*>& renderers) override;
  // The driver's GL_MAX_TEXTURE_SIZE: a larger texture would draw black.
  int maxTextureSide() const override { return maxTextureSide_; }

  struct Stats {
    int drawCalls = 0;  // of the scene, all cameras
    int instances = 0;  // objects drawn
    int culled = 0;     // objects outside a camera's view
    int fogged = 0;     // objects left out wholly in the fog, which shows as the background
    int uiDrawCalls = 0;
  };
  const Stats& stats() const { return stats_; }

  // Fragments per pixel of the frame as RenderFrame draws it, averaged over the screen.
  struct FragmentCounts {
    double shaded = 0;      // fragments the shaders ran for (past the depth test), scene and UI
    double scene = 0;       // of them, the cameras' views'
    double ui = 0;          // of them, the UI's
    double rasterized = 0;  // the views' fragments before the depth test: what it spared too
    int most = 0;           // shaded at the busiest pixel (counts stop at 255)
  };
  // Draws the current state three times more with every shader replaced by one that counts
  // (the views, the views without the depth test, the UI) and reads the counts back: a
  // measure for tools and benchmarks, which no frame of the game draws. The frame it leaves
  // in the back buffer is no picture; the stats of the last real frame stay.
  FragmentCounts CountFragments(RenderSystem& scene);
  GLResourceCache& resources() { return *cache_; }
  UIRenderer& ui() { return *ui_; }

 private:
  // How fragments are drawn: as the picture, or counted (each adds 1 to the red channel),
  // with the depth test as in the picture or without it.
  enum class Counting { Off, Shaded, Rasterized };
  enum class ShaderKind { Standard, Unlit, Curved };
  // Each kind without and with a texture: programs_[2 * kind + textured].
  static constexpr int kPrograms = 6;
  struct Program {
    GLProgram program;
    GLint view = -1, proj = -1, texST = -1, mainTex = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1;
    GLint qOffset = -1, dist = -1, fogColor = -1;
  };
  // A material as a view draws it, read once a view.
  struct Look {
    const Material* material;
    int program;
    bool blended;
    int queue;
    bool perInstance;
    int group;  // looks of a group share their draws
    GLuint texture;
    Vector4 texST;
    Vector4 color;  // rides with each instance
    Vector4 qOffset;
    float dist;
    Color fog;
  };
  struct Item {
    int look, group, queue;
    bool blended;
    const GLResourceCache::GpuMesh* mesh;
    float depth;    // of its bounding sphere's centre, in the view
    float nearest;  // of the sphere's nearest point
    Matrix4 model;
  };
  // What an instanced draw reads per object.
  struct Instance {
    Matrix4 model;
    Vector4 color;
  };
  struct Batch {
    size_t begin, end;  // in items_
    int queue;
    float depth;  // of its nearest item
  };

  static ShaderKind KindOf(const Material& material, bool& blended);
  static int ProgramIndex(ShaderKind kind, bool textured) {
    return 2 * static_cast<int>(kind) + (textured ? 1 : 0);
  }
  // The programs, with `extraDefine` put in front of their sources.
  static void MakePrograms(Program (&programs)[kPrograms], const char* extraDefine);
  const Program& ProgramAt(int index) const;
  // This view's look of a material, made on its first use in the view.
  int LookOf(const Material& material);
  Look MakeLook(const Material& material, bool textured) const;
  void DrawCameras(RenderSystem& scene);
  void DrawCamera(RenderSystem& scene, Camera& camera);
  void DrawItems(size_t begin, size_t end, bool frontToBack);
  void BindLook(const Program& p, const Look& look);
  // The fixed states of the scene's passes (depth, culling, winding, blend function).
  void BeginScenePasses();
  // The opaque pass (no blending, depth written) or the blended one (blending, depth kept).
  void SetBlended(bool blended);
  // Points the instance attributes at the instance buffer from `first` on.
  void BindInstances(size_t first);

  std::unique_ptr<GLResourceCache> cache_;
  std::unique_ptr<UIRenderer> ui_;
  Program programs_[kPrograms];
  Program counters_[kPrograms];  // made on the first count
  Counting counting_ = Counting::Off;
  GLuint instanceBuffer_ = 0;
  int maxTextureSide_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
  std::vector<Look> looks_;
  int groups_ = 0;
  std::vector<Item> items_;
  std::vector<Item> fogged_;  // wholly in the fog: drawn only when they may hide something
  std::vector<Batch> batches_;
  std::vector<Instance> instanceData_;
  Stats stats_;
  int64_t frame_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::platform
