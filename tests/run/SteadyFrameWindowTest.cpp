// The same steady run drawn in a window: the renderer's caches, the UI's meshes and texts, the
// glyphs and the GPU's copies of what appears later in a run (a power-up's icon) ask the heap for
// nothing either. The window is small, as what is drawn, not how many pixels, is what allocates.
#include <gtest/gtest.h>

#include <memory>

#include "bench/common/AllocationCounter.h"
#include "bench/run/EndlessRun.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/WindowApp.h"
#include "engine/render/Camera.h"
#include "run/CameraPos.h"
#include "tests/run/SteadyFrames.h"

namespace {

TEST(SteadyRunFrameInTheWindow, AllocatesNothing) {
  bench::EndlessRun run(3);
  engine::platform::WindowOptions options;
  options.width = 320;
  options.height = 180;
  auto window = std::make_unique<engine::platform::WindowApp>(run.engine(), options);
  // Frames by the game's clock, unpaced: the run is the same one as headless.
  run.engine().UseRealClock(false);
  run.Start();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  if (auto* pacer = camera->GetComponent<CameraPos>()) pacer->FPSLimit = -1;
  auto frame = [&] {
    window->RunFrame();
    run.AfterFrame();
  };
  for (int i = 0; i < steady::kWarmUpFrames; ++i) frame();
  const float from = Controller::Distance;
  const long long before = bench::AllocationCount();
  for (int i = 0; i < steady::kCountedFrames; ++i) frame();
  EXPECT_EQ(bench::AllocationCount() - before, 0)
      << "heap allocations in " << steady::kCountedFrames << " steady frames in the window";
  EXPECT_GT(Controller::Distance - from, steady::kLeastDistance) << "the run went on";
  EXPECT_GT(window->renderer().stats().drawCalls, 0) << "the run was drawn";
}

}  // namespace
