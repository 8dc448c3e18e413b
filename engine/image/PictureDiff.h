#pragma once
// How far one picture differs from another of the same size, as a renderer's change is checked
// against the picture it drew before: per pixel the largest difference of its colour channels
// (alpha aside).
#include <memory>

#include "engine/render/Assets.h"

namespace engine {

struct PictureDifference {
  long long pixels = 0;     // compared
  long long differing = 0;  // pixels that differ at all
  long long beyond = 0;     // pixels that differ by more than the tolerance in a channel
  int largest = 0;          // the largest difference of a channel, 0..255
  double mean = 0;          // the mean difference of a channel
  // Of the pixels, the share that differs by more than the tolerance, in per cent.
  double percentBeyond() const {
    return pixels ? 100.0 * static_cast<double>(beyond) / static_cast<double>(pixels) : 0;
  }
};

// Compares two pictures of one size (RGBA, as Texture2D holds them). With `map`, also makes a
// picture of where they differ: black where they agree, brighter the more they differ. Pictures
// of different sizes compare as wholly different (every pixel beyond, largest 255).
PictureDifference ComparePictures(const Texture2D& a, const Texture2D& b, int tolerance,
                                  std::shared_ptr<Texture2D>* map = nullptr);

}  // namespace engine
