/*
 * Checks the rotation and interpolation helpers on plain values, then the transform hierarchy on
 * live game objects. The hierarchy tests create an Engine first and build small parent chains
 * inside it. They then move, re-parent or search those chains and compare world and local
 * positions. In the placement test each step starts from the state the previous one left, so its
 * steps cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "tests/engine/ExpectNear.h"

using engine::GameObject;
using engine::Vector3;
using enginetest::ExpectNear;
namespace math = engine::math;

namespace {

TEST(EulerAngles, RoundTripInTheZxyConventionWithAnglesIn0To360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{20, 0, 0}, {20, 0, 0}},     {{-20, 0, 0}, {340, 0, 0}},   {{0, 180, 0}, {0, 180, 0}},
      {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 15}, {0, 270, 15}},
  };
  // Angles are compared after a trip through a rotation, so a negative one returns as its equal in
  // 0 to 360: -20 becomes 340, and -90 becomes 270.
  for (auto& c : cases) ExpectNear(math::EulerAngles(math::Euler(c.in)), c.out);
  // Yaw turns forward (+z) towards +x; pitch down tilts forward towards -y.
  ExpectNear(math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
  ExpectNear(math::Euler(20, 0, 0) * Vector3(0, 0, 1),
             {0, -std::sin(20 * math::kDeg2Rad), std::cos(20 * math::kDeg2Rad)});
}

TEST(Lerp, ClampsTheFactor) {
  EXPECT_FLOAT_EQ(math::Lerp(0.f, 10.f, 2.f), 10.f);
  EXPECT_FLOAT_EQ(math::Lerp(0.f, 10.f, -1.f), 0.f);
  ExpectNear(math::Lerp(Vector3(0), Vector3(2, 4, 6), 5.f), {2, 4, 6});
  EXPECT_FLOAT_EQ(math::Lerp(0.f, 10.f, 0.25f), 2.5f);
}

TEST(Transform, HierarchyPlacementFollowsParentsAndSetParentKeepsWorldWhenAsked) {
  engine::Engine engine;
  auto* root = GameObject::Create("root");
  root->transform()->SetPosition({0, 0, 10});
  root->transform()->SetLocalScale({2, 2, 2});
  root->transform()->SetEulerAngles({0, 90, 0});
  auto* child = GameObject::Create("child", root->transform());
  child->transform()->SetLocalPosition({0, 0, 1});
  // The local offset (0, 0, 1) is doubled by the parent's scale to (0, 0, 2), turned by the 90
  // degree yaw to (2, 0, 0), then moved by the parent's position to (2, 0, 10).
  ExpectNear(child->transform()->position(), {2, 0, 10});

  root->transform()->SetPosition({5, 0, 10});
  ExpectNear(child->transform()->position(), {7, 0, 10});  // a moved parent moves its children

  auto* other = GameObject::Create("other");
  other->transform()->SetPosition({100, 0, 0});
  Vector3 before = child->transform()->position();
  child->transform()->SetParent(other->transform(), true);
  ExpectNear(child->transform()->position(), before);
  child->transform()->SetParent(root->transform(), false);
  // Passing false keeps the local position, here the one the previous SetParent computed to hold
  // the world place: (7, 0, 10) - (100, 0, 0) = (-93, 0, 10). Plain subtraction is enough because
  // other has neither rotation nor scale.
  ExpectNear(child->transform()->localPosition(), before - Vector3(100, 0, 0));

  child->transform()->SetParent(nullptr);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  ExpectNear(child->transform()->position(), child->transform()->localPosition());
}

TEST(Transform, FindWalksNamedPathsAndRefusesCycles) {
  engine::Engine engine;
  engine::ScopedLogCapture log;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b", a->transform());
  auto* c = GameObject::Create("c", b->transform());
  EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
  EXPECT_EQ(a->transform()->Find("c"), nullptr) << "only direct children by name";
  EXPECT_EQ(GameObject::Find("a/b/c"), c);
  // c is a grandchild of a, so this would close a loop. The refusal is a log line, not an
  // exception, and a stays without a parent.
  a->transform()->SetParent(c->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(log.Contains("cannot become a child of its own child"));
}

}  // namespace
