#pragma once
// The render service (an engine module): the enabled cameras, mesh renderers and lights, and the
// frame's render step, which runs after the late updates and has the current renderer draw (null
// headless, the GPU one in the window). After a scene load (or a new renderer) the renderer first
// makes ready what the loaded scenes and the templates will draw, so that play does not meet it
// for the first time. Main thread. Without a renderer set it draws nothing and counts the frames.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/FrameRenderer.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

// The scene as the renderer sees it (enabled cameras, mesh renderers and lights, the ambient
// colour), and the frame's render step: after late update, the current renderer draws.
class RenderSystem : public EngineModule {
 public:
  RenderSystem();
  ~RenderSystem() override;

  void Render() override;
  // After the other modules' render steps, which may still change what is drawn.
  int order() const override { return 1000; }

  // The renderer is owned by whoever made it (the window); null restores the null renderer.
  void SetRenderer(FrameRenderer* renderer);
  FrameRenderer& renderer() { return *renderer_; }
  bool headless() const { return renderer_ == &null_; }
  // Draws the current state once more and reads it back; null without pixels (headless).
  std::shared_ptr<Texture2D> Capture();

  // Enabled ones, in the order they were enabled (mesh renderers in no fixed order).
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  // The first enabled directional light, if any.
  Light* mainLight() const;
  // Enabled cameras in drawing order: ascending depth, equal depths in enable order.
  const std::vector<Camera*>& camerasByDepth();

  Color ambientLight() const { return ambient_; }
  void SetAmbientLight(Color c) { ambient_ = c; }

 private:
  friend class Camera;
  friend class MeshRenderer;
  friend class Light;
  void AddCamera(Camera* camera);
  void RemoveCamera(Camera* camera);
  void AddRenderer(MeshRenderer* renderer);
  void RemoveRenderer(MeshRenderer* renderer);
  void AddLight(Light* light);
  void RemoveLight(Light* light);
  void PrepareScenes();

  NullFrameRenderer null_;
  FrameRenderer* renderer_ = &null_;
  std::vector<Camera*> cameras_;
  std::vector<Camera*> sortedCameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  Color ambient_{0.212f, 0.227f, 0.259f, 1};
  bool prepareDue_ = true;
  EventToken sceneLoaded_;
};

}  // namespace engine
