#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::CharacterController;
using engine::CollisionFlags;
using engine::GameObject;
using engine::Vector3;
using physics_test::PhysicsScene;
using physics_test::PhysicsTest;

namespace {

constexpr float kSkin = 0.08f;  // the default skin width

// A controller of the default size (height 2, radius 0.5, centred on its object) standing
// with its feet at y = 0.
CharacterController* Runner(const Vector3& at = {0, 0, 0}) {
  auto* go = GameObject::Create("runner");
  // The object's origin is the middle of the body, so for at.y = 0 it goes to y = 1.08 and Feet
  // gives 0.08, one skin width above the floor. That is the resting height the tests expect.
  go->transform()->SetPosition(at + Vector3(0, 1 + kSkin, 0));
  return go->AddComponent<CharacterController>();
}

// Works from the current centre and height, so it stays right after a resize. The skin is not
// subtracted: a controller at rest on the floor gives about kSkin, not 0.
float Feet(const CharacterController* cc) {
  return cc->transform()->position().y + cc->center().y - cc->height() / 2;
}

// The box is 1 thick and centred at y = -0.5, which puts its top at y = 0. It reaches 100 along z
// both ways, beyond the longest walk here.
GameObject* Floor() { return PhysicsScene::Box("floor", {0, -0.5f, 0}, {20, 1, 200}); }

// Falls under gravity in the fixed step, as game code does.
class Gravity : public engine::Behaviour {
 public:
  void FixedUpdate() override {
    auto* cc = GetComponent<CharacterController>();
    // Gravity is added before the move, so even after a landing has zeroed the velocity the next
    // step asks for 0.4 * 0.02 = 0.008 downwards. That keeps the controller touching the floor and
    // isGrounded true.
    velocity.y -= 20 * engine::Time::deltaTime();
    Vector3 before = transform()->position();
    cc->Move(velocity * engine::Time::deltaTime());
    if (!cc->isGrounded()) {
      EXPECT_NEAR(cc->velocity().y, velocity.y, 1e-2) << "unobstructed: it moves as asked";
      EXPECT_NEAR(transform()->position().y - before.y, velocity.y * 0.02f, 1e-4);
    } else {
      // Without this reset the speed would keep growing while standing on the floor.
      velocity.y = 0;
      ++groundedSteps;
    }
  }
  Vector3 velocity{0, 0, 0};
  int groundedSteps = 0;
};

TEST_F(PhysicsTest, FallingControllerLandsOnTheFloorAndStaysGrounded) {
  Floor();
  auto* cc = Runner({0, 3, 0});
  auto* gravity = cc->gameObject()->AddComponent<Gravity>();
  // With 0.4 more speed each step of 0.02 s, n steps fall 0.004 * n * (n + 1): 0.12 after 5 steps,
  // so it is still in the air. The full drop of 3 takes about 27 steps, which leaves well over 10
  // grounded ones among the 45.
  RunSteps(5);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_EQ(gravity->groundedSteps, 0);

  RunSteps(40);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_GT(gravity->groundedSteps, 10);
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
  EXPECT_GE(Feet(cc), 0.f);
  EXPECT_LE(Feet(cc), kSkin + 0.01f);
  EXPECT_NEAR(cc->velocity().y, 0, 0.5f);
}

TEST_F(PhysicsTest, SolidCollidersStopTheControllerAndTriggersDoNot) {
  Floor();
  auto* wall = Box("wall", {0, 1, 5}, {4, 4, 1});  // face at z = 4.5
  auto* cc = Runner();
  // Unhindered, 30 moves would reach z = 9, so ending in front of the wall proves that it was
  // stopped. The front comes to rest about one skin width before the face, near z = 4.42.
  for (int i = 0; i < 30; ++i) cc->Move({0, -0.1f, 0.3f});
  float front = cc->transform()->position().z + cc->radius();
  EXPECT_LE(front, 4.5f);
  EXPECT_GE(front, 4.5f - kSkin - 0.01f);
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Sides | CollisionFlags::Below);
  EXPECT_NEAR(Feet(cc), kSkin, 0.01f) << "walking into the wall did not lift it";

  wall->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  // Continues from z of about 3.92; ten free moves add 3 and give about 6.92, past the whole wall.
  // Below stays set because the floor is still solid.
  for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_GT(cc->transform()->position().z, 6);
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
}

TEST_F(PhysicsTest, TheCollisionMaskChoosesTheLayersThatStopTheController) {
  Floor();
  auto* wall = Box("wall", {0, 1, 5}, {4, 4, 1});
  wall->SetLayer(5);
  struct Case {
    const char* what;
    // One bit per layer: ~(1 << 5) takes in each layer but the wall's, and (1 << 5) | 1 just the
    // wall's layer and the floor's layer 0.
    int mask;
    bool stopped;
  } cases[] = {{"every layer", ~0, true},
               {"the wall's layer left out", ~(1 << 5), false},
               {"only the wall's and the floor's layers", (1 << 5) | 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* cc = Runner();
    cc->SetCollisionMask(c.mask);
    for (int i = 0; i < 30; ++i) cc->Move({0, -0.1f, 0.3f});
    EXPECT_EQ(cc->transform()->position().z < 5, c.stopped);
    EXPECT_NEAR(Feet(cc), kSkin, 0.01f) << "the floor's layer 0 holds it up in every case";
    cc->gameObject()->SetActive(false);  // out of the world for the next case
  }
}

TEST_F(PhysicsTest, MovingIntoAWallAtAnAngleKeepsTheMotionAlongIt) {
  Floor();
  Box("wall", {2.5f, 1, 0}, {1, 4, 100});  // face at x = 2
  auto* cc = Runner();
  for (int i = 0; i < 20; ++i) cc->Move({0.2f, -0.1f, 0.3f});
  Vector3 p = cc->transform()->position();
  // Only the part of the motion into the wall is lost. Along x it asks for 4 in all and is held
  // near 1.42, while z must still get the full 6.
  EXPECT_NEAR(p.z, 20 * 0.3f, 0.02f);
  EXPECT_LE(p.x + cc->radius(), 2.f);
  EXPECT_GE(p.x + cc->radius(), 2.f - kSkin - 0.01f);
}

TEST_F(PhysicsTest, ShorterControllerPassesUnderABarAndStandsUpBehindIt) {
  Floor();
  Box("bar", {0, 2.25f, 5}, {10, 1.5f, 1});  // y 1.5 .. 3, z 4.5 .. 5.5
  auto* go = GameObject::Create("runner");
  go->transform()->SetPosition({0, kSkin, 0});
  auto* cc = go->AddComponent<CharacterController>();
  auto stand = [cc] {
    cc->SetHeight(4);
    cc->SetCenter({0, 2, 0});
  };
  auto roll = [cc] {
    cc->SetHeight(1);
    cc->SetCenter({0, 0.5f, 0});
  };
  stand();
  for (int i = 0; i < 30; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_LE(go->transform()->position().z, 4.f) << "tall, it is stopped by the bar";

  EXPECT_TRUE(cc->Fits(4, {0, 2, 0})) << "in front of the bar it stands";
  roll();
  for (int i = 0; i < 4; ++i) cc->Move({0, -0.1f, 0.3f});
  ASSERT_NEAR(go->transform()->position().z, 5, 0.3f);
  EXPECT_FALSE(cc->Fits(4, {0, 2, 0})) << "under the bar, standing up would put it inside";
  EXPECT_TRUE(cc->Fits(1, {0, 0.5f, 0}));
  for (int i = 0; i < 11; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_GT(go->transform()->position().z, 6.5f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->Fits(4, {0, 2, 0})) << "behind it there is room again";

  stand();
  for (int i = 0; i < 5; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_GT(go->transform()->position().z, 8);
  EXPECT_NEAR(Feet(cc), kSkin, 0.01f);
  EXPECT_TRUE(cc->isGrounded());
  // Standing again, it reaches into the bar's height.
  EXPECT_FALSE(engine::Physics::Raycast({-3, 2.5f, go->transform()->position().z}, {1, 0, 0}, 2));
  EXPECT_TRUE(engine::Physics::Raycast({-3, 2.5f, go->transform()->position().z}, {1, 0, 0}, 3));
}

TEST(ControllerSteps, LedgesUpToTheStepOffsetAreClimbed) {
  struct Case {
    float ledge, stepOffset, speed;
    bool climbs;
  } cases[] = {
      {0.25f, 0.3f, 0.3f, true},   {0.45f, 0.3f, 0.3f, false}, {0.25f, 0, 0.3f, false},
      {0.55f, 0.6f, 0.3f, true},   {0.25f, 0.3f, 0.02f, true},  // slowly onto the edge
      {0.45f, 0.3f, 0.02f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "ledge " << c.ledge << " step " << c.stepOffset << " speed " << c.speed);
    PhysicsScene scene;
    Floor();
    PhysicsScene::Box("ledge", {0, c.ledge / 2, 10}, {10, c.ledge, 10});  // front at z = 5
    auto* cc = Runner();
    cc->SetStepOffset(c.stepOffset);
    // The number of moves scales with the speed so that each row covers about 10: 33 moves at 0.3,
    // 500 at 0.02. A climber thus gets well past the ledge's front at z = 5.
    for (int i = 0; i < int(10 / c.speed); ++i) cc->Move({0, -0.2f, c.speed});
    Vector3 p = cc->transform()->position();
    if (c.climbs) {
      EXPECT_GT(p.z, 8);
      EXPECT_NEAR(Feet(cc), c.ledge + kSkin, 0.01f);
    } else {
      // It must have walked up to the ledge, so that a controller stuck at its start does not pass
      // as one that was stopped.
      EXPECT_GT(p.z, 4);
      EXPECT_LT(p.z, 5) << "the rounded bottom may reach over a low ledge, the centre not";
      EXPECT_NEAR(Feet(cc), kSkin, 0.01f);
    }
    EXPECT_TRUE(cc->isGrounded());
  }
}

TEST(ControllerSteps, SlopesSteeperThanTheLimitAreWalls) {
  struct Case {
    float angle, slopeLimit;
    bool climbs;
  } cases[] = {{30, 45, true}, {60, 45, false}, {60, 70, true}, {20, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slope " << c.angle << " limit " << c.slopeLimit);
    PhysicsScene scene;
    Floor();
    // A long box tilted about x, its top face rising along +z from the floor at z = 2.
    engine::Quaternion tilt = engine::math::Euler(-c.angle, 0, 0);
    auto* ramp = PhysicsScene::Box("ramp", {0, 0, 0}, {4, 1, 10});
    ramp->transform()->SetRotation(tilt);
    // tilt * (0, 0.5, -5) is where the middle of the box's near top edge lands after the rotation.
    // Subtracting it puts that edge at (0, 0, 2), so the slope begins flush with the floor at any
    // angle.
    ramp->transform()->SetPosition(Vector3(0, 0, 2) - tilt * Vector3(0, 0.5f, -5));
    auto* cc = Runner();
    cc->SetSlopeLimit(c.slopeLimit);
    for (int i = 0; i < 40; ++i) cc->Move({0, -0.2f, 0.1f});
    Vector3 p = cc->transform()->position();
    if (c.climbs) {
      // Height of the ramp under the controller's centre, for example 0.58 at z = 3 on the 30
      // degree slope. The rounded bottom touches the slope a little uphill of the centre, so the
      // feet stay above this height.
      float surface = (p.z - 2) * std::tan(c.angle * engine::math::kDeg2Rad);
      EXPECT_GT(Feet(cc), 0.3f);
      EXPECT_GT(Feet(cc), surface - 0.01f) << "on the ramp, not in it";
    } else {
      // A slope over the limit may be touched at its foot but must not lift the controller.
      EXPECT_LT(p.z, 2.5f);
      EXPECT_NEAR(Feet(cc), kSkin, 0.01f);
    }
  }
}

// A controller that comes down on a block's front edge ends on the top or, where its rounded
// bottom only rests on the edge, slides off it and falls in front of the face: it never hangs
// there. Standing still it may rest on the edge no lower than the step offset below the top
// (running on, it steps up); running on, it ends on the top or on the floor. Swept from the
// axis over the top to the capsule's reach before the edge.
TEST(ControllerEdges, ARoundedBottomOnABlocksEdgeStandsOnTheTopOrSlidesOffIt) {
  constexpr float kTop = 4, kFace = 5, kStep = 0.3f;
  for (float forward : {0.f, 0.05f}) {
    for (float before = -0.2f; before < 0.6f; before += 0.02f) {
      SCOPED_TRACE(testing::Message()
                   << "axis " << before << " before the edge, forward " << forward);
      PhysicsScene scene;
      Floor();
      PhysicsScene::Box("block", {0, kTop / 2, kFace + 5}, {4, kTop, 10});
      auto* cc = Runner({0, kTop + 0.3f, kFace - before});
      auto onTop = [&](float below) {
        // Bullet rounds a box's edges by 0.04: the edge it rests on lies a little lower.
        return Feet(cc) > kTop + kSkin - below - 0.05f && Feet(cc) < kTop + kSkin + 0.01f;
      };
      auto onFloor = [&] { return std::abs(Feet(cc) - kSkin) < 0.01f; };
      for (int i = 0; i < 120; ++i) {
        cc->Move({0, -0.1f, forward});
        if (cc->isGrounded()) {
          ASSERT_TRUE(onTop(kStep) || onFloor()) << "hangs on the edge, feet at " << Feet(cc);
        }
      }
      EXPECT_TRUE(cc->isGrounded());
      if (forward > 0) {
        EXPECT_TRUE(onTop(0) || onFloor()) << "feet at " << Feet(cc);
      }
    }
  }
}

// What the capsule only clips, with its side (a block's corner beside its path) or its rounded
// bottom (a top edge below it in the air), it glances off at full speed: it moves aside just
// enough and goes on. A face across its axis's path stops it; a wall met at an angle slides.
TEST(ControllerGlances, ACornerBesideThePathOrAnEdgeUnderTheRoundedBottomCostsNoForwardMotion) {
  struct Case {
    const char* what;
    Vector3 boxCenter, boxSize, feet, motion;
    bool fullSpeed;
  } cases[] = {
      // clang-format off
      // A box whose left side is `out` beside the axis (x = 0), its face at z = 5: the capsule
      // (0.58 with its skin) reaches into its width.
      {"corner, axis 0.02 beside", {1.02f, 1, 10}, {2, 2, 10}, {0, 0, 0}, {0, -0.1f, 0.3f}, true},
      {"corner, axis 0.3 beside", {1.3f, 1, 10}, {2, 2, 10}, {0, 0, 0}, {0, -0.1f, 0.3f}, true},
      {"corner, axis 0.5 beside", {1.5f, 1, 10}, {2, 2, 10}, {0, 0, 0}, {0, -0.1f, 0.3f}, true},
      {"corner, easing towards it", {1.3f, 1, 10}, {2, 2, 10}, {0, 0, 3.5f}, {0.05f, -0.1f, 0.3f}, true},
      {"corner, fast", {1.3f, 1, 10}, {2, 2, 10}, {0, 0, 0}, {0, -0.1f, 1.3f}, true},
      {"face across the path", {0.95f, 1, 10}, {2, 2, 10}, {0, 0, 0}, {0, -0.1f, 0.3f}, false},
      // A box 1 high, its face at z = 5, met in the air by the bottom sphere (centre 0.5 above
      // the feet, here over the top) coming down or going up.
      {"edge under the bottom, falling", {0, 0.5f, 10}, {4, 1, 10}, {0, 0.6f, 4.2f}, {0, -0.05f, 0.3f}, true},
      {"edge under the bottom, rising", {0, 0.5f, 10}, {4, 1, 10}, {0, 0.55f, 4.2f}, {0, 0.1f, 0.3f}, true},
      {"face across the path in the air", {0, 1, 10}, {4, 2, 10}, {0, 0.6f, 4.2f}, {0, -0.05f, 0.3f}, false},
      // clang-format on
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene scene;
    Floor();
    auto* box = PhysicsScene::Box("box", c.boxCenter, c.boxSize);
    auto* cc = Runner(c.feet);
    const float face = c.boxCenter.z - c.boxSize.z / 2;
    float slowest = 1;
    const int steps = c.fullSpeed ? int(8 / c.motion.z) : 40;
    for (int i = 0; i < steps; ++i) {
      const float z = cc->transform()->position().z;
      cc->Move(c.motion);
      slowest = std::min(slowest, (cc->transform()->position().z - z) / c.motion.z);
      ASSERT_LE(engine::Physics::PenetrationDepth(*cc, *box->GetComponent<engine::BoxCollider>()),
                0.f)
          << "inside the box";
    }
    if (c.fullSpeed) {
      EXPECT_GT(slowest, 0.99f) << "lost forward motion to the contact";
      EXPECT_GT(cc->transform()->position().z, face + 2);
    } else {
      EXPECT_LT(cc->transform()->position().z + cc->radius(), face + 1e-3f)
          << "stopped at the face";
    }
  }
}

// The same courses at the origin and where a run's track lies, 99,000 units out, where a float
// holds a position to within 0.008 only: a runner-sized capsule must move alike at both.
class FarOut : public ::testing::TestWithParam<float> {};

TEST_P(FarOut, AControllerMovesAsItDoesAtTheOrigin) {
  const float at = GetParam();  // z of each course's start
  struct Case {
    const char* what;
    Vector3 boxCenter, boxSize;  // relative to the course's start
    // Forward by a multiple of 1/128, so that a far position holds every step of it exactly.
    Vector3 feet, motion;  // and easing each step a tenth of the way to x = ease
    float ease;
    int steps;
  } cases[] = {
      // A train's front corner met beside the path as a lane change away from it goes on.
      {"corner of a train",
       {2, 2.25f, 15},
       {1.8f, 4.5f, 10},
       {0.68f, 0, 9.94f},
       {0, -0.04f, 1.25f},
       -2,
       60},
      {"along the floor", {0, -5, 0}, {1, 1, 1}, {0, 0, 0}, {0, -0.04f, 1.25f}, 0, 200},
      // A long wall on the left that the easing presses into.
      {"along a wall", {-2.5f, 2, 100}, {1, 4, 200}, {-1.5f, 0, 0}, {0, -0.04f, 1.25f}, -2.5f, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene scene;
    PhysicsScene::Box("floor", {0, -0.5f, at + 150}, {20, 1, 400});
    PhysicsScene::Box("box", c.boxCenter + Vector3(0, 0, at), c.boxSize);
    auto* cc = Runner(c.feet + Vector3(0, 0, at));
    cc->SetHeight(4);
    cc->SetRadius(0.35f);
    cc->SetCenter({0, 2 - 1 - kSkin, 0});  // feet where Runner put them
    cc->Move({0, -0.1f, 0});
    ASSERT_TRUE(cc->isGrounded());
    const float z0 = cc->transform()->position().z;
    for (int i = 0; i < c.steps; ++i) {
      const Vector3 p = cc->transform()->position();
      cc->Move(c.motion + Vector3((c.ease - p.x) * 0.1f, 0, 0));
      ASSERT_TRUE(cc->isGrounded()) << "step " << i;
      ASSERT_GT(cc->transform()->position().z - p.z, c.motion.z * 0.99f) << "step " << i;
    }
    EXPECT_NEAR(cc->transform()->position().z - z0, c.motion.z * float(c.steps), 0.05f);
  }
}

// Far from Bullet's origin a controller takes the origin along, every few hundred units: rays,
// trigger contacts and moves go on seeing every collider where it is.
TEST_P(FarOut, RaysTriggersAndMovesSeeEveryColliderWhereItIsAfterTheOriginFollowedTheRunner) {
  const float at = GetParam();
  PhysicsScene scene;
  // Floor tiles a track segment long: seams to run over, and no box too long for Bullet to sweep
  // against precisely.
  for (int i = 0; i < 22; ++i)
    PhysicsScene::Box("floor", {0, -0.5f, at - 25 + 50.f * float(i)}, {20, 1, 50});
  auto* gate = PhysicsScene::Box("gate", {0, 1, at + 700}, {4, 2, 4}, true);
  auto* log = gate->AddComponent<physics_test::TriggerLog>();
  PhysicsScene::Box("wall", {0, 1, at + 905}, {4, 2, 10});  // face at at + 900
  auto* cc = Runner({0, 0, at});
  for (int i = 0; i < 640; ++i) {  // 800 units, the origin moving along three times
    cc->Move({0, -0.04f, 1.25f});
    scene.engine.module<engine::PhysicsWorld>().PhysicsStep();
    ASSERT_TRUE(cc->isGrounded()) << "step " << i;
  }
  EXPECT_NEAR(cc->transform()->position().z, at + 800, 0.05f);
  EXPECT_EQ(physics_test::Runs(log->Kinds()), (std::vector<std::string>{"Enter", "Stay", "Exit"}));
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(cc->transform()->position(), {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "wall");
  EXPECT_NEAR(hit.point.z, at + 900, 0.01f);
  EXPECT_NEAR(hit.distance, 100, 0.02f);
  std::vector<engine::Collider*> found;
  engine::Physics::OverlapSphere({0, 1, at + 700}, 0.5f, found);
  EXPECT_EQ(found.size(), 1u) << "the gate";
  for (int i = 0; i < 120; ++i) cc->Move({0, -0.04f, 1.25f});
  EXPECT_NEAR(cc->transform()->position().z + cc->radius(), at + 900, kSkin + 0.01f)
      << "stopped at the wall";
}

INSTANTIATE_TEST_SUITE_P(Places, FarOut, ::testing::Values(0.f, -99000.f, 60000.f),
                         [](const auto& p) {
                           return p.param == 0
                                      ? std::string("AtTheOrigin")
                                      : "At" + std::to_string(std::lround(std::abs(p.param))) +
                                            (p.param < 0 ? "Behind" : "Ahead");
                         });

TEST(ControllerFlags, FlagsTellWhereTheMoveTouched) {
  struct Case {
    const char* label;
    Vector3 start, motion;
    CollisionFlags flags;
  } cases[] = {
      {"in the air", {0, 5, 0}, {0, -0.1f, 0.1f}, CollisionFlags::None},
      {"onto the floor", {0, 0.5f, 0}, {0, -1, 0}, CollisionFlags::Below},
      {"into the wall on the floor",
       {0, 0, 3.9f},
       {0, -0.1f, 0.5f},
       CollisionFlags::Sides | CollisionFlags::Below},
      {"jumping into the ceiling", {0, 0, -5}, {0, 2, 0}, CollisionFlags::Above},
      {"jumping beside the wall", {0, 0, 3.9f}, {0, 0.5f, 0.5f}, CollisionFlags::Sides},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PhysicsScene scene;
    Floor();
    PhysicsScene::Box("wall", {0, 1, 5}, {4, 4, 1});
    PhysicsScene::Box("ceiling", {0, 3.5f, -5}, {4, 1, 4});  // underside at y = 3
    auto* cc = Runner(c.start);
    // A single Move decides the flags. The returned value, the stored flags and isGrounded must
    // agree, with isGrounded being nothing more than the Below bit.
    EXPECT_EQ(cc->Move(c.motion), c.flags);
    EXPECT_EQ(cc->collisionFlags(), c.flags);
    EXPECT_EQ(cc->isGrounded(), engine::Any(c.flags & CollisionFlags::Below));
  }
}

TEST(ControllerOverlap, AControllerPutIntoAColliderIsPushedOutToTheSkin) {
  struct Case {
    const char* label;
    bool moveTheWall;
  } cases[] = {{"controller placed into the wall", false},
               {"wall moved onto the controller", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PhysicsScene scene;
    Floor();
    auto* wall = PhysicsScene::Box("wall", {0, 1, 5}, {4, 4, 1});  // face at z = 4.5
    auto* cc = Runner({0, 0, 2});
    // Lets the controller touch the floor in a free spot first, so the overlap arises between two
    // moves, as it would in a running game.
    cc->Move({0, -0.1f, 0});
    if (c.moveTheWall)
      wall->transform()->SetPosition({0, 1, 2.7f});  // face at z = 2.2, 0.3 into it
    else
      cc->transform()->SetPosition({0, 1 + kSkin, 4.3f});
    // Asks for no motion along z, so a change in z can only come from being pushed out of the
    // wall. In both rows the body starts 0.3 deep: front 2.5 against face 2.2, or front 4.8
    // against face 4.5.
    cc->Move({0, -0.1f, 0});
    float face = wall->transform()->position().z - 0.5f;
    float front = cc->transform()->position().z + cc->radius();
    EXPECT_LE(front, face + 1e-3f);
    EXPECT_GE(front, face - kSkin - 0.01f);
    EXPECT_NEAR(Feet(cc), kSkin, 0.01f);
  }
}

TEST_F(PhysicsTest, EachMoveStartsWhereGameCodeLastPutTheController) {
  Floor();
  Box("left lane block", {-2, 1, 5}, {1.5f, 2, 1});
  auto* cc = Runner();
  for (int i = 0; i < 5; ++i) cc->Move({0, -0.1f, 0.3f});
  // Changes lane through the transform, not through Move. If Move went on from a position of its
  // own, the controller would jump back to x = 0 and miss the block.
  cc->transform()->SetPosition(cc->transform()->position() + Vector3(-2, 0, 0));
  for (int i = 0; i < 20; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_NEAR(cc->transform()->position().x, -2, 1e-4);
  EXPECT_LT(cc->transform()->position().z, 4.5f) << "stopped by the block of the new lane";

  // Back in the middle lane the body spans x from -0.5 to 0.5, clear of the block's edge at -1.25,
  // so ten moves take it from about 3.92 to 6.92.
  cc->transform()->SetPosition({0, 1 + kSkin, cc->transform()->position().z});
  for (int i = 0; i < 10; ++i) cc->Move({0, -0.1f, 0.3f});
  EXPECT_GT(cc->transform()->position().z, 6.5f);
}

TEST_F(PhysicsTest, MoveOnAnInactiveControllerDoesNothing) {
  Floor();
  auto* cc = Runner();
  cc->SetEnabled(false);
  // The capture has to exist before Move is called in order to catch the message that Move logs.
  engine::ScopedLogCapture log;
  EXPECT_EQ(cc->Move({0, 0, 1}), CollisionFlags::None);
  EXPECT_FLOAT_EQ(cc->transform()->position().z, 0);
  EXPECT_TRUE(log.Contains("inactive controller"));
}

}  // namespace
