/*
 * Checks the geometry an image produces: how much of its rectangle a partial fill covers and on
 * which side, how a sprite's region maps to texture coordinates, and how outline and shadow
 * multiply the quad. The fixture's image and its placement describe the same rectangle, so
 * expected positions can be worked out by hand. BuildMesh yields the bare mesh, and
 * ApplyMeshEffects then expands that mesh in place. Fills are judged by area and sample points,
 * which leaves the way they are cut into triangles free to change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"

using engine::Image;
using engine::UIMesh;
using engine::UIVertex;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;

namespace {

using Method = Image::FillMethod;

// Twice the signed area of triangle abc; the sign tells on which side of the line from a to b the
// point c lies. For (0,0), (1,0), (0,1) it is 1, and swapping the last two gives -1.
float Cross(Vector2 a, Vector2 b, Vector2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Taking the absolute value makes winding irrelevant. Triangles that overlap are counted twice, so
// a fill that draws a region twice shows up as too large an area.
float Area(const UIMesh& m) {
  float sum = 0;
  // Written as i + 2 < size because the size is unsigned: subtracting 2 from an empty list's size
  // would wrap round.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    sum += std::fabs(Cross(m.vertices[m.indices[i]].position, m.vertices[m.indices[i + 1]].position,
                           m.vertices[m.indices[i + 2]].position)) /
           2;
  return sum;
}

// A point is inside a triangle when it is not on opposite sides of two edges, whichever way the
// triangle winds. A zero counts for neither sign, so points on an edge are covered.
bool Covers(const UIMesh& m, Vector2 p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
            c = m.vertices[m.indices[i + 2]].position;
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

class ImageMesh : public uitest::UIFixture {
 protected:
  Image* image_ = MakeImage("Image", MakeCanvas("Canvas")->transform(), {10, 20, 200, 100});
  // A 200x100 rectangle at (10, 20) on an unscaled canvas.
  engine::ui::RectPlacement placement_{{10, 20}, {1, 1}, {200, 100}};
};

TEST_F(ImageMesh, FillAmountIsClampedToZeroOne) {
  const std::pair<float, float> table[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}};
  for (auto [given, kept] : table) {
    image_->SetFillAmount(given);
    EXPECT_EQ(image_->fillAmount(), kept) << given;
  }
}

struct FillCase {
  const char* name;
  Method method;
  // What the number means depends on the method: 0 is the left for a horizontal fill, the
  // bottom-left corner for Radial90 and the bottom for Radial180 and Radial360.
  int origin;
  bool clockwise;
  float amount;
  float areaFraction;
  // Fractions run from the lower-left corner with y upward. `inside` is not looked at when nothing
  // is filled, nor `outside` when everything is, so those rows leave them as {}.
  Vector2 inside;  // rectangle fractions
  Vector2 outside;
};

class FilledImages : public ImageMesh, public ::testing::WithParamInterface<FillCase> {};

// Area and points are both needed: the clockwise and counter-clockwise quarters from the top each
// cover 0.25, and only the sample points tell them apart.
TEST_P(FilledImages, CoverTheSweptPartOfTheRectangle) {
  const FillCase& c = GetParam();
  image_->SetType(Image::Type::Filled);
  image_->SetFillMethod(c.method);
  image_->SetFillOrigin(c.origin);
  image_->SetFillClockwise(c.clockwise);
  image_->SetFillAmount(c.amount);
  UIMesh mesh = image_->BuildMesh(placement_);
  // Turns a fraction of the rectangle into mesh coordinates: (0.1, 0.5) becomes (10 + 20, 20 + 50)
  // = (30, 70).
  auto at = [&](Vector2 f) { return Vector2{10, 20} + f * Vector2{200, 100}; };
  EXPECT_NEAR(Area(mesh) / (200 * 100), c.areaFraction, 1e-3f);
  if (c.areaFraction > 0) {
    EXPECT_TRUE(Covers(mesh, at(c.inside)));
  } else {
    // A fill of nothing must give no geometry at all, not triangles without area.
    EXPECT_TRUE(mesh.empty());
  }
  if (c.areaFraction < 1) {
    EXPECT_FALSE(Covers(mesh, at(c.outside)));
  }
}

// Angles are measured in the rectangle's unit square, so an eighth of a radial fill of this
// 2:1 rectangle from the top reaches exactly its upper-right corner.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, FilledImages,
    ::testing::Values(
        FillCase{"horizontal_left",                 Method::Horizontal, 0, true,  0.25f,  0.25f,  {0.1f, 0.5f},   {0.4f, 0.5f}},
        FillCase{"horizontal_right",                Method::Horizontal, 1, true,  0.25f,  0.25f,  {0.9f, 0.5f},   {0.6f, 0.5f}},
        FillCase{"vertical_top",                    Method::Vertical,   1, true,  0.3f,   0.3f,   {0.5f, 0.9f},   {0.5f, 0.6f}},
        FillCase{"empty",                           Method::Radial360,  0, true,  0,      0,      {},             {0.5f, 0.5f}},
        FillCase{"radial90_bottom_left_cw",         Method::Radial90,   0, true,  0.5f,   0.5f,   {0.2f, 0.8f},   {0.8f, 0.2f}},
        FillCase{"radial90_bottom_left_ccw",        Method::Radial90,   0, false, 0.5f,   0.5f,   {0.8f, 0.2f},   {0.2f, 0.8f}},
        FillCase{"radial90_top_right_cw",           Method::Radial90,   2, true,  0.5f,   0.5f,   {0.8f, 0.2f},   {0.2f, 0.8f}},
        FillCase{"radial180_bottom_cw",             Method::Radial180,  0, true,  0.5f,   0.5f,   {0.25f, 0.5f},  {0.75f, 0.5f}},
        FillCase{"radial180_left_ccw",              Method::Radial180,  1, false, 0.5f,   0.5f,   {0.5f, 0.25f},  {0.5f, 0.75f}},
        FillCase{"radial360_top_cw_quarter",        Method::Radial360,  2, true,  0.25f,  0.25f,  {0.75f, 0.75f}, {0.25f, 0.75f}},
        FillCase{"radial360_top_ccw_quarter",       Method::Radial360,  2, false, 0.25f,  0.25f,  {0.25f, 0.75f}, {0.75f, 0.75f}},
        FillCase{"radial360_top_cw_eighth",         Method::Radial360,  2, true,  0.125f, 0.125f, {0.95f, 0.99f}, {0.95f, 0.9f}},
        FillCase{"radial360_bottom_cw_eighth",      Method::Radial360,  0, true,  0.125f, 0.125f, {0.4f, 0.05f},  {0.6f, 0.05f}},
        FillCase{"radial360_left_cw_three_quarters",Method::Radial360,  3, true,  0.75f,  0.75f,  {0.75f, 0.25f}, {0.25f, 0.25f}},
        FillCase{"radial360_full",                  Method::Radial360,  1, false, 1,      1,      {0.99f, 0.01f}, {}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST_F(ImageMesh, TextureCoordinatesFollowTheSpriteAndPreserveAspectFitsItByThePivot) {
  auto texture = std::make_shared<engine::Texture2D>("atlas", 64, 64);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = texture;
  // The sprite is the middle half of the atlas: u runs from 16 / 64 = 0.25 to 48 / 64 = 0.75, and
  // v over the full height.
  sprite->x = 16;
  sprite->width = 32;
  sprite->height = 64;  // 1:2, in a 2:1 rectangle
  image_->SetSprite(sprite);
  image_->SetColor({1, 0, 0, 0.5f});
  image_->SetCanvasAlpha(0.5f);

  UIMesh whole = image_->BuildMesh(placement_);
  ASSERT_EQ(whole.vertices.size(), 4u);
  EXPECT_EQ(whole.vertices[0].uv, Vector2(0.25f, 0));
  EXPECT_EQ(whole.vertices[2].uv, Vector2(0.75f, 1));
  EXPECT_EQ(whole.vertices[2].position, Vector2(210, 120));
  EXPECT_EQ(whole.vertices[0].color.a, 0.25f) << "the canvas alpha multiplies the colour's";

  // The fitted sprite sits where the pivot says: centred here.
  image_->SetPreserveAspect(true);
  // At the full height of 100 a 1:2 sprite is 50 wide, leaving 150 spare. The pivot puts half of
  // that, 75, on the left, so the sprite spans x 85 to 135.
  static_cast<RectTransform*>(image_->transform())->SetPivot({0.5f, 0.5f});
  UIMesh fitted = image_->BuildMesh(placement_);
  EXPECT_EQ(fitted.vertices[0].position, Vector2(10 + 75, 20));
  EXPECT_EQ(fitted.vertices[2].position, Vector2(10 + 125, 120));

  image_->SetType(Image::Type::Filled);
  image_->SetFillMethod(Method::Horizontal);
  image_->SetFillAmount(0.5f);
  UIMesh half = image_->BuildMesh(placement_);
  // The fill applies to the fitted sprite, not to the whole rectangle: half of its 50 ends at 85 +
  // 25 = 110, and u stops halfway between 0.25 and 0.75.
  EXPECT_EQ(half.vertices[2].position, Vector2(10 + 100, 120));
  EXPECT_EQ(half.vertices[2].uv, Vector2(0.5f, 1))
      << "the filled part shows its part of the sprite";
}

TEST_F(ImageMesh, ShadowEffectsStackInComponentOrderBeneathTheOriginal) {
  // The order of these two additions matters: the outline runs first, so the shadow finds five
  // quads to copy instead of one.
  auto* outline = image_->gameObject()->AddComponent<engine::Outline>();
  outline->SetEffectDistance({2, 3});
  outline->SetEffectColor({0, 0, 1, 0.5f});
  auto* shadow = image_->gameObject()->AddComponent<engine::Shadow>();
  shadow->SetUseGraphicAlpha(false);
  image_->SetColor({1, 1, 1, 0.5f});

  UIMesh mesh = image_->BuildMesh(placement_);
  // Copied now because applying the effects changes the mesh in place, and the original triangle
  // pattern is needed for the comparison at the end.
  const std::vector<uint32_t> quadIndices = mesh.indices;
  // The scale multiplies effect distances but leaves the original where it is: the outline's (2,
  // -3) becomes (4, -6), moving (10, 20) to (14, 14).
  engine::ui::ApplyMeshEffects(*image_, mesh, {2, 2});
  // Outline: four copies and the original; the shadow then copies all five once more.
  ASSERT_EQ(mesh.vertices.size(), 4u * 10);
  ASSERT_EQ(mesh.indices.size(), 6u * 10);
  // The quads lie in blocks of five, shadows first. In each block four outline copies precede the
  // original, so quad 9, starting at vertex 36, is the original and quad 4, at vertex 16, is its
  // shadow.
  const UIVertex& original = mesh.vertices[36];
  EXPECT_EQ(original.position, Vector2(10, 20)) << "the original comes last, drawn on top";
  EXPECT_EQ(original.color, (engine::Color{1, 1, 1, 0.5f}));
  const UIVertex& outlined = mesh.vertices[20 + 4];  // unshadowed outline copy (+2, -3) units
  EXPECT_EQ(outlined.position, Vector2(14, 14));
  // The outline still follows the graphic's alpha: 0.5 * 0.5 = 0.25.
  EXPECT_EQ(outlined.color, (engine::Color{0, 0, 1, 0.25f}));
  const UIVertex& shadowed = mesh.vertices[16];  // shadow (1, -1) of the original
  EXPECT_EQ(shadowed.position, Vector2(12, 18));
  EXPECT_EQ(shadowed.color.a, 0.5f) << "without useGraphicAlpha the effect's alpha is kept";
  // Every copy draws its own four vertices with the quad's triangles.
  for (uint32_t copy = 0; copy < 10; ++copy)
    for (size_t i = 0; i < quadIndices.size(); ++i)
      ASSERT_EQ(mesh.indices[copy * 6 + i], copy * 4 + quadIndices[i]) << "copy " << copy;

  // A disabled effect stays on the object but adds nothing, leaving the four outline copies and
  // the original.
  shadow->SetEnabled(false);
  UIMesh onlyOutline = image_->BuildMesh(placement_);
  engine::ui::ApplyMeshEffects(*image_, onlyOutline, {1, 1});
  EXPECT_EQ(onlyOutline.vertices.size(), 4u * 5);
}

}  // namespace
