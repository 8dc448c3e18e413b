// The quick-game build's two costs that a player could feel:
//  - a frame of the quick-game shell while its native ad shows (the manager, its panels and
//    the engine under them, headless): time and heap allocations per frame;
//  - a 512 x 512 picture of a native ad: decoded from its PNG bytes, and uploaded to the GPU in
//    the window (Mesa's software renderer under a virtual display when there is no display);
//  - the largest picture the manager takes, 4096 x 4096: its decode, and the longest frame of
//    the game while it is fetched over loopback and decoded.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "bench/common/AllocationCounter.h"
#include "bench/render/WindowFrames.h"
#include "content/Content.h"
#include "content/quickgame/QuickGameContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/host/QuickGame.h"
#include "engine/image/PictureCodec.h"
#include "engine/net/WebRequest.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/PlainPrefs.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "sim/DesktopQuickGame.h"
#include "sim/PictureServer.h"

namespace {

using M = Zelk_RPK_ADManager;

void NativeAdShowing(benchmark::State& state) {
  engine::Engine e;
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  PlainPrefs::SetInt(M::Key_ConfirmPrivacy, 1);
  sim::QuickGameProfile profile = sim::QuickGameProfile::Default();
  profile.answerSeconds = 0;
  auto runtime = std::make_shared<sim::DesktopQuickGame>(profile);
  engine::QuickGame::SetRuntime(runtime);
  e.module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
  content::RegisterAll();
  content::RegisterQuickGame();
  // A scene of its own, so the frames hold the shell and nothing of the game around it.
  engine::SceneManager::Register("shell only", -1, [] {});
  engine::SceneManager::LoadScene("shell only");
  e.RunFrames(2);
  M::ShowADOnPause();
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(M::instance && M::instance->NativeADImage->sprite() &&
           M::instance->NativeADIcon->sprite())) {
    if (std::chrono::steady_clock::now() > giveUp) {
      state.SkipWithError("the native ad's pictures did not come");
      return;
    }
    e.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  e.RunFrames(60 * 6);  // the splash's five seconds and every answer on its way
  long long before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    e.Step();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                   static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["panel_shown"] = M::instance->NativeADPanel->activeInHierarchy();
  engine::QuickGame::SetRuntime(nullptr);
}

// A 512 x 512 picture as the runtime draws its posters, or one of pure noise (the most a
// PNG of that size holds).
std::string Png(bool noise) {
  sim::QuickGameProfile::Picture p;
  p.width = p.height = 512;
  auto t = sim::PictureServer::Draw("poster", p);
  if (noise) {
    std::mt19937 random(7);
    for (uint8_t& b : t->MutablePixels()) b = static_cast<uint8_t>(random());
  }
  return *engine::EncodePng(*t);
}

void Decode512(benchmark::State& state) {
  const std::string png = Png(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(engine::DecodePicture(png, "poster"));
  state.counters["png_kB"] = static_cast<double>(png.size()) / 1024;
}

void DecodeAndUpload512(benchmark::State& state) {
  engine::Engine e;
  std::unique_ptr<engine::platform::WindowApp> window;
  try {
    window = std::make_unique<engine::platform::WindowApp>(e);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
    return;
  }
  const std::string png = Png(state.range(0) != 0);
  auto& cache = window->renderer().resources();
  for (auto _ : state) {
    // A new texture each time, so the cache uploads it; glFinish waits for the copy itself.
    std::shared_ptr<engine::Texture2D> t = engine::DecodePicture(png, "poster");
    benchmark::DoNotOptimize(cache.Texture(t));
    glFinish();
  }
  state.counters["uploads"] = static_cast<double>(cache.textureUploads());
}

// A drawn poster of the largest size taken.
std::string LargestPng() {
  sim::QuickGameProfile::Picture p;
  p.width = p.height = 4096;
  return *engine::EncodePng(*sim::PictureServer::Draw("poster", p));
}

void DecodeLargest(benchmark::State& state) {
  const std::string png = LargestPng();
  for (auto _ : state) benchmark::DoNotOptimize(engine::DecodePicture(png, "poster"));
  state.counters["png_kB"] = static_cast<double>(png.size()) / 1024;
}

// The time of each iteration is the longest frame between the request and its texture.
void LargestPictureFrames(benchmark::State& state) {
  engine::Engine e;
  sim::PictureServer server;
  sim::QuickGameProfile::Picture p;
  p.width = p.height = 4096;
  server.Serve({{"poster.png", p}});
  int frames = 0;
  for (auto _ : state) {
    auto request = engine::WebRequest::GetTexture(server.Url("poster.png"));
    double longest = 0;
    while (!request->isDone()) {
      const auto start = std::chrono::steady_clock::now();
      e.Step();
      longest = std::max(
          longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!request->succeeded()) state.SkipWithError(request->error().c_str());
    state.SetIterationTime(longest);
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

BENCHMARK(NativeAdShowing)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPictureFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode512)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndUpload512)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
