/*
 * Checks which graphic engine::ui::Raycast returns for a point, and that RaycastAll and DrawOrder
 * agree with it on what lies on top. Every parameterized case builds the same two-canvas scene,
 * optionally changes one aspect of it, and compares the name of the object hit. The cases cover
 * sorting order, hierarchy order, switched-off objects and nested canvases. A last test looks at
 * the complete lists instead of the single topmost hit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/ui/CanvasLayout.h"

using engine::Canvas;
using engine::Image;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;

namespace {

// Two canvases under one plain root so their hierarchy order can be changed:
//   Back (order 0):  Backdrop (0,0 800x600) > Panel (100,100 400x300) > Left (0,0 200x300),
//                    Right (150,0 250x300) overlapping Left over x 250..300
//   Front (order 1): Badge (450,350 100x100), over Panel and Right
struct Scene {
  GameObject* root;
  Canvas* back;
  Canvas* front;
  Image* backdrop;
  Image* panel;
  Image* left;
  Image* right;
  Image* badge;
};

// A null change leaves the scene as built.
struct HitCase {
  const char* name;
  std::function<void(Scene&)> change;
  Vector2 point;
  const char* expected;  // "" when nothing is hit
};

class HitTesting : public uitest::UIFixture, public ::testing::WithParamInterface<HitCase> {
 protected:
  // Creation order is sibling order, so Right, made after Left, lies over it. Child rectangles add
  // up: Right starts at 100+150 = 250 and covers canvas x 250..500 and y 100..400, while Left
  // covers x 100..300 and Badge x 450..550, y 350..450.
  Scene Build() {
    Scene s;
    s.root = GameObject::Create("UI");
    s.back = MakeCanvas("Back", 0, s.root->transform());
    s.front = MakeCanvas("Front", 1, s.root->transform());
    s.backdrop = MakeImage("Backdrop", s.back->transform(), {0, 0, 800, 600});
    s.panel = MakeImage("Panel", s.backdrop->transform(), {100, 100, 400, 300});
    s.left = MakeImage("Left", s.panel->transform(), {0, 0, 200, 300});
    s.right = MakeImage("Right", s.panel->transform(), {150, 0, 250, 300});
    s.badge = MakeImage("Badge", s.front->transform(), {450, 350, 100, 100});
    return s;
  }
};

TEST_P(HitTesting, TheTopmostRaycastTargetIsHit) {
  const HitCase& c = GetParam();
  Scene s = Build();
  // Asked once before the change as well: hit testing keeps its storage from one frame to the
  // next, and the answer must follow the UI as it is now.
  (void)engine::ui::Raycast(c.point);
  // Calling an empty std::function would throw, so the cases without a change skip this.
  if (c.change) c.change(s);
  engine::RaycastResult hit = engine::ui::Raycast(c.point);
  // A result without a hit tests false. The name is read only after that check, and no hit becomes
  // the empty string that the table uses.
  EXPECT_EQ(hit ? hit.gameObject->name() : std::string(), c.expected);
}

// The points recur because of what they cover: (50,50) only Backdrop, (120,150) Left but not
// Right, (275,150) the strip shared by Left and Right, and (475,375) Badge over Right. When Badge
// or its canvas is out of play, Right is what remains on top there. A nested canvas without
// override keeps its place even with order 10, so Right still wins over Left.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTesting,
    ::testing::Values(
        HitCase{"backdrop", nullptr, {50, 50}, "Backdrop"},
        HitCase{"child_over_parent", nullptr, {120, 150}, "Left"},
        HitCase{"later_sibling_over_earlier", nullptr, {275, 150}, "Right"},
        HitCase{"higher_canvas_over_lower", nullptr, {475, 375}, "Badge"},
        HitCase{"lower_canvas_under",
                [](Scene& s) { s.front->SetSortingOrder(-1); },
                {475, 375},
                "Right"},
        HitCase{"tie_later_canvas_wins",
                [](Scene& s) { s.front->SetSortingOrder(0); },
                {475, 375},
                "Badge"},
        HitCase{"tie_after_reorder",
                [](Scene& s) {
                  // With equal orders the hierarchy decides. Front was created after Back and
                  // would win, so moving Back to the end turns the result round from Badge to
                  // Right.
                  s.front->SetSortingOrder(0);
                  s.back->transform()->SetAsLastSibling();
                },
                {475, 375},
                "Right"},
        HitCase{"raycast_target_off",
                [](Scene& s) { s.badge->SetRaycastTarget(false); },
                {475, 375},
                "Right"},
        HitCase{"inactive_object",
                [](Scene& s) { s.badge->gameObject()->SetActive(false); },
                {475, 375},
                "Right"},
        HitCase{
            "disabled_graphic", [](Scene& s) { s.badge->SetEnabled(false); }, {475, 375}, "Right"},
        HitCase{
            "disabled_canvas", [](Scene& s) { s.front->SetEnabled(false); }, {475, 375}, "Right"},
        HitCase{"inactive_parent_hides_children",
                [](Scene& s) { s.panel->gameObject()->SetActive(false); },
                {275, 150},
                "Backdrop"},
        HitCase{"transparent_still_hit",
                [](Scene& s) { s.right->SetColor(engine::Color::Clear()); },
                {275, 150},
                "Right"},
        HitCase{"through_to_parent",
                [](Scene& s) {
                  // Both children overlap at the point, so both must let the ray through before
                  // Panel, their parent, is reached.
                  s.left->SetRaycastTarget(false);
                  s.right->SetRaycastTarget(false);
                },
                {275, 150},
                "Panel"},
        HitCase{"nested_override_canvas_sorts_alone",
                [](Scene& s) {
                  // An overriding canvas of its own lifts Left to order 10, above Back's 0, and so
                  // over Right, which otherwise covers it as the later sibling.
                  auto* c = s.left->gameObject()->AddComponent<Canvas>();
                  c->SetOverrideSorting(true);
                  c->SetSortingOrder(10);
                },
                {275, 150},
                "Left"},
        HitCase{"nested_override_canvas_can_sort_below_its_parent",
                [](Scene& s) {
                  // Order -5 puts Left below the whole Back canvas, including its own parent.
                  // Panel then covers it at a point where Left would normally be hit.
                  auto* c = s.left->gameObject()->AddComponent<Canvas>();
                  c->SetOverrideSorting(true);
                  c->SetSortingOrder(-5);
                },
                {120, 150},
                "Panel"},
        HitCase{"nested_canvas_without_override_stays_in_place",
                [](Scene& s) { s.left->gameObject()->AddComponent<Canvas>()->SetSortingOrder(10); },
                {275, 150},
                "Right"},
        HitCase{"disabled_nested_canvas_hides_its_subtree",
                [](Scene& s) { s.panel->gameObject()->AddComponent<Canvas>()->SetEnabled(false); },
                {120, 150},
                "Backdrop"},
        HitCase{"disabled_canvas_hides_an_overriding_canvas_below_it",
                [](Scene& s) {
                  // Left's order of 10 does not rescue it: the disabled canvas on Panel hides
                  // everything beneath, overriding canvases included. Only Backdrop, above Panel
                  // in the hierarchy, is left to hit.
                  s.panel->gameObject()->AddComponent<Canvas>()->SetEnabled(false);
                  auto* c = s.left->gameObject()->AddComponent<Canvas>();
                  c->SetOverrideSorting(true);
                  c->SetSortingOrder(10);
                },
                {120, 150},
                "Backdrop"},
        HitCase{"outside_everything",
                [](Scene& s) { s.backdrop->SetRaycastTarget(false); },
                {50, 50},
                ""},
        HitCase{"off_screen", nullptr, {900, 50}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The point (475,375) is outside Left, which ends at x 300, so the hit list has four names and the
// draw list five. DrawOrder takes no point and lists the whole scene from bottom to top. Leaving
// out Left, one is the reverse of the other.
TEST_F(HitTesting, RaycastAllListsEveryTargetTopmostFirstAndDrawOrderIsItsReverse) {
  Build();
  std::vector<std::string> hits;
  for (const auto& r : engine::ui::RaycastAll({475, 375})) hits.push_back(r.gameObject->name());
  EXPECT_EQ(hits, (std::vector<std::string>{"Badge", "Right", "Panel", "Backdrop"}));

  std::vector<std::string> drawn;
  for (const auto& item : engine::ui::DrawOrder()) drawn.push_back(item.graphic->name());
  EXPECT_EQ(drawn, (std::vector<std::string>{"Backdrop", "Panel", "Left", "Right", "Badge"}));
}

}  // namespace
