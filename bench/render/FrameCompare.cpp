// Compares two frames of the game (PNG files of one size), as the renderer's changes are
// checked against the build before them: how many pixels differ at all, how many by more than
// the tolerance in any channel, the largest difference and the mean one. With --diff FILE it
// writes a picture of where they differ (black where they agree, brighter the more they differ).
//
//   frame_compare BEFORE.png AFTER.png [--tolerance LEVELS] [--allowed PERCENT] [--diff FILE]
//
// Exit status: 0 when at most PERCENT of the pixels (default 0.1) differ by more than LEVELS
// (default 8 of 255) in a channel, 1 when more do, 2 when the files cannot be compared.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/PictureCodec.h"
#include "engine/image/PictureDiff.h"

namespace {

std::shared_ptr<engine::Texture2D> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "frame_compare: cannot read %s\n", path.c_str());
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto picture = engine::DecodePicture(bytes, path, &error);
  if (!picture) std::fprintf(stderr, "frame_compare: %s: %s\n", path.c_str(), error.c_str());
  return picture;
}

int Usage() {
  std::fprintf(stderr,
               "usage: frame_compare BEFORE.png AFTER.png [--tolerance LEVELS] "
               "[--allowed PERCENT] [--diff FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  int tolerance = 8;
  double allowed = 0.1;
  std::string diffPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--tolerance" || a == "--allowed" || a == "--diff") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--diff") {
        diffPath = v;
        continue;
      }
      char* end = nullptr;
      double number = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end || number < 0) return Usage();
      if (a == "--tolerance")
        tolerance = static_cast<int>(number);
      else
        allowed = number;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();
  auto before = Read(files[0]), after = Read(files[1]);
  if (!before || !after) return 2;
  if (before->width() != after->width() || before->height() != after->height()) {
    std::fprintf(stderr, "frame_compare: %dx%d beside %dx%d\n", before->width(), before->height(),
                 after->width(), after->height());
    return 2;
  }
  std::shared_ptr<engine::Texture2D> diff;
  const engine::PictureDifference d =
      engine::ComparePictures(*before, *after, tolerance, diffPath.empty() ? nullptr : &diff);
  const double share = d.percentBeyond();
  std::printf(
      "%s: %dx%d, %.3f %% of the pixels differ, %.3f %% by more than %d; largest difference %d, "
      "mean %.4f a channel\n",
      files[1].c_str(), before->width(), before->height(),
      100.0 * static_cast<double>(d.differing) / static_cast<double>(d.pixels), share, tolerance,
      d.largest, d.mean);
  if (!diffPath.empty()) {
    std::string error;
    auto png = engine::EncodePng(*diff, &error);
    std::ofstream out(diffPath, std::ios::binary);
    if (!png || !(out << *png)) {
      std::fprintf(stderr, "frame_compare: cannot write %s: %s\n", diffPath.c_str(), error.c_str());
      return 2;
    }
  }
  return share <= allowed ? 0 : 1;
}
