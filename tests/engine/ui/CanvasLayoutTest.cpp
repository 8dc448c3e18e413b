/*
 * Checks how canvases turn screen pixels into canvas units and where nested rectangles land on the
 * screen. The parameterized test builds a canvas with a scaler for each case and compares its
 * scale factor, its size in units and the screen rectangle of a stretched child. The fixture tests
 * fix the scale at 2 and follow rectangles through anchors, pivots, local scales, plain transforms
 * and a nested canvas, then go back from screen points to local ones. Screen rectangles are in
 * pixels with the origin at the lower left, while sizes and deltas are in canvas units.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/CanvasScaler.h"

using engine::CanvasScaler;
using uitest::GameObject;
using uitest::Rect;
using uitest::RectTransform;
using uitest::Transform;
using uitest::Vector2;

namespace {

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

struct ScaleCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and use only
  // letters, digits and underscores.
  const char* name;
  int width, height;
  Mode mode;
  Match match;
  float matchWidthOrHeight;
  // The scale factor in pixels per canvas unit. For 720x1280 the ratios are 720/800 = 0.9 and
  // 1280/600 = 2.1333; their product is again 1.92, so the halfway case gives the same 1.3856406
  // as landscape.
  float expected;
};

class CanvasScaling : public uitest::UIFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The body sets no reference resolution, so the expected values count on a new scaler starting at
// 800x600. A match value of 3 must act like 1, and Expand and Shrink must pick the smaller and
// larger ratio whatever the match value is.
TEST_P(CanvasScaling, FollowsTheScreenAndSizesTheRootCanvasToIt) {
  const ScaleCase& c = GetParam();
  engine_.SetScreenSize(c.width, c.height);
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(c.mode);
  scaler->SetScaleFactor(1.5f);  // only ConstantPixelSize reads it
  scaler->SetScreenMatchMode(c.match);
  scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
  GameObject* full = GameObject::CreateUI("Full", canvas->transform());
  static_cast<RectTransform*>(full->transform())->Stretch();

  EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
  // The root's size is the screen divided by the scale: 1280x720 at 1.6 is 800x450 units.
  Vector2 size = engine::ui::PlacementOf(canvas->transform()).size;
  EXPECT_NEAR(size.x, static_cast<float>(c.width) / c.expected, 1e-2f);
  EXPECT_NEAR(size.y, static_cast<float>(c.height) / c.expected, 1e-2f);
  // Multiplying that size by the scale must give the whole screen back, so a stretched child
  // starts at the origin and measures the full pixel size in every case.
  Rect r = engine::ui::ScreenRect(static_cast<RectTransform*>(full->transform()));
  EXPECT_NEAR(r.x, 0, 1e-3f);
  EXPECT_NEAR(r.y, 0, 1e-3f);
  EXPECT_NEAR(r.width, static_cast<float>(c.width), 1e-2f);
  EXPECT_NEAR(r.height, static_cast<float>(c.height), 1e-2f);
}

// Reference resolution 800x600. At 1280x720 the width ratio is 1.6 and the height ratio 1.2;
// halfway the blend is their geometric mean sqrt(1.92), not the arithmetic 1.4.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaling,
    ::testing::Values(
        ScaleCase{"reference_size",          800,  600,  Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1},
        ScaleCase{"double_any_match",        1600, 1200, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 2},
        ScaleCase{"wide_match_width",        1280, 720,  Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0,    1.6f},
        ScaleCase{"wide_match_half",         1280, 720,  Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1.3856406f},
        ScaleCase{"wide_match_height",       1280, 720,  Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1,    1.2f},
        ScaleCase{"portrait_match_width",    720,  1280, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0,    0.9f},
        ScaleCase{"portrait_match_half",     720,  1280, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1.3856406f},
        ScaleCase{"portrait_match_height",   720,  1280, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1,    2.1333333f},
        ScaleCase{"match_clamped_above_one", 720,  1280, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 3,    2.1333333f},
        ScaleCase{"expand_takes_smaller",    1280, 720,  Mode::ScaleWithScreenSize, Match::Expand,             0,    1.2f},
        ScaleCase{"shrink_takes_larger",     1280, 720,  Mode::ScaleWithScreenSize, Match::Shrink,             0,    1.6f},
        ScaleCase{"constant_pixel_size",     1280, 720,  Mode::ConstantPixelSize,   Match::MatchWidthOrHeight, 0,    1.5f}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

// A root canvas at scale 2 on 800x600 is 400x300 canvas units.
class ScreenRects : public uitest::UIFixture {
 protected:
  void SetUp() override {
    canvas_ = MakeCanvas("Canvas");
    canvas_->SetScaleFactor(2);
  }
  RectTransform* Add(const std::string& name, Transform* parent) {
    // The cast relies on CreateUI giving the object a RectTransform; the plain Create used for
    // "Group" below does not promise one.
    return static_cast<RectTransform*>(GameObject::CreateUI(name, parent)->transform());
  }
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(ScreenRects, NestedAnchoredStretchedAndScaledRectsLandWhereTheLayoutPutsThem) {
  // Centred 200x100 panel pushed right 50 and down 20: canvas rect (150, 80, 200, 100).
  RectTransform* panel = Add("Panel", canvas_->transform());
  panel->SetSizeDelta({200, 100});
  // Positive y is up, so -20 moves the panel down. Its centre goes from (200, 150) to (250, 130),
  // and taking off half its size gives (150, 80).
  panel->SetAnchoredPosition({50, -20});
  // Stretched with 10 / 5 insets: (10, 5, 180, 90) in the panel.
  RectTransform* inset = Add("Inset", panel);
  inset->SetAnchors({0, 0}, {1, 1});
  // On a stretched axis the delta is added to the parent's size: 200 - 20 = 180 and 100 - 10 = 90.
  // The centred pivot splits the difference evenly between both sides.
  inset->SetSizeDelta({-20, -10});
  // Pinned to the inset's upper-right corner, 5 units in.
  RectTransform* corner = Add("Corner", inset);
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({30, 20});
  // The inset's upper-right corner is at canvas (340, 175). Moving in by 5 puts the pivot at (335,
  // 170), and the 30x20 size extends left and down from there to (305, 150).
  corner->SetAnchoredPosition({-5, -5});
  // Half scale about its lower-left pivot at the panel's centre; its stretched child follows.
  RectTransform* scaled = Add("Scaled", panel);
  // No size is set, so the default 100x100 applies and half scale makes it 50x50 units. With the
  // pivot at the lower left it grows up and right from the panel's centre (250, 130).
  scaled->SetPivot({0, 0});
  scaled->SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* fill = Add("Fill", scaled);
  fill->Stretch();
  // Doubled about its centre: a 20x10 rect at the panel's centre grows to 40x20 around it.
  RectTransform* pop = Add("Pop", panel);
  pop->SetSizeDelta({20, 10});
  pop->SetLocalScale({2, 2, 1});
  // A plain transform passes its parent's rectangle through.
  GameObject* group = GameObject::Create("Group", panel);
  RectTransform* throughPlain = Add("ThroughPlain", group->transform());
  throughPlain->Stretch();
  // A nested canvas lays out as a rectangle of its parent and keeps the root's scale.
  RectTransform* nested = Add("Nested", panel);
  nested->SetAnchors({0, 0}, {0.5f, 1});
  nested->SetSizeDelta({0, 0});
  // The factor of 5 must have no effect here: the left half of the panel is 100 units wide and
  // still covers 200 pixels, at the root's scale of 2.
  nested->gameObject()->AddComponent<engine::Canvas>()->SetScaleFactor(5);

  struct Expect {
    RectTransform* rt;
    Rect screen;
  };
  // Each entry is the canvas rectangle times 2. The corner at (305, 150, 30, 20) becomes (610,
  // 300, 60, 40), and the popped rectangle at (230, 120, 40, 20) becomes (460, 240, 80, 40).
  const Expect table[] = {
      {panel, {300, 160, 400, 200}},        {inset, {320, 170, 360, 180}},
      {corner, {610, 300, 60, 40}},         {scaled, {500, 260, 100, 100}},
      {fill, {500, 260, 100, 100}},         {pop, {460, 240, 80, 40}},
      {throughPlain, {300, 160, 400, 200}}, {nested, {300, 160, 200, 200}},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.rt->name());
    Rect r = engine::ui::ScreenRect(e.rt);
    EXPECT_NEAR(r.x, e.screen.x, 1e-3f);
    EXPECT_NEAR(r.y, e.screen.y, 1e-3f);
    EXPECT_NEAR(r.width, e.screen.width, 1e-3f);
    EXPECT_NEAR(r.height, e.screen.height, 1e-3f);
  }
  EXPECT_EQ(engine::ui::RectSize(inset), Vector2(180, 90)) << "sizes stay in canvas units";

  // The point is (50, 40) pixels from the lower-left corner, which is also the pivot, and 2 x 0.5
  // makes one pixel per local unit.
  std::optional<Vector2> local = engine::ui::ScreenToLocal(scaled, {550, 300});
  ASSERT_TRUE(local.has_value());
  EXPECT_NEAR(local->x, 50, 1e-3f) << "50 screen pixels at 2 x 0.5 pixels per unit";
  EXPECT_NEAR(local->y, 40, 1e-3f);
  // The corner starts at x = 610, so the two points fall one pixel to either side of its left
  // edge.
  EXPECT_TRUE(engine::ui::ContainsScreenPoint(corner, {611, 339}));
  EXPECT_FALSE(engine::ui::ContainsScreenPoint(corner, {609, 339}));

  // A zero x scale maps every local x to the same screen x, so there is no way back to a local
  // point. The point tested next lies on that collapsed line at x = 500 and must still be refused.
  scaled->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(engine::ui::ScreenToLocal(scaled, {550, 300}).has_value());
  EXPECT_FALSE(engine::ui::ContainsScreenPoint(scaled, {500, 300}))
      << "a rectangle scaled to nothing holds no point";
}

TEST_F(ScreenRects, ARootCanvasFillsTheScreenWhateverItsOwnRectangleSays) {
  auto* rt = static_cast<RectTransform*>(canvas_->transform());
  // These values would move and shrink an ordinary rectangle; a root canvas must ignore them for
  // layout.
  rt->SetSizeDelta({10, 10});
  rt->SetAnchoredPosition({300, 300});
  Rect r = engine::ui::ScreenRect(rt);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 800);
  EXPECT_EQ(r.height, 600);
  engine_.SetScreenSize(1000, 500);
  // The size follows the new screen at the unchanged scale of 2: 1000/2 = 500 and 500/2 = 250.
  EXPECT_EQ(engine::ui::RectSize(rt), Vector2(500, 250));
}

}  // namespace
