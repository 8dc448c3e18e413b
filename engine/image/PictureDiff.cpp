/*
 * Walks both pixel buffers once in step: each pixel's largest channel difference feeds the counts
 * and the map, while the mean sums every colour channel's own.
 */
#include "engine/image/PictureDiff.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

PictureDifference ComparePictures(const Texture2D& a, const Texture2D& b, int tolerance,
                                  std::shared_ptr<Texture2D>* map) {
  PictureDifference out;
  out.pixels = static_cast<long long>(a.width()) * a.height();
  if (a.width() != b.width() || a.height() != b.height()) {
    // The count is that of a, whatever the size of b, and *map is left as the caller had it.
    out.differing = out.beyond = out.pixels;
    out.largest = 255;
    out.mean = 255;
    return out;
  }
  const std::vector<uint8_t>& pa = a.pixels();
  const std::vector<uint8_t>& pb = b.pixels();
  uint8_t* shades = nullptr;
  if (map) {
    *map = std::make_shared<Texture2D>("difference", a.width(), a.height());
    shades = (*map)->MutablePixels().data();
  }
  double sum = 0;
  const auto pixels = static_cast<size_t>(out.pixels);
  for (size_t p = 0; p < pixels; ++p) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) {
      int delta = std::abs(static_cast<int>(pa[p * 4 + c]) - static_cast<int>(pb[p * 4 + c]));
      most = std::max(most, delta);
      sum += delta;
    }
    out.differing += most > 0;
    // A difference equal to the tolerance still passes.
    out.beyond += most > tolerance;
    out.largest = std::max(out.largest, most);
    if (shades) {
      // Eightfold, so that slight differences show: 3 gives 24, and 32 or more gives full white.
      shades[p * 4] = shades[p * 4 + 1] = shades[p * 4 + 2] =
          static_cast<uint8_t>(std::min(255, most * 8));
      shades[p * 4 + 3] = 255;
    }
  }
  // Three channels a pixel; an empty picture has mean 0 instead of dividing by zero.
  out.mean = pixels ? sum / static_cast<double>(pixels * 3) : 0;
  return out;
}

}  // namespace engine
