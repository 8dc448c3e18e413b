#include "engine/image/PictureCodec.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Texture2D;

// Every pixel different, an odd width (rows that are no multiple of 4 pixels) and more rows
// than columns, so a flipped, transposed or mis-strided copy shows.
Texture2D Sample(int w, int h) {
  Texture2D t("sample", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, Color{x / float(w), y / float(h), 0.5f, (x + y) % 2 ? 1.f : 0.5f});
  return t;
}

TEST(PictureCodec, APngComesBackPixelForPixelTheSameWayUp) {
  for (auto [w, h] : {std::pair{1, 1}, {5, 7}, {64, 3}}) {
    Texture2D original = Sample(w, h);
    std::string error;
    auto png = engine::EncodePng(original, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->substr(1, 3), "PNG");
    auto back = engine::DecodePicture(*png, "back", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name(), "back");
    ASSERT_EQ(back->width(), w);
    ASSERT_EQ(back->height(), h);
    EXPECT_EQ(back->pixels(), original.pixels()) << w << "x" << h;
  }
}

TEST(PictureCodec, BytesThatAreNoPictureGiveTheReasonAndNoTexture) {
  std::string png = *engine::EncodePng(Sample(4, 4));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "no bytes"},
      {"text", "<html>Not Found</html>", "not a picture"},
      {"cut short", png.substr(0, png.size() / 2), "not a picture"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::DecodePicture(c.bytes, "x", &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
