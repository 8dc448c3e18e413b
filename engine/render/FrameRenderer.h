#pragma once
// What draws the frames: the window's GPU renderer, or the null renderer of headless runs, called
// by the render service in the frame's render step on the main thread. The null one draws nothing
// and fails nothing.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Assets.h"

namespace engine {

class RenderSystem;
class MeshRenderer;

// What draws the frames: the window's GPU renderer, or nothing in a headless run.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual std::string_view name() const = 0;
  // Draws what the enabled cameras see, in ascending depth, then the UI over it.
  virtual void RenderFrame(RenderSystem& scene) = 0;
  // The pixels of the frame drawn last (rows bottom to top, as Texture2D keeps them), or null
  // when this renderer has none.
  virtual std::shared_ptr<Texture2D> ReadPixels() = 0;
  // Makes ready what these renderers need to be drawn (copies on the GPU, the states their
  // materials draw with), so that the frame in which one first shows costs no more than the
  // others. Called in the render step, before drawing; the renderers may be inactive.
  virtual void Prepare(const std::vector<const MeshRenderer*>& renderers) { (void)renderers; }
  // The longest side of a texture it can hold; 0 when any size will do (nothing is uploaded).
  virtual int maxTextureSide() const { return 0; }
};

// Draws nothing; counts the frames it was asked for.
class NullFrameRenderer : public FrameRenderer {
 public:
  std::string_view name() const override { return "null"; }
  void RenderFrame(RenderSystem&) override { ++frames_; }
  std::shared_ptr<Texture2D> ReadPixels() override { return nullptr; }
  int64_t framesRendered() const { return frames_; }

 private:
  int64_t frames_ = 0;
};

}  // namespace engine
