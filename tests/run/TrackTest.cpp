#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/track/Designs.h"
#include "content/track/Segments.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "run/Controller.h"
#include "run/Generation.h"
#include "run/ObRandom.h"
#include "run/ResetRunState.h"
#include "sim/Autopilot.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The run scene as the game builds it, on an in-memory store.
class Track : public ::testing::Test {
 protected:
  explicit Track(uint64_t seed = 7) : engine(Config(seed)) {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    content::RegisterAll();
  }
  static engine::EngineConfig Config(uint64_t seed) {
    engine::EngineConfig c;
    c.seed = seed;
    return c;
  }
  void Load() {
    engine::SceneManager::LoadScene("main");
    engine.RunFrames(2);
    gen = GameObject::Find("Generation")->GetComponent<Generation>();
    player = GameObject::FindWithTag("Player");
  }
  static std::string Kind(const engine::Ref<engine::Transform>& t) {
    std::string n = t->gameObject()->name();
    return n.substr(0, n.find_first_of("0123456789("));
  }
  engine::Engine engine;
  Generation* gen = nullptr;
  GameObject* player = nullptr;
};

TEST_F(Track, OpensWithTwoEmptyFloorsAndKeepsSevenAndFourSegmentsAsThePlayerRuns) {
  Load();
  ASSERT_EQ(gen->buildings.size(), 7u);
  ASSERT_EQ(gen->obstracles.size(), 4u);
  auto it = gen->obstracles.begin();
  EXPECT_EQ(Kind(*it++), "FloorSegment");
  EXPECT_EQ(Kind(*it++), "FloorSegment");
  EXPECT_EQ(Kind(*it++), "Obstacle");
  EXPECT_EQ(Kind(*it++), "Obstacle");
  EXPECT_NEAR(player->transform()->position().z, -99000, 2)
      << "the player starts where the rows do";
  float z = -99000;
  for (auto& t : gen->buildings) {
    EXPECT_FLOAT_EQ(t->position().z, z);
    z += 37;
  }
  // Keep the runner alive and on the ground, and drive it forward for a long way.
  engine.module<sim::Autopilot>().SetEnabled(true);
  size_t objects = 0;
  for (int frame = 0; frame < 3000 && !Controller::iDie; ++frame) {
    engine.Step();
    ASSERT_EQ(gen->buildings.size(), 7u);
    ASSERT_EQ(gen->obstracles.size(), 4u);
    // Each row stays contiguous: the next segment starts where the last one ends.
    float prev = gen->buildings.front()->localPosition().z;
    for (auto s = std::next(gen->buildings.begin()); s != gen->buildings.end(); ++s) {
      ASSERT_NEAR((*s)->localPosition().z - prev, 37, 0.01f);
      prev = (*s)->localPosition().z;
    }
    if (frame == 1000) objects = engine.liveObjectCount();
  }
  ASSERT_FALSE(Controller::iDie) << "the run ended early; the rows were not watched for long";
  EXPECT_GT(player->transform()->position().z, -99000 + 20 * 49.65f) << "many segments recycled";
  EXPECT_LT(engine.liveObjectCount(), objects + objects / 5) << "recycling keeps the scene bounded";
}

// What every obstacle segment has alike (its floor, its row of air coins, its pickups) is copied
// into it as it is laid, from one template each, rather than kept in every design's template:
// with 36 designs the run keeps about as many objects as it did with 12.
TEST_F(Track, ObstacleTemplatesKeepOnlyWhatTheirDesignsDoNotShareAndALaidSegmentHasItAll) {
  Load();
  size_t biggest = 0;
  for (size_t i = 0; i < content::Designs().size(); ++i) {
    GameObject* t = engine::Resources::LoadTemplate("Obstacle" + std::to_string(i));
    size_t objects = 0;
    std::vector<engine::Transform*> open{t->transform()};
    while (!open.empty()) {
      engine::Transform* at = open.back();
      open.pop_back();
      ++objects;
      EXPECT_NE(at->gameObject()->name(), "Floor") << i;
      EXPECT_NE(at->gameObject()->name(), "AirCoin") << i;
      for (int c = 0; c < at->childCount(); ++c) open.push_back(at->GetChild(c));
    }
    biggest = std::max(biggest, objects);
  }
  EXPECT_LT(biggest, 160u)
      << "a design's pieces and its three coin trails (220 and more with the rest)";
  for (const auto& seg : gen->obstracles) {
    auto* ob = seg->gameObject()->GetComponent<ObRandom>();
    if (!ob) continue;
    const auto floors = seg->gameObject()->GetComponentsInChildren<engine::BoxCollider>();
    EXPECT_EQ(std::count_if(floors.begin(), floors.end(),
                            [](auto* b) { return b->gameObject()->name() == "Floor"; }),
              1)
        << "laid on its floor";
    ASSERT_TRUE(ob->airCoin);
    EXPECT_EQ(ob->airCoin->transform()->parent(), seg.get());
    EXPECT_EQ(ob->powerUp.size(), content::kPowerUpEntries + content::kTreasureEntries);
  }
  engine.module<sim::Autopilot>().SetEnabled(true);
  size_t most = 0;
  for (int frame = 0; frame < 1500 && !Controller::iDie; ++frame) {
    engine.Step();
    most = std::max(most, engine.liveObjectCount());
  }
  EXPECT_LT(most, 6000u) << "the run scene's objects, templates included";
}

// The obstacle designs a run of the real scene lays, in order, and where each lies from the
// start: the runner is held and put one segment further each frame, so that the row moves one
// segment on a frame. `runs` runs in a row from the same seed (the next from a reload); with a
// speed, the run is held at it.
struct Laid {
  size_t design;
  float distance;
};
std::vector<std::vector<Laid>> DesignsOfRuns(uint64_t seed, int segments, int runs,
                                             float speed = 0) {
  engine::Engine engine(engine::EngineConfig{.seed = seed});
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  ResetRunState();
  content::RegisterAll();
  std::vector<std::vector<Laid>> out;
  for (int r = 0; r < runs; ++r) {
    engine::SceneManager::LoadScene("main");
    engine.RunFrames(2);
    if (speed > 0) Controller::speed = speed;
    auto* gen = GameObject::Find("Generation")->GetComponent<Generation>();
    GameObject* player = GameObject::FindWithTag("Player");
    Controller::iDie = true;  // holds the runner where it is put
    std::vector<Laid> laid;
    auto note = [&](const engine::Ref<engine::Transform>& t) {
      const std::string name = t->gameObject()->name();
      if (name.rfind("Obstacle", 0) != 0) return;
      laid.push_back({std::stoul(name.substr(8)), t->position().z - gen->startPosition.z});
    };
    for (auto& t : gen->obstracles) note(t);
    while (static_cast<int>(laid.size()) < segments) {
      player->transform()->SetPosition(gen->obstracles.front()->position() +
                                       Vector3(0, 0, gen->obstracleLength + 1));
      engine.Step();
      note(gen->obstracles.back());
    }
    Controller::iDie = false;
    out.push_back(std::move(laid));
  }
  return out;
}

TEST(TrackDesigns, ARunLaysEachDesignFromItsTiersDistanceOnAndAgainOnlyAfterEightOthers) {
  const auto runs = DesignsOfRuns(5, 400, 2);  // 400 segments: past the last tier's distance
  for (const auto& run : runs) {
    std::map<size_t, size_t> last;
    std::set<int> tiers;
    for (size_t i = 0; i < run.size(); ++i) {
      ASSERT_LT(run[i].design, content::Designs().size());
      const content::Design& d = content::Designs()[run[i].design];
      EXPECT_GE(run[i].distance, content::kTierDistances[d.tier - 1]) << d.name;
      if (auto it = last.find(run[i].design); it != last.end()) {
        EXPECT_GT(i - it->second, static_cast<size_t>(content::kDesignSpacing)) << d.name;
      }
      last[run[i].design] = i;
      tiers.insert(d.tier);
    }
    EXPECT_EQ(tiers.size(), static_cast<size_t>(content::kTiers)) << "every tier came in";
  }
  auto designs = [](const std::vector<Laid>& run) {
    std::vector<size_t> out;
    for (const Laid& l : run) out.push_back(l.design);
    return out;
  };
  EXPECT_NE(designs(runs[0]), designs(runs[1])) << "the next run lays another track";
  const auto again = DesignsOfRuns(5, 400, 2);
  EXPECT_EQ(designs(again[0]), designs(runs[0])) << "the same seed lays the same track";
  EXPECT_EQ(designs(again[1]), designs(runs[1]));
}

// At a fast run the track lays no design right after one that ends too late for the runner to
// have landed and be ready for its first closed row; at a slow one it does.
TEST(TrackDesigns, AtAFastRunNoDesignFollowsOneThatLeavesTooLittleRoomBeforeItsFirstRow) {
  const auto& designs = content::Designs();
  for (float speed : {12.f, 22.f, 34.f}) {
    const auto runs = DesignsOfRuns(7, 300, 1, speed);
    int tight = 0;
    for (size_t i = 1; i < runs[0].size(); ++i) {
      const Laid& a = runs[0][i - 1];
      const Laid& b = runs[0][i];
      if (std::abs(b.distance - a.distance - content::kObstacleLength) > 0.5f) continue;
      const float fastest = content::FastestAfter(designs[a.design], designs[b.design]);
      EXPECT_GE(fastest, speed) << designs[b.design].name << " after " << designs[a.design].name;
      tight += fastest < 22;
    }
    if (speed < 22) {
      EXPECT_GT(tight, 0) << "at a slow run, pairs the fast one keeps apart still come";
    }
  }
}

// How far the runner's capsule reaches into the deepest solid block near it.
float DeepestBlock(GameObject* player) {
  auto* cc = player->GetComponent<engine::CharacterController>();
  const Vector3 c = player->transform()->position() + cc->center();
  float deepest = 0;
  for (engine::Collider* other : engine::Physics::OverlapSphere(c, cc->height()))
    if (other->CompareTag("Blocks") && !other->isTrigger())
      deepest = std::max(deepest, engine::Physics::PenetrationDepth(*cc, *other));
  return deepest;
}

TEST_F(Track, TheStandInPlaysTwoMinutesOfTheRealTrackAndIsNeverInsideABlockNorStill) {
  Load();
  engine.module<sim::Autopilot>().SetEnabled(true);
  const float start = player->transform()->position().z;
  float before = start;
  for (int frame = 0; frame < 2 * 60 * 60; ++frame) {
    engine.Step();
    ASSERT_FALSE(Controller::iDie) << "died at frame " << frame;
    ASSERT_LT(DeepestBlock(player), 0.03f) << "inside a block at frame " << frame;
    if (frame % 30 == 29) {
      const float z = player->transform()->position().z;
      ASSERT_GT(z - before, 5) << "still at frame " << frame;
      before = z;
    }
  }
  EXPECT_GT(player->transform()->position().z - start, 80 * content::kObstacleLength)
      << "it ran past many obstacle segments";
}

TEST_F(Track, SegmentsGoOnlyWhenFurtherBehindThanTheirThreshold) {
  Load();
  // Hold the player still and move it by hand, measuring the straight-line distance.
  Controller::iDie = true;  // stops its own motion
  auto firstBuilding = gen->buildings.front();
  auto firstObstacle = gen->obstracles.front();
  Vector3 b = firstBuilding->position(), o = firstObstacle->position();
  player->transform()->SetPosition(o + Vector3(0, 0, 49.6f));
  engine.Step();
  EXPECT_TRUE(firstObstacle) << "49.6 is not more than one obstacle length";
  player->transform()->SetPosition(o + Vector3(0, 30, 39.7f));
  engine.Step();
  EXPECT_FALSE(firstObstacle) << "high up the 3D distance passes 49.65 sooner";
  player->transform()->SetPosition(b + Vector3(0, 0, 73.9f));
  engine.Step();
  EXPECT_TRUE(firstBuilding);
  player->transform()->SetPosition(b + Vector3(0, 0, 74.1f));
  engine.Step();
  EXPECT_FALSE(firstBuilding) << "scenery goes beyond two of its lengths";
  Controller::iDie = false;
}

// The real segments' lists: six power-ups and three treasures each, every kind of a group in
// as many lists as the others.
TEST(TrackPickups, EverySegmentListsSixPowerUpsAndThreeTreasuresAndEveryKindTurnsUp) {
  engine::Engine engine;
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  content::RegisterAll();
  const std::set<std::string> powerUps = {"Magnet", "Kover", "Bots", "Star"};
  std::map<std::string, int> lists;
  const size_t segments = content::Designs().size();
  for (size_t i = 0; i < segments; ++i) {
    // As the track lays it: the pickups come from their templates then.
    GameObject* real =
        engine::Instantiate(engine::Resources::LoadTemplate("Obstacle" + std::to_string(i)));
    auto* ob = real->GetComponent<ObRandom>();
    ASSERT_EQ(ob->coinLine.size(), 3u);
    int power = 0, treasure = 0;
    for (auto& p : ob->powerUp) {
      ASSERT_FALSE(p->activeSelf()) << "shown only by the segment's draw";
      (powerUps.count(p->tag()) ? power : treasure) += 1;
      lists[p->tag()] += 1;
    }
    EXPECT_EQ(power, 6) << "segment " << i;
    EXPECT_EQ(treasure, 3) << "segment " << i;
  }
  ASSERT_EQ(lists.size(), 13u) << "every kind stands in some list";
  // Each list takes the next six power-ups and the next three treasures in turn, so that over
  // any six segments every kind of a group stands in as many lists as the others.
  ASSERT_EQ(segments % 6, 0u) << "a whole number of turns";
  const size_t perPowerUp = segments * content::kPowerUpEntries / powerUps.size();
  const size_t perTreasure = segments * content::kTreasureEntries / 9;
  for (auto& [tag, n] : lists)
    EXPECT_EQ(static_cast<size_t>(n), powerUps.count(tag) ? perPowerUp : perTreasure) << tag;
}

// How often a segment shows an entry of its list, over many spawns of a light segment with a
// list as long as the real ones: each entry one segment in 75, so six power-ups make one
// about every 12.5 segments and three treasures one about every 25.
TEST(TrackPickups, PowerUpsComeAboutOnceIn12SegmentsAndTreasuresOnceIn25) {
  engine::Engine engine(engine::EngineConfig{.seed = 11});
  GameObject* tmpl = GameObject::Create("Light");
  auto* random = tmpl->AddComponent<ObRandom>();
  for (size_t i = 0; i < content::kPowerUpEntries + content::kTreasureEntries; ++i) {
    auto* p = GameObject::Create(i < content::kPowerUpEntries ? "PowerUp" : "Treasure",
                                 tmpl->transform());
    p->SetActive(false);
    random->powerUp.push_back(p);
    auto* row = GameObject::Create("Row", tmpl->transform());
    row->SetActive(false);
    if (i < 3) random->coinLine.push_back(row);
  }
  tmpl->SetActive(false);
  const int spawns = 6000;
  int power = 0, treasure = 0, rows = 0;
  for (int i = 0; i < spawns; ++i) {
    GameObject* seg = engine::Instantiate(tmpl);
    seg->SetActive(true);
    engine.Step();
    auto* ob = seg->GetComponent<ObRandom>();
    int visible = 0;
    for (auto& p : ob->powerUp) {
      if (!p->activeSelf()) continue;
      ++visible;
      (p->name() == "PowerUp" ? power : treasure) += 1;
    }
    ASSERT_LE(visible, 1);
    for (auto& r : ob->coinLine) rows += r->activeSelf();
    engine::Destroy(seg);
  }
  EXPECT_EQ(rows, spawns) << "exactly one coin row per segment";
  // Power-ups: expected 480 (p = 6/75), sd 21; treasures: expected 240 (p = 3/75), sd 15.
  // Both bands are over 3.5 sd either way, and the power-up band stays within one in 10..15.
  EXPECT_GT(power, 400);
  EXPECT_LT(power, 560);
  EXPECT_GT(treasure, 185);
  EXPECT_LT(treasure, 295);
}

TEST_F(Track, AirCoinsShowOnlyAtTheCeilingAndBetween75And200UnitsAway) {
  Load();
  Controller::iDie = true;  // hold the player where the test puts it
  gen->SetEnabled(false);   // and keep the rows where they are
  auto seg = gen->obstracles.back();
  auto* ob = seg->gameObject()->GetComponent<ObRandom>();
  ASSERT_TRUE(ob->airCoin);
  struct Case {
    float distance;
    bool fly, ceiling, shown;
  } cases[] = {
      {100, true, true, true}, {100, true, false, false}, {100, false, true, false},
      {60, true, true, false}, {199, true, true, true},   {210, true, true, false},
  };
  for (auto& c : cases) {
    ob->airCoin->SetActive(false);
    Controller::iFly = c.fly;
    Controller::coinIsVisible = c.ceiling;
    player->transform()->SetPosition(seg->position() - Vector3(0, 0, c.distance));
    engine.Step();
    EXPECT_EQ(ob->airCoin->activeSelf(), c.shown)
        << c.distance << " fly " << c.fly << " ceiling " << c.ceiling;
  }
  Controller::iFly = true;
  Controller::coinIsVisible = true;
  player->transform()->SetPosition(seg->position() - Vector3(0, 0, 100));
  engine.Step();
  ASSERT_TRUE(ob->airCoin->activeSelf());
  Controller::iFly = false;
  engine.Step();
  EXPECT_FALSE(ob->airCoin->activeSelf()) << "they vanish as soon as the flight ends";
  Controller::iDie = false;
  Controller::coinIsVisible = false;
}

}  // namespace
