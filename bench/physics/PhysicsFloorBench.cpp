// The physics of a run (RunWorkload.h) through the engine, against its floor: the same work
// written again by hand on Bullet's collision library alone (LeanFloor.h).
//
// Side by side, a frame of each in turn, so that both see the same load of the machine; the
// figure to read is their ratio. The two must take the same coins, meet the same number of ray
// hits and recycle the same segments, or they did not do the same work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/physics/LeanFloor.h"
#include "bench/physics/RunWorkload.h"
#include "engine/anim/Spin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

namespace w = bench::run_workload;
using engine::Vector3;

// ---- through the engine --------------------------------------------------------------------

class Runner : public engine::Behaviour {
 public:
  void Start() override { controller = GetComponent<engine::CharacterController>(); }
  // Gravity goes into the speed before the move, so even a runner at rest is pressed down each
  // frame: from vy = 0, a frame of 1/60 s gives about -2.17 units a second and a move of -0.036,
  // which lets the controller find the floor again. The sideways part covers a tenth of the
  // distance left to the lane (dt * 6 = 0.1).
  void Update() override {
    const float dt = engine::Time::deltaTime();
    vy -= w::kGravity * dt;
    const Vector3 p = transform()->position();
    controller->Move({w::LaneEasing(p.x, w::LaneAt(frame), dt), vy * dt, w::kSpeed * dt});
    // Without this reset the fall would go on gathering speed while the runner stands on the
    // floor.
    if (controller->isGrounded()) vy = 0;
    // Counted after the move, so the first update asks for the lane of frame 0. The runner heads
    // for x = 0 in frames 0 to 49, for x = 2 from frame 50, for 0 again from 100 and for -2 from
    // 150.
    ++frame;
  }
  void FixedUpdate() override {
    // The position is at the feet; one unit up is the middle of the capsule, which is 2 high.
    const Vector3 origin = transform()->position() + Vector3(0, 1, 0);
    engine::RaycastHit hit;
    for (Vector3 dir : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)})
      rayHits += engine::Physics::Raycast(origin, dir, hit, w::kRayLength) ? 1 : 0;
  }
  // No tag is checked, since the coins are the only colliders the templates turn into triggers.
  void OnTriggerEnter(engine::Collider&) override { ++coins; }

  engine::CharacterController* controller = nullptr;
  float vy = 0;
  long frame = 0;
  long coins = 0;
  long rayHits = 0;
};

// Keeps both rows of segments ahead of the runner: one that fell behind goes, a new copy of its
// row's template comes at the far end.
class Recycler : public engine::Behaviour {
 public:
  // Live segments are kept in order of z, the rearmost at the front, so that looking at the two
  // ends of the deque is enough.
  struct Row {
    engine::GameObject* prefab;
    float length;
    std::deque<engine::Ref<engine::GameObject>> live;
  };
  void Update() override {
    const float z = runner->position().z;
    for (Row& row : rows) {
      engine::GameObject* first = row.live.front().get();
      // A segment's position is its near end, so it goes once its far end lies a whole length
      // behind the runner. The first track segment starts at -50 with length 50 and goes when the
      // runner reaches z = 50. One per row and frame is enough, as the runner covers only 0.4
      // units in a frame.
      if (first->transform()->position().z + row.length > z - row.length) continue;
      // Measured from the last segment and not from the runner, so that the row keeps its spacing:
      // with the last track segment at 100, the new one comes at 150.
      const float next = row.live.back()->transform()->position().z + row.length;
      engine::Destroy(first);
      row.live.pop_front();
      row.live.push_back(engine::Instantiate(row.prefab, {0, 0, next}, engine::math::Identity()));
      ++recycled;
    }
  }
  engine::Transform* runner = nullptr;
  std::vector<Row> rows;
  long recycled = 0;
};

// The boxes are children with local positions, so a segment is placed as a whole by its root. The
// parameter is generic because the two rows' arrays differ in length.
void AddBoxes(engine::GameObject* segment, const auto& boxes) {
  for (const w::Box& b : boxes) {
    auto* go = engine::GameObject::Create("Box", segment->transform());
    go->transform()->SetLocalPosition({b.x, b.y, b.z});
    go->AddComponent<engine::BoxCollider>(Vector3(b.w, b.h, b.d));
  }
}

void RegisterTemplates() {
  engine::Resources::RegisterTemplate("WorkloadTrack", [] {
    auto* seg = engine::GameObject::Create("Track");
    AddBoxes(seg, w::kTrackBoxes);
    // Coins go in pairs over the lanes: 0 and 1 left, 2 and 3 middle, 4 and 5 right, then left and
    // middle again. Their z runs from 3 to 45.3, within the segment's 50.
    for (int i = 0; i < w::kCoinsPerTrackSegment; ++i) {
      auto* coin = engine::GameObject::Create("Coin", seg->transform());
      coin->SetTag("Coin");
      coin->transform()->SetLocalPosition({w::kLanes[w::CoinLane(i)], w::kCoinY, w::CoinZ(i)});
      coin->AddComponent<engine::SphereCollider>(w::kCoinRadius)->SetIsTrigger(true);
      // Turning a sphere about its own centre doesn't change the space it fills, so the spin gives
      // the engine transforms to update without altering which coins are taken.
      coin->AddComponent<engine::Spin>(Vector3(0, w::kSpinDegreesPerSecond, 0));
    }
    return seg;
  });
  engine::Resources::RegisterTemplate("WorkloadSide", [] {
    auto* seg = engine::GameObject::Create("Side");
    AddBoxes(seg, w::kSideBoxes);
    return seg;
  });
}

class EngineRun {
 public:
  EngineRun() : engine_(engine::EngineConfig{.frameSeconds = w::kFrameSeconds}) {
    RegisterTemplates();
    auto* player = engine::GameObject::Create("Runner");
    player->transform()->SetPosition({0, w::kStartHeight, 0});
    auto* cc = player->AddComponent<engine::CharacterController>();
    cc->SetHeight(w::kCapsuleHeight);
    // Lifts the capsule by half its height, so that the object's position is at the runner's feet.
    cc->SetCenter({0, w::kCapsuleHeight / 2, 0});
    cc->SetRadius(w::kCapsuleRadius);
    cc->SetSkinWidth(w::kCapsuleSkin);
    runner_ = player->AddComponent<Runner>();
    recycler_ = engine::GameObject::Create("Recycler")->AddComponent<Recycler>();
    auto* recycler = recycler_;
    recycler->runner = player->transform();
    recycler->rows.push_back(
        {engine::Resources::LoadTemplate("WorkloadTrack"), w::kTrackLength, {}});
    recycler->rows.push_back({engine::Resources::LoadTemplate("WorkloadSide"), w::kSideLength, {}});
    // Pointers to the rows are taken only after both are pushed, as a push_back may move the
    // vector's elements. Each row starts one length behind the runner: the track at -50, 0, 50 and
    // 100, the sides from -25 to 150.
    for (auto& [row, count] : {std::pair{&recycler->rows[0], w::kTrackSegments},
                               std::pair{&recycler->rows[1], w::kSideSegments}})
      for (int i = 0; i < count; ++i)
        row->live.push_back(engine::Instantiate(row->prefab,
                                                {0, 0, (static_cast<float>(i) - 1) * row->length},
                                                engine::math::Identity()));
  }
  void Frame() { engine_.Step(); }
  float z() const { return runner_->transform()->position().z; }
  long coins() const { return runner_->coins; }
  long rayHits() const { return runner_->rayHits; }
  long recycled() const { return recycler_->recycled; }

 private:
  // Declared first and built before the constructor's body, which needs a running engine to create
  // objects in. The two pointers below refer to components of that scene.
  engine::Engine engine_;
  Runner* runner_;
  Recycler* recycler_;
};

// The floor, seen as the engine's run is.
class FloorRun {
 public:
  void Frame() { floor_.Frame(); }
  float z() const { return floor_.z(); }
  long coins() const { return floor_.coins; }
  long rayHits() const { return floor_.rayHits; }
  long recycled() const { return floor_.recycled; }

 private:
  bench::LeanFloor floor_;
};

// ---- the benchmarks --------------------------------------------------------------------------

constexpr int kWarmFrames = 600;  // every segment recycled once

// Works on either run through the same few methods. Each call builds a fresh run and warms it
// outside the timed loop: 600 frames carry the runner about 240 units, past z = 200, where the
// last of the initial segments in both rows is recycled.
template <class Run>
void Frames(benchmark::State& state) {
  Run run;
  for (int i = 0; i < kWarmFrames; ++i) run.Frame();
  // Read after the warm-up, so that building the scene and the first frames don't count as
  // allocations per frame.
  const long long before = bench::AllocationCount();
  for (auto _ : state) run.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  // Includes the warm-up: with 20,000 timed frames the runner ends near z = 8,240.
  state.counters["distance"] = run.z();
}

void Engine(benchmark::State& state) { Frames<EngineRun>(state); }
void Floor(benchmark::State& state) { Frames<FloorRun>(state); }

// A frame of each in turn; their times summed apart.
void SideBySide(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  EngineRun engineRun;
  FloorRun floorRun;
  for (int i = 0; i < kWarmFrames; ++i) {
    engineRun.Frame();
    floorRun.Frame();
  }
  Clock::duration inEngine{}, inFloor{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    engineRun.Frame();
    // One reading ends the engine's frame and starts the floor's, so no time falls between the two
    // sums.
    auto t1 = Clock::now();
    floorRun.Frame();
    auto t2 = Clock::now();
    inEngine += t1 - t0;
    inFloor += t2 - t1;
  }
  const double frames = static_cast<double>(state.iterations());
  const double engineUs = std::chrono::duration<double, std::micro>(inEngine).count() / frames;
  const double floorUs = std::chrono::duration<double, std::micro>(inFloor).count() / frames;
  state.counters["engine_us"] = engineUs;
  state.counters["floor_us"] = floorUs;
  state.counters["ratio"] = floorUs > 0 ? engineUs / floorUs : 0;
  // The two do the same work: the same coins taken, the same rays hitting, the same segments
  // recycled.
  state.counters["coins"] = static_cast<double>(engineRun.coins());
  state.counters["ray_hits"] = static_cast<double>(engineRun.rayHits());
  state.counters["recycled"] = static_cast<double>(engineRun.recycled());
  // The totals count from the first warm-up frame and must match exactly; a difference marks the
  // run as failed, since its ratio would compare unequal work.
  if (engineRun.coins() != floorRun.coins() || engineRun.rayHits() != floorRun.rayHits() ||
      engineRun.recycled() != floorRun.recycled())
    state.SkipWithError(
        ("the engine and its floor did different work: coins " + std::to_string(engineRun.coins()) +
         " / " + std::to_string(floorRun.coins()) + ", ray hits " +
         std::to_string(engineRun.rayHits()) + " / " + std::to_string(floorRun.rayHits()) +
         ", recycled segments " + std::to_string(engineRun.recycled()) + " / " +
         std::to_string(floorRun.recycled()))
            .c_str());
}

// A fixed number of iterations makes every repetition cover the same stretch of track, whatever
// the speed of the machine, and keeps the three benchmarks comparable.
BENCHMARK(Engine)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Floor)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(SideBySide)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
