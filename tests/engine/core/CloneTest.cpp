/*
 * Checks that instantiating an object copies its whole subtree and rewires the references in it:
 * those that point inside the subtree lead to the copies, those that point elsewhere stay as they
 * were. Each test keeps an Engine on its stack while it creates objects, instantiates one and
 * reads the copy. Holder carries the references and notes whether its value was already set when
 * Awake ran.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

class Holder : public engine::Behaviour {
 public:
  Ref<GameObject> inside;   // an object in the copied hierarchy
  Ref<GameObject> outside;  // an object elsewhere
  std::vector<Ref<engine::Transform>> list;
  int value = 0;
  bool awakeSawValue = false;
  // The original wakes inside AddComponent, before the test sets value to 7, so true can only come
  // from a copy whose fields were filled before its Awake.
  void Awake() override { awakeSawValue = value == 7; }
};

TEST(Instantiate, CopiesTheHierarchyAndPointsInnerReferencesAtTheCopies) {
  engine::Engine engine;
  auto* elsewhere = GameObject::Create("elsewhere");
  auto* original = GameObject::Create("row");
  auto* icon = GameObject::Create("Icon", original->transform());
  auto* holder = original->AddComponent<Holder>();
  holder->inside = icon;
  holder->outside = elsewhere;
  holder->list = {icon->transform(), elsewhere->transform()};
  holder->value = 7;
  icon->SetTag("Coin");
  icon->transform()->SetLocalPosition({1, 2, 3});

  auto* copy = engine::Instantiate(original, Vector3(10, 0, 0), engine::math::Identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "row(Clone)");
  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  engine::Transform* copiedIcon = copy->transform()->Find("Icon");
  ASSERT_NE(copiedIcon, nullptr);
  EXPECT_EQ(h->inside.get(), copiedIcon->gameObject());
  EXPECT_NE(h->inside.get(), icon);
  EXPECT_EQ(h->outside.get(), elsewhere);
  EXPECT_EQ(h->list[0].get(), copiedIcon);
  EXPECT_EQ(h->list[1].get(), elsewhere->transform());
  EXPECT_EQ(copiedIcon->gameObject()->tag(), "Coin");
  // The copy's root stands at (10, 0, 0) unrotated, so the icon's local (1, 2, 3) comes out at
  // world (11, 2, 3).
  EXPECT_EQ(copiedIcon->position(), Vector3(11, 2, 3));
  EXPECT_TRUE(h->awakeSawValue) << "a copy wakes with its fields in place";
  // The original is untouched.
  EXPECT_EQ(holder->inside.get(), icon);
}

TEST(Instantiate, UnderAParentKeepsTheLocalPlacement) {
  engine::Engine engine;
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({0, 0, 100});
  auto* templ = GameObject::Create("entry");
  templ->transform()->SetLocalPosition({1, 0, 0});
  auto* copy = engine::Instantiate(templ, parent->transform());
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  // The local (1, 0, 0) is kept under a parent at z 100, which gives world (1, 0, 100).
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 0, 100));
}

TEST(Instantiate, AnInactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
  engine::Engine engine;
  test::journal().clear();
  auto* templ = GameObject::Create("t");
  templ->SetActive(false);
  // The object is already inactive here, so the original does not wake either. Original and copy
  // share the label, and the empty journal below covers both.
  templ->AddComponent<test::Recorder>("t");
  auto* copy = engine::Instantiate(templ);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(test::EntriesOf("t").empty());
  copy->SetActive(true);
  EXPECT_EQ(test::EntriesOf("t"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

}  // namespace
