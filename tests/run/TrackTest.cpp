#include <gtest/gtest.h>

#include <cmath>

#include "content/Content.h"
#include "content/track/Segments.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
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

// Counts how many segments show a pickup, over many spawns of a light segment built like the
// real ones (whose lists hold three entries too).
TEST(TrackPickups, ASegmentWithThreePickupsShowsOneAboutOnceIn25) {
  engine::Engine engine(engine::EngineConfig{.seed = 11});
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  content::RegisterAll();
  for (size_t i = 0; i < content::kObstacleSegments; ++i) {
    GameObject* real = engine::Resources::LoadTemplate("Obstacle" + std::to_string(i));
    ASSERT_EQ(real->GetComponent<ObRandom>()->powerUp.size(), 3u);
    ASSERT_EQ(real->GetComponent<ObRandom>()->coinLine.size(), 3u);
  }
  GameObject* tmpl = GameObject::Create("Light");
  auto* random = tmpl->AddComponent<ObRandom>();
  for (int i = 0; i < 3; ++i) {
    auto* p = GameObject::Create("Pickup", tmpl->transform());
    p->SetActive(false);
    random->powerUp.push_back(p);
    auto* row = GameObject::Create("Row", tmpl->transform());
    row->SetActive(false);
    random->coinLine.push_back(row);
  }
  tmpl->SetActive(false);
  const int spawns = 5000;
  int shown = 0, rows = 0;
  for (int i = 0; i < spawns; ++i) {
    GameObject* seg = engine::Instantiate(tmpl);
    seg->SetActive(true);
    engine.Step();
    auto* ob = seg->GetComponent<ObRandom>();
    int visible = 0;
    for (auto& p : ob->powerUp) visible += p->activeSelf();
    ASSERT_LE(visible, 1);
    shown += visible;
    for (auto& r : ob->coinLine) rows += r->activeSelf();
    engine::Destroy(seg);
  }
  EXPECT_EQ(rows, spawns) << "exactly one coin row per segment";
  // Expected 200 (p = 1/25); binomial sd 14; 150..250 is over 3.5 sd either way.
  EXPECT_GT(shown, 150);
  EXPECT_LT(shown, 250);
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
