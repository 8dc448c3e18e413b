/*
 * Round-trips small generated textures through PNG, JPEG and WebP and checks that broken or
 * oversized input is refused with a reason. One generator makes pixels for the lossless formats,
 * where the bytes must match exactly; the other makes smooth ones for JPEG, where a small
 * difference is allowed. The encoded bytes go through the header reader, the decoder or both, and
 * the result is compared with the source texture. A refusal is checked as a null texture together
 * with the text left in the error string.
 */
#include "engine/image/PictureCodec.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using engine::Color;
using engine::PictureFormat;
using engine::Texture2D;

// Every pixel different, an odd width (rows that are no multiple of 4 pixels) and more rows
// than columns, so a flipped, transposed or mis-strided copy shows.
Texture2D Sample(int w, int h) {
  Texture2D t("sample", w, h);
  // Alpha alternates between 1 and 0.5 and never reaches 0: libwebp's simple lossless encoder may
  // change the colour of fully transparent pixels, which would break the exact comparison.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, Color{x / float(w), y / float(h), 0.5f, (x + y) % 2 ? 1.f : 0.5f});
  return t;
}

// Red at the bottom, blue at the top, in smooth steps a JPEG keeps.
Texture2D Photo(int w, int h) {
  Texture2D t("photo", w, h);
  // With h = 50, row 0 has red 1 and blue 0, and row 49 has red 0.02 and blue 0.98. Alpha stays 1
  // because JPEG stores none.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color{1 - y / float(h), 0.3f, y / float(h), 1});
  return t;
}

// A failed ASSERT in here leaves only this helper; the calling test goes on.
void ExpectHeader(const std::string& bytes, PictureFormat format, int width, int height) {
  std::string error;
  auto header = engine::ReadPictureHeader(bytes, &error);
  ASSERT_TRUE(header) << error;
  EXPECT_EQ(header->format, format);
  EXPECT_EQ(header->width, width);
  EXPECT_EQ(header->height, height);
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
    // The sides are compared before the pixels, since a 7 x 5 picture has as many bytes as a 5 x 7
    // one.
    ASSERT_EQ(back->width(), w);
    ASSERT_EQ(back->height(), h);
    EXPECT_EQ(back->pixels(), original.pixels()) << w << "x" << h;
  }
}

TEST(PictureCodec, AJpegComesBackCloseToItsColoursTheSameWayUp) {
  const Texture2D original = Photo(37, 50);
  for (bool progressive : {false, true}) {
    auto jpeg = engine::EncodeJpeg(original, 95, progressive);
    ASSERT_TRUE(jpeg);
    ExpectHeader(*jpeg, PictureFormat::Jpeg, 37, 50);
    std::string error;
    auto back = engine::DecodePicture(*jpeg, "back", &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 50);
    int worst = 0;
    // The size checks above keep i inside the original's pixels as well.
    for (size_t i = 0; i < back->pixels().size(); ++i)
      worst = std::max(worst, std::abs(int(back->pixels()[i]) - int(original.pixels()[i])));
    EXPECT_LE(worst, 12) << "progressive " << progressive;
  }
}

// The texture as a lossless WebP file (libwebp reads rows top to bottom).
std::string WebP(const Texture2D& t) {
  std::vector<uint8_t> topDown(t.pixels().size());
  const size_t row = static_cast<size_t>(t.width()) * 4;
  // Row y lands in row height - 1 - y: of 7 rows, row 0 becomes row 6.
  for (int y = 0; y < t.height(); ++y)
    std::copy_n(t.pixels().data() + static_cast<size_t>(y) * row, row,
                topDown.data() + static_cast<size_t>(t.height() - 1 - y) * row);
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(topDown.data(), t.width(), t.height(), int(row), &out);
  // The bytes are copied out first, because the buffer belongs to libwebp and goes with WebPFree.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

TEST(PictureCodec, ALosslessWebPComesBackPixelForPixelTheSameWayUp) {
  const Texture2D original = Sample(5, 7);
  const std::string webp = WebP(original);
  ExpectHeader(webp, PictureFormat::WebP, 5, 7);
  std::string error;
  auto back = engine::DecodePicture(webp, "back", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels(), original.pixels());
  // The width of 5 fits the limit of 6 but the height of 7 does not: one side too long is enough.
  EXPECT_EQ(engine::DecodePicture(webp, "small", &error, 6), nullptr);
  EXPECT_EQ(error, "the picture is 5 x 7 pixels, larger than the 6 a side taken");
  EXPECT_EQ(engine::DecodePicture(webp.substr(0, webp.size() - 10), "cut", &error), nullptr);
  EXPECT_NE(error.find("not a readable WebP"), std::string::npos) << error;
}

TEST(PictureCodec, TheHeaderTellsTheSizeOfAPictureFarLargerThanItsFile) {
  // 40,000 x 40,000 one-bit pixels: 200 MB of rows in a file of a few hundred kB.
  auto huge = engine::EncodeBlankPng(40000, 40000, 1);
  ASSERT_TRUE(huge);
  EXPECT_LT(huge->size(), 1u << 20);
  ExpectHeader(*huge, PictureFormat::Png, 40000, 40000);
  std::string error;
  EXPECT_EQ(engine::DecodePicture(*huge, "huge", &error), nullptr);
  EXPECT_EQ(error, "the picture is 40000 x 40000 pixels, larger than the 16384 a side taken");

  // Within the limit the blank picture decodes: black and opaque.
  auto small = engine::DecodePicture(*engine::EncodeBlankPng(300, 2, 1), "small", &error, 300);
  ASSERT_TRUE(small) << error;
  // A row of 300 one-bit pixels fills 37.5 bytes, so pixel 299 sits in the half-used last byte.
  // The width equals the limit of 300, which still passes.
  EXPECT_EQ(small->GetPixel(299, 1), (Color{0, 0, 0, 1}));
}

TEST(PictureCodec, BytesThatAreNoPictureOrNotAllOfOneGiveTheReasonAndNoTexture) {
  const std::string png = *engine::EncodePng(Sample(40, 40));
  const std::string jpeg = *engine::EncodeJpeg(Photo(40, 40));
  // Each header claims the other format.
  std::string pngAsJpeg = png, jpegAsPng = jpeg;
  // Only the leading signature bytes change, so the decoder chosen by them meets a body it cannot
  // read.
  pngAsJpeg.replace(0, 3, "\xFF\xD8\xFF");
  jpegAsPng.replace(0, 8, png.substr(0, 8));
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide;
    const char* reason;
  } cases[] = {
      {"empty", "", 100, "no bytes"},
      {"text", "<html>Not Found</html>", 100, "not a picture"},
      {"a PNG cut short", png.substr(0, png.size() / 2), 100, "not a readable PNG"},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), 100, "not a readable JPEG"},
      {"a PNG that says it is a JPEG", pngAsJpeg, 100, "not a readable JPEG"},
      {"a JPEG that says it is a PNG", jpegAsPng, 100, "not a readable PNG"},
      {"a PNG over the limit", png, 39, "40 x 40 pixels, larger than the 39 a side"},
      {"a JPEG over the limit", jpeg, 39, "40 x 40 pixels, larger than the 39 a side"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::DecodePicture(c.bytes, "x", &error, c.maxSide), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
