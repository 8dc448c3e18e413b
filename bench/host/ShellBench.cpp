// The button binder's two costs: a listener pass over a scene of 500 objects (once per scene
// change), and the classification of one ordinary click with its ad call, with heap allocations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "host/binding/ShowADManager.h"

namespace {

using engine::GameObject;

// A host that has every method and does nothing with the calls: the figure is the game's own.
class QuietHost : public engine::HostActivity {
 public:
  bool HasMethod(std::string_view) const override { return true; }
  void Invoke(std::string_view, const std::vector<std::string>&) override {}
};

// 500 objects as a menu has them: a few canvases of panels, labels, buttons and toggles.
void BuildScene() {
  for (int c = 0; c < 5; ++c) {
    GameObject* canvas = GameObject::CreateUI("Canvas" + std::to_string(c));
    for (int i = 0; i < 99; ++i) {
      GameObject* go = GameObject::CreateUI("Item" + std::to_string(i), canvas->transform());
      go->AddComponent<engine::Image>();
      if (i % 4 == 0) go->AddComponent<engine::Button>();
      if (i % 9 == 0) go->AddComponent<engine::Toggle>();
      if (i % 4 == 1) go->AddComponent<engine::Text>();
      if (i % 3 == 2) go->SetActive(false);
    }
  }
}

void ListenerPass(benchmark::State& state) {
  engine::Engine engine;
  engine::SceneManager::Register(
      "binder", -1, [] { GameObject::Create()->AddComponent<ShowADManager>()->EditorDefaults(); });
  engine::SceneManager::LoadScene("binder");
  engine.Step();
  ShowADManager* binder = ShowADManager::_instance.get();
  std::vector<GameObject*> made;
  for (auto _ : state) {
    state.PauseTiming();
    // A new scene's controls each time, so that every pass binds them.
    for (GameObject* go : engine.AllSceneObjects())
      if (go->name().rfind("Canvas", 0) == 0) engine::Destroy(go);
    engine.Step();
    BuildScene();
    state.ResumeTiming();
    binder->CreateListener();
  }
  state.counters["objects"] = static_cast<double>(engine.AllSceneObjects().size());
}

void ClickClassification(benchmark::State& state, const char* name) {
  engine::Engine engine;
  engine::HostBridge::SetActivity(std::make_shared<QuietHost>());
  ZelkADManager::_ADList = ADList::Load("btnManager");
  long long before = bench::AllocationCount();
  int64_t clicks = 0;
  for (auto _ : state) {
    ShowADManager::ClickEvent(name);
    ++clicks;
  }
  state.counters["allocs/click"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(clicks));
  engine::HostBridge::SetActivity(nullptr);
}

BENCHMARK(ListenerPass)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// In no list of the shipped registry: all nine look-ups, then the anywhere-ad.
BENCHMARK_CAPTURE(ClickClassification, unlisted, "ShopButton")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A game control: the in-play ad.
BENCHMARK_CAPTURE(ClickClassification, game_control, "RightArrow")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
