/*
 * Renders canvases in a window and compares the captured pixels with positions and colours worked
 * out by hand. A test builds its objects with the fixture's helpers, calls Frame to draw them,
 * then samples single pixels with At or measures with Find, which gives the count and the
 * inclusive bounds of the pixels a predicate accepts. Changes to a component show in the next
 * frame, so many tests alter the same objects step by step and draw again between the steps. The
 * batching and rebuilding tests also read the renderer's counters, whose expected values depend on
 * the frames and changes before them.
 */
#include "WindowFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/FontLocator.h"
#include "engine/platform/UIRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using windowtest::At;
using windowtest::Find;
using windowtest::Ink;
using windowtest::Near;
using windowtest::Rgb;

// A lower-left corner and a size, with y growing upwards. The far edges are exclusive: x 100 with
// w 200 covers pixels 100 to 299 where a canvas unit is a pixel.
struct Rect {
  float x, y, w, h;
};

// UI over an empty (black) frame, laid out in canvas units from the lower left.
class UIRender : public windowtest::WindowFixture {
 protected:
  // Without a CanvasScaler one canvas unit is one window pixel, which the pixel positions in most
  // tests rely on.
  engine::Canvas* MakeCanvas(const char* name, int sortingOrder = 0) {
    auto* canvas = GameObject::CreateUI(name)->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
  }

  // Both anchors and the pivot sit at the parent's lower-left corner, so the anchored position is
  // the rectangle's own corner and the size delta its whole size. Nested rectangles add up: {50,
  // 25} inside a parent at {100, 100} starts at pixel 150, 125. The cast relies on CreateUI giving
  // the object a RectTransform.
  static GameObject* MakeRect(const char* name, Transform* parent, Rect r) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.w, r.h});
    return go;
  }

  // No sprite is set, so the whole rectangle is filled with the one colour and its pixels can be
  // compared exactly.
  static Image* MakeImage(Transform* parent, Rect r, Color c) {
    auto* image = MakeRect("Image", parent, r)->AddComponent<Image>();
    image->SetColor(c);
    return image;
  }

  // The label showing the text: where its ink lies, and its pixels inside that box.
  std::pair<Ink, std::vector<bool>> Drawn(Text* label, const char* s) {
    // The label keeps this text after the call, so a caller that needs the earlier one has to set
    // it again.
    label->SetText(s);
    std::shared_ptr<engine::Texture2D> f = Frame();
    Ink g = Find(*f, Bright);
    std::vector<bool> bits;
    // Rows are joined from the ink's own corner, so the bits do not depend on where the glyph
    // lies. They carry no width either: a caller that must tell two shapes apart surely compares
    // the boxes too.
    for (int y = g.minY; y <= g.maxY; ++y)
      for (int x = g.minX; x <= g.maxX; ++x) bits.push_back(Bright(At(*f, x, y)));
    return {g, bits};
  }
  // White on the black frame is what Bright looks for; a test that changes the colour needs a
  // predicate of its own.
  static Text* MakeText(Transform* parent, Rect r, const std::string& s, int size,
                        TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* text = MakeRect("Text", parent, r)->AddComponent<Text>();
    text->SetText(s);
    text->SetFontSize(size);
    text->SetColor(Color::White());
    text->SetAlignment(anchor);
    return text;
  }

  // The bound is strict and stands for 128 in each of three channels, so a mid-grey background
  // does not count as ink, nor does a pure red, green or blue.
  static bool Bright(Rgb p) { return p.brightness() > 3 * 128; }
};

TEST_F(UIRender, ImagesLandOnTheirScreenRectangles) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  MakeImage(canvas->transform(), {100, 50, 200, 100}, {0, 1, 0, 1});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_TRUE(Near(At(*frame, 100, 50), {0, 255, 0}, 1)) << "lower-left pixel";
  EXPECT_TRUE(Near(At(*frame, 299, 149), {0, 255, 0}, 1)) << "upper-right pixel";
  // One point just outside each edge: left, right, below and above.
  for (auto [x, y] : {std::pair{99, 100}, {300, 100}, {200, 49}, {200, 150}})
    EXPECT_TRUE(Near(At(*frame, x, y), {0, 0, 0}, 1)) << x << "," << y;
  Ink green = Find(*frame, [](Rgb p) { return p.g > 128; });
  // The exact count rules out gaps inside the rectangle and stray pixels anywhere else, which the
  // sampled points could miss.
  EXPECT_EQ(green.count, 200 * 100);
}

TEST_F(UIRender, CanvasScalerAndSortingOrderDecidePlaceAndOverlap) {
  engine::Canvas* back = MakeCanvas("Back", 0);
  auto* scaler = back->gameObject()->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({640, 360});  // twice as small as the window: factor 2
  // This canvas has no scaler, so its image below covers pixels 500 to 700 by 200 to 400 and
  // overlaps the scaled one between x 500 and 600.
  engine::Canvas* front = MakeCanvas("Front", 5);
  MakeImage(front->transform(), {500, 200, 200, 200}, Color::Red());
  MakeImage(back->transform(), {100, 50, 200, 100}, {0, 0, 1, 1});  // 200..600 x 100..300 px
  std::shared_ptr<engine::Texture2D> frame = Frame();
  // Just inside the scaled corner: 100 and 50 doubled, plus one. The later points lie in the
  // overlap, in the front image alone, in the back image alone, and just past the scaled right
  // edge at 600.
  EXPECT_TRUE(Near(At(*frame, 201, 101), {0, 0, 255}, 1));
  EXPECT_TRUE(Near(At(*frame, 550, 250), {255, 0, 0}, 1)) << "the higher sorting order on top";
  EXPECT_TRUE(Near(At(*frame, 650, 350), {255, 0, 0}, 1));
  EXPECT_TRUE(Near(At(*frame, 250, 280), {0, 0, 255}, 1));
  EXPECT_TRUE(Near(At(*frame, 602, 150), {0, 0, 0}, 1));
  // Below the back canvas's 0, so the overlap must change hands though neither canvas was made
  // again.
  front->SetSortingOrder(-1);
  frame = Frame();
  EXPECT_TRUE(Near(At(*frame, 550, 250), {0, 0, 255}, 1)) << "now below";
}

// A control that cannot be used now is drawn dimmed, what it holds (its caption) included; one
// whose disabled colour is white (a bar that only shows a value) keeps its look.
TEST_F(UIRender, AControlThatCannotBeUsedIsDrawnDimmedWithWhatItHolds) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Image* face = MakeImage(canvas->transform(), {100, 100, 200, 100}, {0, 1, 0, 1});
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  // Placed relative to the face, it covers pixels 150 to 250 by 125 to 175; the point 200, 150 is
  // its centre and 110, 110 is bare face.
  MakeImage(face->transform(), {50, 25, 100, 50}, Color::Red());  // its caption
  Image* bar = MakeImage(canvas->transform(), {400, 100, 200, 100}, {0, 0, 1, 1});
  auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
  slider->SetInteractable(false);
  slider->SetDisabledColor(Color::White());
  // Over black, a tint of 0.5 at three quarters' alpha.
  const int dim = static_cast<int>(255 * 0.5f * 0.75f + 0.5f);
  // The dimmed value comes to 96: 255 x 0.5 x 0.75 is 95.6, rounded. The caption is compared in
  // red alone, because the green face showing through it adds nothing to that channel.
  struct Case {
    const char* what;
    bool interactable;
    int face, caption;
  } cases[] = {
      {"live", true, 255, 255}, {"locked", false, dim, dim}, {"live again", true, 255, 255}};
  // The last case makes the control usable again, so a tint that stuck to the face or the caption
  // would fail it.
  for (const Case& c : cases) {
    button->SetInteractable(c.interactable);
    std::shared_ptr<engine::Texture2D> frame = Frame();
    EXPECT_TRUE(Near(At(*frame, 110, 110), {0, c.face, 0}, 2)) << c.what << ": the face";
    // A dimmed caption lets a little of the dimmed face through.
    EXPECT_NEAR(At(*frame, 200, 150).r, c.caption, 2) << c.what << ": the caption";
    EXPECT_TRUE(Near(At(*frame, 500, 150), {0, 0, 255}, 1)) << c.what << ": the bar";
  }
  button->SetInteractable(false);
  // The control is still not interactable here; switching the component off must lift the tint all
  // the same.
  button->SetEnabled(false);
  EXPECT_TRUE(Near(At(*Frame(), 110, 110), {0, 255, 0}, 1)) << "no control there any more";
}

TEST_F(UIRender, FilledImagesShowTheirFilledPart) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage(canvas->transform(), {0, 0, 400, 400}, Color::White());
  image->SetType(Image::Type::Filled);
  // The two points lie on either side of the fill's edge. A quarter of 400 puts it at x = 100 from
  // the left, between 90 and 110, and at x = 300 from the right, between 310 and 290.
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    float amount;
    std::pair<int, int> in, out;
  } cases[] = {
      {"horizontal from the left", Image::FillMethod::Horizontal, 0, 0.25f, {90, 200}, {110, 200}},
      {"horizontal from the right",
       Image::FillMethod::Horizontal,
       1,
       0.25f,
       {310, 200},
       {290, 200}},
      {"vertical from the top", Image::FillMethod::Vertical, 1, 0.5f, {200, 210}, {200, 190}},
      {"radial half from the bottom",
       Image::FillMethod::Radial360,
       0,
       0.5f,
       {100, 200},
       {300, 200}},
  };
  // All three settings are given for each case, since the same image carries over from the case
  // before.
  for (const Case& k : cases) {
    image->SetFillMethod(k.method);
    image->SetFillOrigin(k.origin);
    image->SetFillAmount(k.amount);
    std::shared_ptr<engine::Texture2D> frame = Frame();
    EXPECT_TRUE(Bright(At(*frame, k.in.first, k.in.second))) << k.name;
    EXPECT_FALSE(Bright(At(*frame, k.out.first, k.out.second))) << k.name;
    // The area catches a wrong shape that the two points would miss. A quarter is 40000 pixels,
    // and the tolerance of 1600 is four full rows or columns for the edge.
    Ink lit = Find(*frame, Bright, 0, 0, 400, 400);
    EXPECT_NEAR(lit.count, 400 * 400 * k.amount, 400 * 4) << k.name;
  }
}

// "金币: 37" in the middle of its rectangle: the ink sits centred there, and the two Chinese
// glyphs are really drawn (a font without them would draw the same empty box twice).
TEST_F(UIRender, ChineseTextIsDrawnCentredInItsRectangle) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Rect r{400, 300, 400, 80};
  Text* label = MakeText(canvas->transform(), r, "金币: 37", 40);
  std::shared_ptr<engine::Texture2D> frame = Frame();
  Ink ink = Find(*frame, Bright);
  // The bounds below mean nothing without ink, so stop here if little or none was drawn.
  ASSERT_GT(ink.count, 300);
  EXPECT_GE(ink.minX, r.x);
  EXPECT_LE(ink.maxX, r.x + r.w);
  EXPECT_GE(ink.minY, r.y);
  EXPECT_LE(ink.maxY, r.y + r.h);
  // The rectangle's centre is 600, 340.
  EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, r.x + r.w / 2, 4);
  EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, r.y + r.h / 2, 6);
  EXPECT_GT(ink.width(), 120);  // two 40-pixel ideographs, a colon, a space and two digits
  EXPECT_LT(ink.width(), 200);
  EXPECT_GT(ink.height(), 30);
  EXPECT_LE(ink.height(), 44);

  auto [jin, jinBits] = Drawn(label, "金");
  auto [bi, biBits] = Drawn(label, "币");
  // Any one difference is enough. The sizes are compared as well because the bits alone do not
  // record how wide a row is.
  EXPECT_TRUE(jin.width() != bi.width() || jin.height() != bi.height() || jinBits != biBits);
  EXPECT_GT(jin.count, 150);
  EXPECT_GT(bi.count, 80);

  label->SetColor({1, 0.2f, 0.2f, 1});
  // Drawn left the label at its last single glyph, so the full text is put back to compare with
  // the first count.
  label->SetText("金币: 37");
  frame = Frame();
  // This red sums to about 357, under the limit of Bright. Smoothed edge pixels are darker than
  // 200, so half of the white text's count is enough.
  Ink red = Find(*frame, [](Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; });
  EXPECT_GT(red.count, ink.count / 2);
  // Full ink has a green of 51, so a pixel above 128 would be left from the white text.
  EXPECT_EQ(Find(*frame, [](Rgb p) { return p.g > 128; }).count, 0);
}

TEST_F(UIRender, AlignmentPutsTheLinesInTheRectangle) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Rect r{200, 200, 600, 300};
  Text* text = MakeText(canvas->transform(), r, "金币金币", 40);
  // Each flag is checked both ways: the ink must be near the sides marked true and away from the
  // others. Four 40-pixel glyphs are about 160 wide in a rectangle of 600, so they cannot be near
  // both left and right.
  struct Case {
    TextAnchor anchor;
    bool left, right, top, bottom;  // which sides the ink keeps close to
  } cases[] = {
      {TextAnchor::UpperLeft, true, false, true, false},
      {TextAnchor::LowerRight, false, true, false, true},
      {TextAnchor::MiddleLeft, true, false, false, false},
      {TextAnchor::UpperRight, false, true, true, false},
  };
  for (const Case& k : cases) {
    text->SetAlignment(k.anchor);
    Ink ink = Find(*Frame(), Bright);
    int anchor = static_cast<int>(k.anchor);
    ASSERT_GT(ink.count, 200) << anchor;
    EXPECT_EQ(ink.minX - r.x < 8, k.left) << anchor << " left at " << ink.minX;
    EXPECT_EQ(r.x + r.w - ink.maxX < 8, k.right) << anchor << " right at " << ink.maxX;
    EXPECT_EQ(r.y + r.h - ink.maxY < 10, k.top) << anchor << " top at " << ink.maxY;
    EXPECT_EQ(ink.minY - r.y < 10, k.bottom) << anchor << " bottom at " << ink.minY;
  }
}

TEST_F(UIRender, LongTextWrapsOrOverflowsAsAsked) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  // Three 30-pixel glyphs fit in a width of 100, so ten need four lines; on a single line they
  // would be about 300 wide.
  Rect r{500, 200, 100, 300};
  Text* text = MakeText(canvas->transform(), r, "金币金币金币金币金币", 30, TextAnchor::UpperLeft);
  Ink wrapped = Find(*Frame(), Bright);
  EXPECT_LE(wrapped.maxX, r.x + r.w);
  EXPECT_GT(wrapped.height(), 3 * 30) << "ten 30-pixel glyphs, three a line";
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  Ink overflowing = Find(*Frame(), Bright);
  EXPECT_LT(overflowing.height(), 40);
  EXPECT_GT(overflowing.width(), 250);
  // Truncation drops the lines that do not fit the rectangle's height.
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  // Too low for the four lines, so some must go, yet the ink must still be taller than one glyph.
  static_cast<RectTransform*>(text->transform())->SetSizeDelta({100, 70});
  Ink truncated = Find(*Frame(), Bright);
  EXPECT_GT(truncated.height(), 30);
  EXPECT_LT(truncated.height(), 70);
  // The rectangle stays 70 high; the lines dropped before must come back and run past it.
  text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  EXPECT_GT(Find(*Frame(), Bright).height(), 3 * 30);
}

TEST_F(UIRender, OutlineAndShadowDrawUnderTheText) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  // Black effects would not show on the black frame. Grey is neither dark nor Bright here, so the
  // effect and the text can be measured apart.
  MakeImage(canvas->transform(), {0, 0, 1280, 720}, Color::Grey());
  Text* text = MakeText(canvas->transform(), {300, 300, 600, 100}, "金币: 37", 48);
  auto dark = [](Rgb p) { return p.brightness() < 3 * 60; };
  // The baseline: white text smoothed into grey has no dark pixel, so what is found later comes
  // from the effects.
  EXPECT_EQ(Find(*Frame(), dark).count, 0);
  auto* outline = text->gameObject()->AddComponent<engine::Outline>();
  outline->SetEffectColor(Color::Black());
  outline->SetEffectDistance({2, -2});
  Ink withOutline = Find(*Frame(), dark);
  Ink ink = Find(*Frame(), Bright);
  EXPECT_GT(withOutline.count, ink.count / 3);
  // The outline reaches out on both sides by its distance, although that is given as a single
  // offset.
  EXPECT_NEAR(withOutline.minX, ink.minX - 2, 1);
  EXPECT_NEAR(withOutline.maxX, ink.maxX + 2, 1);
  // The outline has to go first, or its dark pixels to the left of the text would spoil the
  // shadow's bounds.
  outline->SetEnabled(false);
  auto* shadow = text->gameObject()->AddComponent<engine::Shadow>();
  shadow->SetEffectColor(Color::Black());
  shadow->SetEffectDistance({4, -4});
  Ink withShadow = Find(*Frame(), dark);
  EXPECT_NEAR(withShadow.maxX, ink.maxX + 4, 1) << "only down and to the right";
  EXPECT_NEAR(withShadow.minY, ink.minY - 4, 1);
  // The text's bounds are from the outlined frame and still hold, as an effect does not move the
  // text itself.
  EXPECT_GT(withShadow.minX, ink.minX);
}

// Graphics that share no pixel draw in one call a texture, whatever came between them; where
// they overlap, the UI's own order stays, so the picture is the same either way.
TEST_F(UIRender, WhatDoesNotOverlapSharesDrawsAndWhatOverlapsKeepsItsOrder) {
  auto solid = [](Color c) {
    auto t = std::make_shared<engine::Texture2D>("Solid", 2, 2);
    // Sixteen bytes are the four RGBA pixels of the 2 x 2 texture.
    for (size_t i = 0; i < 16; i += 4) {
      t->MutablePixels()[i] = static_cast<uint8_t>(c.r * 255);
      t->MutablePixels()[i + 1] = static_cast<uint8_t>(c.g * 255);
      t->MutablePixels()[i + 2] = static_cast<uint8_t>(c.b * 255);
      t->MutablePixels()[i + 3] = 255;
    }
    return t;
  };
  engine::Canvas* canvas = MakeCanvas("Canvas");
  // One texture shared by the icons; a texture made for each would need a draw for each.
  const auto icon = solid(Color::Red());
  auto picture = [&](Rect r) {
    auto* raw = MakeRect("Icon", canvas->transform(), r)->AddComponent<engine::RawImage>();
    raw->SetTexture(icon);
    return raw;
  };
  // Four buttons side by side, each a plain panel, an icon on it and a caption: three textures.
  for (int i = 0; i < 4; ++i) {
    // Buttons start at 20, 170, 320 and 470 and are 120 wide, which leaves a gap of 30, so no
    // button's parts overlap another's.
    const float x = 20 + 150 * static_cast<float>(i);
    MakeImage(canvas->transform(), {x, 20, 120, 120}, {0.1f, 0.1f, 0.1f, 1});
    picture({x + 30, 60, 60, 60});
    MakeText(canvas->transform(), {x, 20, 120, 40}, std::to_string(i), 28);
  }
  std::shared_ptr<engine::Texture2D> frame = Frame();
  // One draw for the panels, one for the icons and one for the captions, although the graphics
  // were added button by button.
  EXPECT_EQ(window_->renderer().stats().uiDrawCalls, 3);
  for (int i = 0; i < 4; ++i) {
    const int x = 20 + 150 * i;
    EXPECT_TRUE(Near(At(*frame, x + 5, 130), {25, 25, 25}, 2)) << i;
    EXPECT_TRUE(Near(At(*frame, x + 60, 90), {255, 0, 0}, 2)) << i;
    EXPECT_GT(Find(*frame, Bright, x, 20, x + 120, 60).count, 20) << "caption " << i;
  }

  // A panel over the first icon, and an icon over that panel: each lies over what came before.
  MakeImage(canvas->transform(), {40, 70, 100, 20}, {0, 0, 1, 1});
  picture({100, 75, 10, 10});
  frame = Frame();
  // The new panel covers part of the first icon, so it cannot join the panels drawn before the
  // icons: a fourth draw. The small icon lies on that panel, so it cannot join the earlier icons:
  // a fifth.
  EXPECT_EQ(window_->renderer().stats().uiDrawCalls, 5);
  EXPECT_TRUE(Near(At(*frame, 60, 80), {0, 0, 255}, 2)) << "the panel over the icon";
  EXPECT_TRUE(Near(At(*frame, 104, 79), {255, 0, 0}, 2)) << "the icon over the panel";
  EXPECT_TRUE(Near(At(*frame, 240, 80), {255, 0, 0}, 2)) << "the other icons as they were";
}

TEST_F(UIRender, GraphicsAreBuiltAgainOnlyWhenTheyChange) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Text* score = MakeText(canvas->transform(), {0, 0, 300, 60}, "金币: 37", 30);
  Image* bar = MakeImage(canvas->transform(), {0, 100, 300, 20}, Color::Red());
  // The first frame builds both graphics, so the count is taken after it and later checks are
  // relative to that.
  Frame();
  engine::platform::UIRenderer& ui = window_->renderer().ui();
  uint64_t built = ui.rebuilds();
  Frame();
  Frame();
  EXPECT_EQ(ui.rebuilds(), built);
  score->SetText("金币: 37");
  Frame();
  EXPECT_EQ(ui.rebuilds(), built) << "the same text";
  score->SetText("金币: 38");
  bar->SetColor(Color::White());
  Frame();
  // One for the text and one for the bar; each graphic that changed is built once.
  EXPECT_EQ(ui.rebuilds(), built + 2);
  static_cast<RectTransform*>(bar->transform())->SetAnchoredPosition({10, 100});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_EQ(ui.rebuilds(), built + 3);
  // The bar reached from 0 to 300 before and now from 10 to 310, so this pixel is covered since
  // the move alone.
  EXPECT_TRUE(Near(At(*frame, 305, 110), {255, 255, 255}, 1)) << "drawn where it moved to";
}

}  // namespace

namespace {

// The game's own font is cut to what it draws; a character beyond it (a rare one a player types)
// is drawn from the system's whole family, not as the box that stands for a missing glyph.
TEST_F(UIRender, ACharacterBeyondTheGamesFontIsDrawnFromTheWholeFamily) {
  // Without the cut font in place the characters below would not test the step from it to the
  // system's family.
  ASSERT_TRUE(engine::platform::FindShippedFont(engine::Font::Default()->family, false))
      << "the build cuts the game's font";
  engine::Canvas* canvas = MakeCanvas("Canvas");
  Text* label = MakeText(canvas->transform(), {400, 300, 400, 80}, "", 40);
  auto bitsOf = [&](const char* s) { return Drawn(label, s).second; };
  // Private-use characters: no font has them, both draw the missing-glyph box.
  const std::vector<bool> missing = bitsOf("\uE000");
  // Two different characters giving the same bits shows that this is the box for a missing glyph,
  // which the real glyphs are then compared with.
  ASSERT_EQ(bitsOf("\uE001"), missing);
  const std::vector<bool> rare = bitsOf("龘");  // not in the common set the game's font keeps
  // An empty result would also differ from the box, so it is ruled out first.
  EXPECT_FALSE(rare.empty());
  EXPECT_NE(rare, missing);
  EXPECT_NE(bitsOf("鑫"), missing);
}

}  // namespace
