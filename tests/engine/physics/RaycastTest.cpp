/*
 * Casts rays, gathers sphere overlaps and measures penetration depth in small scenes, checking
 * which colliders answer, how far away and in what order. The tests share no scene, since gtest
 * makes a new fixture, and with it a new engine, for each one. Queries often follow a change with
 * no physics step between, so they must see transforms and collider settings as they stand at the
 * call. Expected distances come from the shapes' half extents and radii. Where one test runs
 * several cases, it moves or deactivates objects between them so that one case's shapes do not
 * answer another's rays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "tests/engine/ExpectNear.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
using enginetest::ExpectNear;
using physics_test::PhysicsTest;
namespace math = engine::math;

namespace {

// A miss gives an empty string, so an expected "" below means that nothing was hit within
// maxDistance.
std::string HitName(const Vector3& origin, const Vector3& direction,
                    float maxDistance = math::kInfinity) {
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, maxDistance)) return "";
  return hit.collider->name();
}

TEST_F(PhysicsTest, RayReportsTheNearestColliderWithPointNormalAndDistance) {
  // The farther box is made first, so creation order cannot pass for order by distance. Front
  // faces: near at z = 5 - 1 = 4, far at 9, the ball at 19.
  Box("far", {0, 0, 10}, {2, 2, 2});
  Box("near", {0, 0, 5}, {2, 2, 2});
  auto* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, 0, 20});
  ball->AddComponent<SphereCollider>(1.f);
  ball->SetTag("Ball");

  RaycastHit hit;
  // The direction has length 3, yet the distance must come out in world units: 4, not 4 / 3. The
  // origin is off the axis so that the hit point shows the ray's own x and y, not the box's
  // centre.
  ASSERT_TRUE(Physics::Raycast({0.3f, 0.2f, 0}, {0, 0, 3}, hit));  // not normalized
  EXPECT_EQ(hit.collider->name(), "near");
  ExpectNear(hit.point, {0.3f, 0.2f, 4}, 1e-3f);
  ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
  EXPECT_NEAR(hit.distance, 4, 1e-3);
  EXPECT_EQ(hit.transform(), GameObject::Find("near")->transform());

  // From behind the boxes towards the ball, then the ball's tag through the hit.
  ASSERT_TRUE(Physics::Raycast({0, 0, 12}, {0, 0, 1}, hit));
  EXPECT_TRUE(hit.collider->gameObject()->CompareTag("Ball"));
  // The origin at z = 12 is already past the far box, which ends at z = 11, so the ball's front at
  // 19 is 7 away.
  EXPECT_NEAR(hit.distance, 7, 1e-3);
  ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);

  auto all = Physics::RaycastAll({0, 0, -1}, {0, 0, 1});
  // An assertion that stops the test, because the lines after it index three hits.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->name(), "near");
  EXPECT_EQ(all[1].collider->name(), "far");
  EXPECT_EQ(all[2].collider->name(), "ball");
  EXPECT_NEAR(all[2].distance, 20, 1e-3);
}

TEST_F(PhysicsTest, RaysFindTriggersAndControllersButNotWhatTheyStartIn) {
  Box("coin", {0, 0, 3}, {1, 1, 1}, true);
  auto* player = GameObject::Create("player");
  player->transform()->SetPosition({0, 1, 8});
  player->AddComponent<CharacterController>();
  Box("wall", {0, 0, 12}, {4, 4, 1});

  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "coin");
  RaycastHit hit;
  // Starts at z = 5, behind the coin's back face at 3.5, so the player is the first thing ahead.
  ASSERT_TRUE(Physics::Raycast({0, 1, 5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "player");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);  // radius 0.5 in front of z = 8
  // Side rays from inside the player's capsule and from inside the coin pass on.
  EXPECT_EQ(HitName({0, 1, 8}, {0, 0, 1}), "wall");
  // At y = -0.3 the origin is still inside the coin, which reaches down to -0.5, but the ray runs
  // below the player's capsule and so gets to the wall.
  EXPECT_EQ(HitName({0, -0.3f, 3}, {0, 0, 1}), "wall");
  // Going backwards, only the coin's own surface lies ahead, and leaving a shape from within does
  // not count as a hit.
  EXPECT_EQ(HitName({0, -0.3f, 3}, {0, 0, -1}), "");
  EXPECT_EQ(HitName({0, 1, 8}, {1, 0, 0}, 0.5f), "");
}

TEST_F(PhysicsTest, MaxDistanceAndLayerMaskLimitTheRay) {
  Box("wall", {0, 0, 5}, {2, 2, 1});  // front face at z = 4.5
  // The limits lie 0.1 either side of the face at 4.5. Zero and negative lengths must find nothing
  // rather than count as unlimited, while infinity must be accepted.
  struct Case {
    float maxDistance;
    bool hits;
  } cases[] = {{4.4f, false}, {4.6f, true}, {math::kInfinity, true}, {0, false}, {-1, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.maxDistance);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance), c.hits);
  }
  // A zero vector cannot be normalized, so it has to end as a plain miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";

  GameObject::Find("wall")->SetLayer(2);  // the engine's "ignore raycast" layer
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::kAllLayers));
  // The mask holds one bit per layer: 1 << 3 selects layer 3 alone, so the wall in layer 2 is
  // passed over although it is within reach.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, 1 << 3));
}

TEST_F(PhysicsTest, ColliderMovedThisFrameIsFoundWhereItIsNow) {
  auto* block = Box("block", {0, 0, 5}, {1, 1, 1});
  // The step runs with the block at its first place. The move after it has no step of its own, so
  // the rays below must pick up the new position themselves.
  RunSteps(1);
  block->transform()->SetPosition({3, 0, 5});
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
  EXPECT_EQ(HitName({3, 0, 0}, {0, 0, 1}), "block");

  // The centre is an offset from the object: 3 + (-3) = 0 brings the box back onto the first ray
  // while the object stays at x = 3.
  block->GetComponent<BoxCollider>()->SetCenter({-3, 0, 0});
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "block");
  block->GetComponent<BoxCollider>()->SetSize({1, 1, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The new depth of 3 puts the front face at 5 - 1.5 = 3.5.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3);

  // Disabling the collider and deactivating its object must each take the shape out of queries at
  // once, and enabling must bring it back with its centre and size kept.
  block->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
  block->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "block");
  block->SetActive(false);
  EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
}

TEST_F(PhysicsTest, CollidersFollowTheirParentsPlacementAndScale) {
  auto* track = GameObject::Create("track");
  auto* piece = Box("piece", {0, 0, 0}, {1, 1, 1});
  piece->transform()->SetParent(track->transform(), false);
  piece->transform()->SetLocalPosition({0, 0, 5});

  track->transform()->SetPosition({0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Parent at 10 plus local offset 5 gives a centre at 15, less the half extent 0.5.
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3);

  // Scale grows the box and its offset from the parent.
  track->transform()->SetLocalScale({2, 2, 2});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The centre is now at 10 + 2 * 5 = 20 and the half extent is 1, so the face is at 19. Scaling
  // only the size or only the offset would give another number.
  EXPECT_NEAR(hit.distance, 19, 1e-3);
  // x = 0.9 is inside the scaled half extent of 1 but outside the unscaled 0.5.
  EXPECT_TRUE(Physics::Raycast({0.9f, 0, 0}, {0, 0, 1}));

  // A quarter turn of the parent about y swings the child to +x, its face towards -x.
  track->transform()->SetLocalScale({1, 1, 1});
  track->transform()->SetEulerAngles({0, 90, 0});
  // Cast from the parent's position: the child's centre is now at x = 5, its near face at 4.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
}

TEST_F(PhysicsTest, ShapesTakeTheirSizeAndAxisFromTheirSettings) {
  auto* capsule = GameObject::Create("capsule");
  capsule->transform()->SetPosition({0, 0, 10});
  auto* c = capsule->AddComponent<CapsuleCollider>();
  c->SetRadius(0.5f);
  c->SetHeight(4);
  c->SetDirection(0);  // along x: reaches x = +-2
  auto* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, 0, 20});
  ball->transform()->SetLocalScale({1, 3, 1});  // the largest axis scales the radius
  ball->AddComponent<SphereCollider>(1.f);

  RaycastHit hit;
  // x = 1.9 is within reach only if the height runs along x; a capsule standing upright would end
  // at x = 0.5.
  ASSERT_TRUE(Physics::Raycast({1.9f, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "capsule");
  // y = 1 is above the lying capsule's radius of 0.5. The length of 15 ends the ray before the
  // ball, which is 3 in radius and would otherwise be hit at about z = 17.2.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 15));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
  // Starts behind the capsule, at a height the ball reaches only with its radius scaled to 3;
  // unscaled it would end at y = 1.
  ASSERT_TRUE(Physics::Raycast({0, 2.5f, 12}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "ball");
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatTouchesOrLiesInside) {
  Box("inside", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
  // Its near face is at x = 1.4 - 0.5 = 0.9, just within the query's radius of 1.
  Box("touching", {1.4f, 0, 0}, {1, 1, 1});
  Box("outside", {0, 0, 3}, {1, 1, 1});
  auto* big = GameObject::Create("around");
  // Holds the whole query sphere, since 5 + 1 < 10, so the surfaces never cross and containment
  // alone must count.
  big->AddComponent<SphereCollider>(10.f);
  big->transform()->SetPosition({0, 5, 0});

  std::vector<std::string> names;
  for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 1)) names.push_back(c->name());
  // Sorted so that the comparison does not depend on the order in which overlaps are reported.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"around", "inside", "touching"}));
}

TEST_F(PhysicsTest, PenetrationDepthTellsHowFarTwoCollidersReachIntoEachOther) {
  auto* box = Box("box", {0, 0, 0}, {2, 2, 2})->GetComponent<BoxCollider>();  // x -1 .. 1
  auto* ball = GameObject::Create("ball")->AddComponent<SphereCollider>(0.5f);
  auto* runner = GameObject::Create("runner")->AddComponent<CharacterController>();  // r 0.5
  // Depth is 1 - (x - 0.5), from the box's face at x = 1 and the other's radius. For the ball at
  // 1.3 that is 0.2; at 1.6 it would be -0.1, and separated shapes must give 0, not a negative
  // depth.
  struct Case {
    Collider* other;
    float x;  // of the other's centre
    float depth;
  } cases[] = {
      {ball, 1.3f, 0.2f},
      {ball, 0.9f, 0.6f},
      {ball, 1.6f, 0},
      {runner, 1.4f, 0.1f},
      // The controller's skin may reach into what it touches: only its capsule counts.
      {runner, 1.55f, 0},
  };
  for (const Case& c : cases) {
    c.other->transform()->SetPosition({c.x, 0, 0});
    EXPECT_NEAR(Physics::PenetrationDepth(*c.other, *box), c.depth, 0.01f)
        << c.other->name() << " at " << c.x;
    EXPECT_NEAR(Physics::PenetrationDepth(*box, *c.other), c.depth, 0.01f) << "either way round";
  }
  EXPECT_EQ(Physics::PenetrationDepth(*box, *box), 0);
  // At this place the table above expects a depth of 0.6, so the 0 below can come only from the
  // object being inactive.
  ball->transform()->SetPosition({0.9f, 0, 0});
  ball->gameObject()->SetActive(false);
  EXPECT_EQ(Physics::PenetrationDepth(*ball, *box), 0) << "out of the world";
}

TEST_F(PhysicsTest, QueriesThatIgnoreTriggersSeeOnlySolidColliders) {
  Box("gate", {0, 0, 3}, {2, 2, 1}, true);
  Box("wall", {0, 0, 6}, {2, 2, 1});
  using Triggers = Physics::Triggers;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "gate");
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers, Triggers::Ignore));
  EXPECT_EQ(hit.collider->name(), "wall");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3);

  // Keeps the order of the hits, so the comparisons below check nearest first as well as which
  // colliders were found.
  auto names = [](const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->name());
    return out;
  };
  EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})),
            (std::vector<std::string>{"gate", "wall"}));
  EXPECT_EQ(
      names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, Triggers::Ignore)),
      (std::vector<std::string>{"wall"}));

  std::vector<Collider*> found;
  // The sphere spans z = 2.5 to 6.5 and so reaches both the gate and the wall; only the trigger
  // setting leaves the gate out.
  Physics::OverlapSphere({0, 0, 4.5f}, 2, found, Physics::kAllLayers, Triggers::Ignore);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->name(), "wall");
  // Reuses the list that still holds the wall: adding to it instead of replacing its contents
  // would give 3.
  Physics::OverlapSphere({0, 0, 4.5f}, 2, found);
  EXPECT_EQ(found.size(), 2u) << "the kept list is filled anew";
}

// Turning an object moves its collider's shape in the world unless the shape is a sphere about
// the object's own centre; a turning parent always carries its children's colliders along.
TEST_F(PhysicsTest, TurnsMoveShapesThatAreNotCentredSpheres) {
  struct Case {
    const char* what;
    // A function rather than a ready object, so that a case's shape enters the world only when its
    // turn comes and cannot block the rays of earlier cases.
    std::function<GameObject*()> make;
    Vector3 euler;
    Vector3 origin, direction;
    float distance;  // to the hit after the turn, or < 0 for none
  };
  auto sphere = [](Vector3 center, Vector3 at) {
    auto* go = GameObject::Create("shape");
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>(0.5f)->SetCenter(center);
    return go;
  };
  const Case cases[] = {
      {"a centred sphere spinning stays put",
       [&] {
         return sphere({0, 0, 0}, {0, 0, 5});
       },
       {0, 90, 0},
       {0, 0, 0},
       {0, 0, 1},
       4.5f},
      {"an offset sphere swings with the turn",
       [&] {
         // A quarter turn about y carries the local offset (0, 0, 2) to (2, 0, 0), so the sphere's
         // centre goes to (2, 0, 5) and the ray along x = 2 meets it at 5 - 0.5 = 4.5.
         return sphere({0, 0, 2}, {0, 0, 5});
       },
       {0, 90, 0},
       {2, 0, 0},
       {0, 0, 1},
       4.5f},
      {"a centred sphere moved off its centre swings with the turn",
       [&] {
         GameObject* go = sphere({0, 0, 0}, {0, 0, 5});
         // The step lets the sphere enter the world while still centred, when turns do not matter
         // to it; the later change of centre must make them matter.
         RunSteps(1);
         go->GetComponent<SphereCollider>()->SetCenter({0, 0, 2});
         return go;
       },
       {0, 90, 0},
       {2, 0, 0},
       {0, 0, 1},
       4.5f},
      {"a box in the place a centred sphere left turns",
       [&] {
         GameObject* go = sphere({0, 0, 0}, {0, 0, 5});
         RunSteps(1);
         // The step after this lets the removal take effect before the box is made, so that the
         // box must turn even though a shape unaffected by turns stood here before.
         engine::Destroy(go);
         RunSteps(1);
         return PhysicsScene::Box("shape", {0, 0, 5}, {4, 1, 1});
       },
       {0, 90, 0},
       {0, 0, 0},
       {0, 0, 1},
       3},
      {"a long box turned across the ray",
       [] {
         // The length of 4 along x lies along z after the turn, bringing the near face from z =
         // 4.5 to 5 - 2 = 3.
         return PhysicsScene::Box("shape", {0, 0, 5}, {4, 1, 1});
       },
       {0, 90, 0},
       {0, 0, 0},
       {0, 0, 1},
       3},
      {"a turned long box leaves the side ray",
       [] {
         // Before the turn the box reaches x = 2 and would stop this ray at x = 1.5; afterwards it
         // reaches only 0.5.
         return PhysicsScene::Box("shape", {0, 0, 5}, {4, 1, 1});
       },
       {0, 90, 0},
       {1.5f, 0, 0},
       {0, 0, 1},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = c.make();
    // Steps before turning, so the query has to notice a change to a shape already in the world,
    // not just place a new one.
    RunSteps(1);
    go->transform()->SetEulerAngles(c.euler);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, 100);
    EXPECT_EQ(found, c.distance >= 0);
    // The distance is compared only for a hit that was expected; a wrong result is already
    // reported by the check above.
    if (found && c.distance >= 0) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    }
    go->SetActive(false);  // out of the world for the next case
  }

  // A centred sphere on a child, its parent turning: the child's place in the world moves.
  auto* parent = GameObject::Create("parent");
  GameObject* child = sphere({0, 0, 0}, {0, 0, 0});
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 5});
  RunSteps(1);
  parent->transform()->SetEulerAngles({0, 90, 0});
  // The child's first place, straight ahead at z = 5, must be empty once the parent has turned;
  // the child is now at x = 5.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

// Unrotated boxes are met from their faces without GJK; a box of the same place turned a quarter
// about y (its sides swapped) goes the general way. Both must give the same answers (but within
// Bullet's collision margin of an edge, which the general way rounds).
TEST_F(PhysicsTest, UnrotatedAndTurnedBoxesOfOnePlaceMeetRaysAlike) {
  // Both boxes fill x -1 to 1, y 0 to 2 and z 8 to 12: the quarter turn swaps the second one's
  // sides of 4 and 2.
  auto* plain = Box("plain", {0, 1, 10}, {2, 2, 4});
  auto* turned = Box("turned", {0, 1, 10}, {4, 2, 2});
  turned->transform()->SetEulerAngles({0, 90, 0});
  // The cases stay clear of exact edges: 7.9 stops 0.1 short of the face at z = 8, and x = 1.05
  // passes 0.05 outside. The slanting ray is still at x = -1.2 when z = 8, so it misses the front
  // and meets the side x = -1 at about z = 8.7.
  struct Case {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
  } cases[] = {
      {"head on", {0, 1, 0}, {0, 0, 1}, 100},
      {"from behind", {0, 1, 20}, {0, 0, -1}, 100},
      {"from the side", {-5, 1, 10}, {1, 0, 0}, 100},
      {"from above", {0.5f, 6, 9}, {0, -1, 0}, 100},
      {"slanting onto a side", {-3, 2, 2}, {0.3f, -0.1f, 1}, 100},
      {"near an edge", {0.9f, 1, 0}, {0, 0, 1}, 100},
      {"past an edge", {1.05f, 1, 0}, {0, 0, 1}, 100},
      {"short of the face", {0, 1, 0}, {0, 0, 1}, 7.9f},
      {"from inside", {0, 1, 10}, {0, 0, 1}, 100},
      {"along the top, outside", {0, 2.1f, 0}, {0, 0, 1}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit a, b;
    // The boxes share one place, so only one may be active per ray; otherwise either could answer
    // for the other.
    turned->SetActive(false);
    plain->SetActive(true);
    bool hitPlain = Physics::Raycast(c.origin, c.direction, a, c.maxDistance);
    plain->SetActive(false);
    turned->SetActive(true);
    bool hitTurned = Physics::Raycast(c.origin, c.direction, b, c.maxDistance);
    ASSERT_EQ(hitPlain, hitTurned);
    if (!hitPlain) continue;
    EXPECT_NEAR(a.distance, b.distance, 2e-3f);
    ExpectNear(a.point, b.point, 2e-3f);
    ExpectNear(a.normal, b.normal, 2e-3f);
    // Only the turned box is active here, so a count of 1 shows that it is reported once and the
    // inactive one not at all.
    EXPECT_EQ(Physics::RaycastAll(c.origin, c.direction, c.maxDistance).size(), 1u);
  }
}

}  // namespace
