#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Spin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Spin;
using engine::SpinSystem;
using engine::Vector3;
namespace math = engine::math;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance) {
  EXPECT_GT(std::fabs(glm::dot(actual, expected)), 1 - tolerance)
      << "got " << actual.w << " " << actual.x << " " << actual.y << " " << actual.z
      << ", expected " << expected.w << " " << expected.x << " " << expected.y << " " << expected.z;
}

// The rotation a spin of `rate` from `from` has at game time t.
Quaternion Expected(const Quaternion& from, const Vector3& rate, double t) {
  auto angle = [t](float r) { return static_cast<float>(std::fmod(r * t, 360.0)); };
  return from * math::Euler(angle(rate.x), angle(rate.y), angle(rate.z));
}

class SpinTest : public ::testing::Test {
 protected:
  engine::Engine engine{engine::EngineConfig{.frameSeconds = kFrame}};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  SpinSystem& system() { return engine.module<SpinSystem>(); }
};

TEST_F(SpinTest, TurnsFromItsStartingRotationAtItsRateOfGameTime) {
  struct Case {
    const char* what;
    Quaternion from;
    Vector3 rate;
  };
  const Case cases[] = {
      {"about y, from no turn", math::Identity(), {0, 270, 0}},
      {"backwards", math::Identity(), {0, -90, 0}},
      {"about two axes", math::Identity(), {0, 360, 90}},
      {"from a tilt", math::Euler(30, 0, 10), {0, 120, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* go = GameObject::Create("spinning");
    go->transform()->SetLocalRotation(c.from);
    go->AddComponent<Spin>(c.rate);
    for (int i = 0; i < 5; ++i) {
      Frames(7);
      ExpectSameRotation(go->transform()->localRotation(),
                         Expected(c.from, c.rate, engine::Time::time()), 1e-5f);
    }
    // It really turns: a second on, the rotation is not the one it started from.
    const Quaternion before = go->transform()->localRotation();
    Frames(20);
    EXPECT_LT(std::fabs(glm::dot(go->transform()->localRotation(), before)), 1 - 1e-3f);
    engine::Destroy(go);
    Frames(1);
  }
}

TEST_F(SpinTest, KeepsItsPrecisionAnHourIntoTheRun) {
  auto* go = GameObject::Create("coin");
  go->AddComponent<Spin>(Vector3(0, 270, 0));
  Frames(60 * 60 * 60);
  const double t = engine::Time::time();
  ASSERT_GT(t, 3599);
  // A float of the whole angle (near a million degrees) is off by a step of 0.06; the turn is
  // worked out from the angle within the last whole turn.
  ExpectSameRotation(go->transform()->localRotation(),
                     math::Euler(0, static_cast<float>(std::fmod(270.0 * t, 360.0)), 0), 1e-6f);
}

TEST_F(SpinTest, HoldsWhileTimeStandsStillOrItIsOffAndGoesOnFromWhereItStopped) {
  auto* go = GameObject::Create("coin");
  auto* spin = go->AddComponent<Spin>(Vector3(0, 180, 0));
  Frames(10);
  engine::Time::SetTimeScale(0);
  const Quaternion paused = go->transform()->localRotation();
  Frames(10);
  ExpectSameRotation(go->transform()->localRotation(), paused, 1e-7f);
  engine::Time::SetTimeScale(1);

  Frames(5);
  spin->SetEnabled(false);
  const Quaternion stopped = go->transform()->localRotation();
  Frames(30);
  ExpectSameRotation(go->transform()->localRotation(), stopped, 1e-7f);
  EXPECT_EQ(system().activeCount(), 0u);
  // Its rotation is its own again while it is off.
  go->transform()->SetLocalRotation(math::Euler(0, 45, 0));
  Frames(1);
  ExpectSameRotation(go->transform()->localRotation(), math::Euler(0, 45, 0), 1e-7f);

  // Back on, it turns from the rotation it has then.
  spin->SetEnabled(true);
  Frames(3);
  ExpectSameRotation(go->transform()->localRotation(),
                     Expected(math::Euler(0, 45, 0), {0, 180, 0}, engine::Time::time()), 1e-5f);
}

TEST_F(SpinTest, SpinsOfOneRateAndStartShareOneRotationAndLeaveTheServiceWhenTheyGo) {
  GameObject* coins[4];
  for (auto*& c : coins) {
    c = GameObject::Create("coin");
    c->AddComponent<Spin>(Vector3(0, 270, 0));
  }
  auto* tilted = GameObject::Create("tilted");
  tilted->transform()->SetLocalRotation(math::Euler(20, 0, 0));
  tilted->AddComponent<Spin>(Vector3(0, 270, 0));
  auto* fan = GameObject::Create("fan");
  auto* fanSpin = fan->AddComponent<Spin>(Vector3(0, 0, 600));
  Frames(3);
  EXPECT_EQ(system().activeCount(), 6u);
  EXPECT_EQ(system().groupCount(), 3u);
  for (auto* c : coins)
    EXPECT_EQ(c->transform()->localRotation(), coins[0]->transform()->localRotation());

  // A new rate moves it to another group, from the same start: no jump back to it.
  fanSpin->SetDegreesPerSecond({0, 270, 0});
  Frames(1);
  EXPECT_EQ(system().groupCount(), 2u);
  EXPECT_EQ(fan->transform()->localRotation(), coins[0]->transform()->localRotation());

  engine::Destroy(coins[1]);
  coins[2]->GetComponent<Spin>()->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(system().activeCount(), 4u);
  ExpectSameRotation(coins[3]->transform()->localRotation(),
                     Expected(math::Identity(), {0, 270, 0}, engine::Time::time()), 1e-5f);
  // Objects that go inactive leave too, and come back on activation.
  coins[0]->SetActive(false);
  Frames(1);
  EXPECT_EQ(system().activeCount(), 3u);
  coins[0]->SetActive(true);
  Frames(1);
  EXPECT_EQ(system().activeCount(), 4u);
}

// The service comes with the first spin made, as a scene is built, and not in play when an
// effect that spins first shows: a steady run asks the heap for nothing.
TEST(SpinService, ComesWithTheFirstSpinEvenOnAnInactiveObject) {
  engine::Engine engine{engine::EngineConfig{.frameSeconds = kFrame}};
  auto* effect = GameObject::Create("effect");
  effect->SetActive(false);
  ASSERT_EQ(engine.findModule<SpinSystem>(), nullptr);
  effect->AddComponent<Spin>(Vector3(0, 90, 0));
  ASSERT_NE(engine.findModule<SpinSystem>(), nullptr);
  EXPECT_EQ(engine.findModule<SpinSystem>()->activeCount(), 0u);
  effect->SetActive(true);
  EXPECT_EQ(engine.findModule<SpinSystem>()->activeCount(), 1u);
}

TEST_F(SpinTest, CopiesTurnAtTheOriginalsRateAndTemplatesStayStill) {
  auto* original = GameObject::Create("coin");
  original->AddComponent<Spin>(Vector3(0, -120, 0));
  GameObject* copy = engine::Instantiate(original, {5, 0, 0}, math::Identity());
  ASSERT_NE(copy->GetComponent<Spin>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Spin>()->degreesPerSecond(), Vector3(0, -120, 0));
  Frames(12);
  EXPECT_EQ(system().activeCount(), 2u);
  ExpectSameRotation(copy->transform()->localRotation(),
                     Expected(math::Identity(), {0, -120, 0}, engine::Time::time()), 1e-5f);

  // An inactive object's spin never starts.
  auto* held = GameObject::Create("held");
  held->SetActive(false);
  held->AddComponent<Spin>(Vector3(0, 90, 0));
  Frames(5);
  EXPECT_EQ(held->transform()->localRotation(), math::Identity());
  EXPECT_EQ(system().activeCount(), 2u);
}

// The engine goes with spins still turning; ASan tells a spin that reaches a service gone.
TEST(SpinTeardown, AnEngineGoesWithItsSpinsTurning) {
  for (int run = 0; run < 2; ++run) {
    engine::Engine engine{engine::EngineConfig{.frameSeconds = kFrame}};
    for (int i = 0; i < 3; ++i)
      GameObject::Create("coin")->AddComponent<Spin>(Vector3(0, 90.f * (i + 1), 0));
    for (int i = 0; i < 4; ++i) engine.Step();
    EXPECT_EQ(engine.module<SpinSystem>().activeCount(), 3u);
  }
}

}  // namespace
