// The physics of a run (RunWorkload.h) through the engine, against its floor: the same work
// written straight on Bullet the way a performance engineer would write it for this one game,
// with shapes shared between equal colliders, small pools, segments moved ahead rather than
// made anew, no broadphase update for a sphere that only spins, and the runner as queries only
// (it is not in the world: its contacts and its moves are asked of the world).
//
// Side by side, a frame of each in turn, so that both see the same load of the machine; the
// figure to read is their ratio.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/physics/RunWorkload.h"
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

class Spin : public engine::Behaviour {
 public:
  void Update() override {
    transform()->Rotate({0, w::kSpinDegreesPerSecond * engine::Time::deltaTime(), 0});
  }
};

// The engine side's runner. It moves once per frame in Update and casts its rays once per fixed
// step in FixedUpdate, the same split as FloorRun::Move and FloorRun::Step; a change to one side
// must be made to the other or the ratio loses its meaning.
class Runner : public engine::Behaviour {
 public:
  void Start() override { controller = GetComponent<engine::CharacterController>(); }
  void Update() override {
    const float dt = engine::Time::deltaTime();
    vy -= w::kGravity * dt;
    const Vector3 p = transform()->position();
    controller->Move({w::LaneEasing(p.x, w::LaneAt(frame), dt), vy * dt, w::kSpeed * dt});
    // Without the reset the fall speed would keep growing while the runner stands on the ground.
    if (controller->isGrounded()) vy = 0;
    ++frame;
  }
  void FixedUpdate() override {
    const Vector3 origin = transform()->position() + Vector3(0, 1, 0);
    engine::RaycastHit hit;
    for (Vector3 dir : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)})
      rayHits += engine::Physics::Raycast(origin, dir, hit, w::kRayLength) ? 1 : 0;
  }
  // No tag check is needed, because the coins are the only colliders this workload makes into
  // triggers.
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
  struct Row {
    engine::GameObject* prefab;
    float length;
    // Ordered by z with the rearmost segment in front, which is why Update looks at the front
    // alone.
    std::deque<engine::Ref<engine::GameObject>> live;
  };
  void Update() override {
    const float z = runner->position().z;
    for (Row& row : rows) {
      engine::GameObject* first = row.live.front().get();
      // A segment stays until its origin plus one length is a full length behind the runner. With
      // length 30, one at z 40 stays while the runner is at 99 (70 > 69) and goes at 100.
      if (first->transform()->position().z + row.length > z - row.length) continue;
      // Read before the front is popped, so the new origin lies exactly one length past the last
      // one and the row keeps no gap.
      const float next = row.live.back()->transform()->position().z + row.length;
      engine::Destroy(first);
      row.live.pop_front();
      row.live.push_back(engine::Instantiate(row.prefab, {0, 0, next}, engine::math::Identity()));
    }
  }
  engine::Transform* runner = nullptr;
  std::vector<Row> rows;
};

// The boxes are children of the segment, so instantiating or destroying the segment takes them
// along, and their positions are offsets from its origin.
void AddBoxes(engine::GameObject* segment, const auto& boxes) {
  for (const w::Box& b : boxes) {
    auto* go = engine::GameObject::Create("Box", segment->transform());
    go->transform()->SetLocalPosition({b.x, b.y, b.z});
    go->AddComponent<engine::BoxCollider>(Vector3(b.w, b.h, b.d));
  }
}

// Must run before the EngineRun constructor asks for the two templates by name.
void RegisterTemplates() {
  engine::Resources::RegisterTemplate("WorkloadTrack", [] {
    auto* seg = engine::GameObject::Create("Track");
    AddBoxes(seg, w::kTrackBoxes);
    for (int i = 0; i < w::kCoinsPerTrackSegment; ++i) {
      auto* coin = engine::GameObject::Create("Coin", seg->transform());
      coin->SetTag("Coin");
      coin->transform()->SetLocalPosition({w::kLanes[w::CoinLane(i)], w::kCoinY, w::CoinZ(i)});
      coin->AddComponent<engine::SphereCollider>(w::kCoinRadius)->SetIsTrigger(true);
      coin->AddComponent<Spin>();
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
    // The same start as FloorRun::pos_; the two must agree for the coin counts to be comparable.
    player->transform()->SetPosition({0, 0.05f, 0});
    auto* cc = player->AddComponent<engine::CharacterController>();
    cc->SetHeight(w::kCapsuleHeight);
    // Lifting the centre by half the height puts the transform at the capsule's feet, the point
    // FloorRun keeps in pos_.
    cc->SetCenter({0, w::kCapsuleHeight / 2, 0});
    cc->SetRadius(w::kCapsuleRadius);
    cc->SetSkinWidth(w::kCapsuleSkin);
    runner_ = player->AddComponent<Runner>();
    auto* recycler = engine::GameObject::Create("Recycler")->AddComponent<Recycler>();
    recycler->runner = player->transform();
    recycler->rows.push_back(
        {engine::Resources::LoadTemplate("WorkloadTrack"), w::kTrackLength, {}});
    recycler->rows.push_back({engine::Resources::LoadTemplate("WorkloadSide"), w::kSideLength, {}});
    // The row pointers are taken after both push_back calls, since a growing vector would move its
    // elements. Each row starts one segment behind the runner: with length 30 the origins are -30,
    // 0, 30 and so on.
    for (auto& [row, count] : {std::pair{&recycler->rows[0], w::kTrackSegments},
                               std::pair{&recycler->rows[1], w::kSideSegments}})
      for (int i = 0; i < count; ++i)
        row->live.push_back(engine::Instantiate(row->prefab,
                                                {0, 0, (static_cast<float>(i) - 1) * row->length},
                                                engine::math::Identity()));
  }
  void Frame() { engine_.Step(); }
  const Runner& runner() const { return *runner_; }
  float z() const { return runner_->transform()->position().z; }

 private:
  engine::Engine engine_;
  Runner* runner_;
};

// ---- straight on Bullet --------------------------------------------------------------------

constexpr int kTriggerFlag = btCollisionObject::CF_NO_CONTACT_RESPONSE;
// Gap kept from whatever a sweep hits, so that the next sweep does not start in contact with it.
constexpr float kBackoff = 0.002f;
constexpr float kStepUp = 0.05f;

bool IsTrigger(const btCollisionObject* o) { return o->getCollisionFlags() & kTriggerFlag; }

// Solid colliders only (the runner's sweeps, its push out of what it was put into).
struct SolidOnly {
  static bool Take(const btBroadphaseProxy* p) {
    return !IsTrigger(static_cast<const btCollisionObject*>(p->m_clientObject));
  }
};

// The override takes the place of Bullet's group and mask test, so whether a collider is solid is
// the one thing that decides.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  bool needsCollision(btBroadphaseProxy* p) const override { return SolidOnly::Take(p); }
};

// Gathers the deepest overlap a contactTest reports, as the vector that moves the probe out of it.
// Use a fresh one for each test, because deepest and push are not reset.
struct PushCallback : btCollisionWorld::ContactResultCallback {
  bool needsCollision(btBroadphaseProxy* p) const override { return SolidOnly::Take(p); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    btScalar depth = -cp.getDistance();
    // Bullet gives overlap as a negative distance. Depths up to 0.0001 count as touching, which
    // lets the loop in Move end.
    if (depth > 1e-4f && depth > deepest) {
      deepest = depth;
      // The normal points from the second object towards the first, so it is turned round when the
      // probe is the second. A depth of 0.02 on a floor gives a push of 0.02 upwards.
      push =
          (w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
    }
    return 0;
  }
  // Must be set before the test; it tells which side of the pair is to be moved.
  const btCollisionObject* probe = nullptr;
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};
};

// The coins whose volumes the runner's capsule overlaps: candidates from the tree, then the
// distance between the coin's centre and the capsule's axis.
struct CoinQuery : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* p) override {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (!IsTrigger(o)) return true;
    btVector3 c = o->getWorldTransform().getOrigin();
    // The capsule is upright, so clamping the height gives the nearest point of its axis. With end
    // centres at 0.3 and 1.5, a coin at height 1 is measured sideways only, and one at 2 is
    // measured from 1.5.
    float y = std::clamp(c.y(), bottom.y(), top.y());
    btVector3 nearest(bottom.x(), y, bottom.z());
    float reach = w::kCoinRadius + w::kCapsuleRadius;
    if ((c - nearest).length2() <= reach * reach) touching->push_back(o);
    return true;
  }
  btVector3 bottom, top;  // the centres of the capsule's end spheres
  std::vector<const btCollisionObject*>* touching = nullptr;
};

// The same run on a bare Bullet collision world. The runner is plain state: pos_ (its feet), vy_
// and frame_. A frame does the fixed steps that are due, then one move, then the recycling, so the
// steps query the position the previous frame's move left. Bullet's own simulation step is not
// called.
class FloorRun {
 public:
  // Bullet measures a capsule's height between its end centres, hence the two radii taken off. For
  // height 2, radius 0.5 and skin 0.1 the shape has radius 0.6 and an axis of 1, so it is 2.2
  // tall.
  FloorRun()
      : config_(Pools()),
        dispatcher_(&config_),
        world_(&dispatcher_, &broadphase_, &config_),
        coin_(w::kCoinRadius),
        sweep_(w::kCapsuleRadius + w::kCapsuleSkin, w::kCapsuleHeight - 2 * w::kCapsuleRadius),
        cap_(w::kCapsuleRadius + w::kCapsuleSkin) {
    world_.setForceUpdateAllAabbs(false);
    for (int i = 0; i < w::kTrackSegments; ++i) track_.push_back(MakeSegment(true, i - 1));
    for (int i = 0; i < w::kSideSegments; ++i) sides_.push_back(MakeSegment(false, i - 1));
    // The probe is given to contactTest without being added to the world, so sweeps and rays
    // cannot hit the runner itself.
    probe_.setCollisionShape(&sweep_);
  }

  void Frame() {
    // Fixed steps as the engine counts them: every 0.02 s of the frames' time.
    accumulator_ += w::kFrameSeconds;
    // The small tolerance keeps a sum that rounds to just under a step from putting that step off
    // by a frame. With frames of 1/60 s, the first three frames make 0, 1 and 1 steps and leave
    // 0.01 s.
    while (accumulator_ >= w::kStepSeconds - 1e-9) {
      accumulator_ -= w::kStepSeconds;
      Step();
    }
    Move(static_cast<float>(w::kFrameSeconds));
    Recycle(track_, w::kTrackLength);
    Recycle(sides_, w::kSideLength);
    ++frame_;
  }

  float z() const { return pos_.z(); }
  long coins = 0;
  long rayHits = 0;

 private:
  struct Segment {
    float z = 0;
    // Borrowed pointers; objects_ owns the collision objects.
    std::vector<btCollisionObject*> objects;
  };

  // Static because it runs in the initialiser list, before the members exist.
  static btDefaultCollisionConstructionInfo Pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }

  // Equal boxes share one shape, found by their exact sizes; the map owns it. Bullet wants half
  // extents, so a box of 2 x 1 x 4 becomes (1, 0.5, 2).
  btBoxShape* BoxShape(const w::Box& b) {
    auto& shape = boxes_[std::tuple(b.w, b.h, b.d)];
    if (!shape) shape = std::make_unique<btBoxShape>(btVector3(b.w, b.h, b.d) * 0.5f);
    return shape.get();
  }

  btCollisionObject* Add(btCollisionShape* shape, const btVector3& at, bool trigger) {
    // Held by unique_ptr so that the raw pointers in the world and in the segments stay good when
    // the vector grows.
    auto& o = objects_.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(shape);
    o->getWorldTransform().setOrigin(at);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? kTriggerFlag : 0));
    // The shape and position are set first, because adding the object computes its bounds from
    // them. The mask leaves out other static objects, so track pieces do not pair with each other.
    world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    return o.get();
  }

  Segment MakeSegment(bool track, int index) {
    Segment s;
    s.z = static_cast<float>(index) * (track ? w::kTrackLength : w::kSideLength);
    for (const w::Box& b :
         track ? std::span<const w::Box>(w::kTrackBoxes) : std::span<const w::Box>(w::kSideBoxes))
      s.objects.push_back(Add(BoxShape(b), btVector3(b.x, b.y, s.z + b.z), false));
    if (track)
      for (int i = 0; i < w::kCoinsPerTrackSegment; ++i)
        s.objects.push_back(
            Add(&coin_, btVector3(w::kLanes[w::CoinLane(i)], w::kCoinY, s.z + w::CoinZ(i)), true));
    return s;
  }

  // A segment that fell behind moves, whole, to the far end of its row.
  void Recycle(std::deque<Segment>& row, float length) {
    // The same test as in Recycler::Update, so both sides recycle at the same distance.
    if (row.front().z + length > pos_.z() - length) return;
    Segment s = std::move(row.front());
    row.pop_front();
    // The row needs at least two segments, as back() is read after the pop. With length 30 and
    // origins -30, 0 and 30, the first moves by 90 and ends at 60.
    const float by = row.back().z + length - s.z;
    s.z += by;
    for (btCollisionObject* o : s.objects) {
      o->getWorldTransform().getOrigin() += btVector3(0, 0, by);
      // Queries search the stored bounds, so without this the object would still be looked for at
      // its old place.
      world_.updateSingleAabb(o);
    }
    row.push_back(std::move(s));
  }

  void Step() {
    const btVector3 origin = pos_ + btVector3(0, 1, 0);
    for (btVector3 dir : {btVector3(1, 0, 0), btVector3(-1, 0, 0), btVector3(0, 0, 1)}) {
      btVector3 to = origin + dir * w::kRayLength;
      btCollisionWorld::ClosestRayResultCallback cb(origin, to);
      // Triggers are not filtered out here, so a coin within reach counts as a hit like a solid
      // does.
      world_.rayTest(origin, to, cb);
      rayHits += cb.hasHit() ? 1 : 0;
    }
    // Coin contacts, the runner's capsule against the trigger spheres.
    touching_.clear();
    CoinQuery q;
    q.bottom = pos_ + btVector3(0, w::kCapsuleRadius, 0);
    q.top = pos_ + btVector3(0, w::kCapsuleHeight - w::kCapsuleRadius, 0);
    q.touching = &touching_;
    const btVector3 reach(w::kCapsuleRadius, w::kCapsuleRadius, w::kCapsuleRadius);
    // The box encloses the capsule without its skin and only picks candidates; CoinQuery does the
    // exact test.
    broadphase_.aabbTest(q.bottom - reach, q.top + reach, q);
    // Sorted by address, because the next step searches this list with binary_search.
    std::sort(touching_.begin(), touching_.end());
    // Counts a coin on entering: one that is touched for three steps in a row adds 1, not 3.
    for (const btCollisionObject* o : touching_)
      if (!std::binary_search(touchedBefore_.begin(), touchedBefore_.end(), o)) ++coins;
    // Swapping keeps the storage of both vectors, so once they have grown the steps need no new
    // memory for them.
    touchedBefore_.swap(touching_);
  }

  // The capsule's centre, grown by the skin: pushed out of solids, swept sideways with a slide
  // along what it meets, then dropped.
  void Move(float dt) {
    vy_ -= w::kGravity * dt;
    btVector3 centre = pos_ + btVector3(0, w::kCapsuleHeight / 2, 0);
    // Each pass resolves the deepest overlap alone, so a corner between two solids takes more than
    // one; four is the limit.
    for (int i = 0; i < 4; ++i) {
      probe_.getWorldTransform().setOrigin(centre);
      PushCallback push;
      push.probe = &probe_;
      world_.contactTest(&probe_, push);
      if (push.deepest <= 0) break;
      // One per cent further than the depth, so that rounding does not leave the same overlap for
      // the next pass.
      centre += push.push * 1.01f;
    }
    // Sideways a little above the ground, so that the seams of the floor never catch it; the
    // drop takes it down again.
    centre += btVector3(0, kStepUp, 0);
    btVector3 side(w::LaneEasing(pos_.x(), w::LaneAt(frame_), dt), 0, w::kSpeed * dt);
    // Each pass uses up part of the movement and turns the rest along the surface it met. It ends
    // when less than about 0.00001 is left or after four surfaces, dropping the remainder.
    for (int i = 0; i < 4 && side.length2() > 1e-10f; ++i) {
      btTransform from(btQuaternion::getIdentity(), centre);
      btTransform to(btQuaternion::getIdentity(), centre + side);
      SweepCallback cb(from.getOrigin(), to.getOrigin());
      world_.convexSweepTest(&sweep_, from, to, cb, 0);
      if (!cb.hasHit()) {
        centre += side;
        break;
      }
      float len = side.length();
      btVector3 dir = side / len;
      // A move of 0.2 that hits halfway goes 0.1 less the gap, 0.098. The lower bound of 0 stops a
      // hit right at the start from moving the runner backwards.
      float gone = std::max(0.f, cb.m_closestHitFraction * len - kBackoff);
      centre += dir * gone;
      side -= dir * gone;
      btVector3 n = cb.m_hitNormalWorld.normalized();
      // Takes away just the part that runs into the surface. A remainder of (0.1, 0, 0.2) against
      // a wall facing (0, 0, -1) becomes (0.1, 0, 0); movement away from the surface is kept.
      side -= n * std::min(0.f, side.dot(n));
    }
    grounded_ = false;
    const float half = (w::kCapsuleHeight - 2 * w::kCapsuleRadius) / 2;
    // Undoes the lift and adds this frame's fall: at vy_ -3 and dt 0.02 the drop is 0.05 + 0.06 =
    // 0.11.
    const float drop = kStepUp - vy_ * dt;
    btVector3 foot = centre - btVector3(0, half, 0);
    btTransform from(btQuaternion::getIdentity(), foot);
    btTransform to(btQuaternion::getIdentity(), foot - btVector3(0, drop, 0));
    SweepCallback cb(from.getOrigin(), to.getOrigin());
    // Straight down, the lower end of an upright capsule meets things first, so a sphere is enough
    // for this sweep.
    world_.convexSweepTest(&cap_, from, to, cb, 0);
    if (cb.hasHit()) {
      centre.setY(centre.y() - std::max(0.f, cb.m_closestHitFraction * drop - kBackoff));
      // A surface whose normal does not point upwards stops the drop but does not count as ground.
      grounded_ = cb.m_hitNormalWorld.y() > 0;
    } else {
      centre.setY(centre.y() - drop);
    }
    if (grounded_) vy_ = 0;
    pos_ = centre - btVector3(0, w::kCapsuleHeight / 2, 0);
  }

  // The dispatcher is built on the configuration, and the world on both and the broadphase, so
  // these must stay declared before world_.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btSphereShape coin_;
  btCapsuleShape sweep_;
  btSphereShape cap_;
  btCollisionObject probe_;
  std::map<std::tuple<float, float, float>, std::unique_ptr<btBoxShape>> boxes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::deque<Segment> track_, sides_;
  std::vector<const btCollisionObject*> touching_, touchedBefore_;
  btVector3 pos_{0, 0.05f, 0};
  float vy_ = 0;
  bool grounded_ = false;
  // Time not yet used up by fixed steps, carried from frame to frame.
  double accumulator_ = 0;
  long frame_ = 0;
};

// ---- the benchmarks --------------------------------------------------------------------------

constexpr int kWarmFrames = 600;  // every segment recycled once

// Run needs a default constructor, Frame() and z().
template <class Run>
void Frames(benchmark::State& state) {
  Run run;
  for (int i = 0; i < kWarmFrames; ++i) run.Frame();
  // Taken after the warm-up, so building the track and the first growth of containers are not
  // counted.
  const long long before = bench::AllocationCount();
  for (auto _ : state) run.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  // Includes the warm-up; similar values for the two runs show that they covered the same track.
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
    // Three clock readings bound two adjoining intervals, so each side's time leaves out the
    // other's.
    auto t0 = Clock::now();
    engineRun.Frame();
    auto t1 = Clock::now();
    floorRun.Frame();
    auto t2 = Clock::now();
    inEngine += t1 - t0;
    inFloor += t2 - t1;
  }
  // The benchmark's own time covers both frames together, so the separate averages are worked out
  // here. An engine average of 30 against a floor of 10 gives a ratio of 3.
  const double frames = static_cast<double>(state.iterations());
  const double engineUs = std::chrono::duration<double, std::micro>(inEngine).count() / frames;
  const double floorUs = std::chrono::duration<double, std::micro>(inFloor).count() / frames;
  state.counters["engine_us"] = engineUs;
  state.counters["floor_us"] = floorUs;
  state.counters["ratio"] = floorUs > 0 ? engineUs / floorUs : 0;
  // The two do the same work: the same coins taken, the same rays hitting.
  state.counters["coins_engine"] = static_cast<double>(engineRun.runner().coins);
  // Both totals start at construction, so they include the coins of the warm-up frames.
  state.counters["coins_floor"] = static_cast<double>(floorRun.coins);
}

// A fixed iteration count makes the repetitions run the same 20000 frames after the warm-up, which
// keeps the distance and coin figures comparable.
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
