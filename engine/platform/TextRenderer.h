#pragma once
// Text layout and glyphs (SDL_ttf) for the window's UI renderer, in the render step on the main
// thread. Starting without a font that has the game's Chinese glyphs throws; an atlas that fills up
// is emptied and built again.
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/platform/FontLocator.h"
#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::platform {

// Lays texts out in their rectangles and turns them into glyph quads over a shared atlas
// texture. Glyphs are drawn once per font, style and pixel size (SDL_ttf) and kept in the
// atlas; a text is laid out again only when its caller sees it changed.
class TextRenderer {
 public:
  // Finds the default font at once: the game's texts are Chinese, so starting without a font
  // that has the glyphs is an error (std::runtime_error), not a blank screen later.
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Appends the text's glyph quads (screen pixels, atlas coordinates, the layout's colour).
  void Build(const std::string& utf8, const Font* font, const Text::Layout& layout, UIMesh& out);

  GLuint atlas() const { return atlas_; }
  // Moves on whenever the atlas was emptied to make room: quads built before point at glyphs
  // that are gone and must be built again.
  uint64_t generation() const { return generation_; }

  // What Build draws for a text: the box around its glyphs (screen pixels; empty when it draws
  // none) and how many of its lines it shows, of how many it has.
  struct Extent {
    ui::Rect box;
    size_t lines = 0, shown = 0;
  };
  Extent Measure(const std::string& utf8, const Font* font, const Text::Layout& layout);

  // Width in pixels of one line of text at the font's pixel size (no wrapping).
  float MeasureLine(const std::string& utf8, const Font* font, FontStyle style, float pixelSize);

 private:
  struct Glyph {
    bool fromFallback = false;  // drawn from the whole family: the subset lacks it
    int advance = 0;
    int minX = 0;
    bool blank = false;  // nothing to draw (spaces, controls)
    bool placed = false;
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas
    int offsetX = 0, offsetY = 0;    // of the inked part from the glyph cell's upper left
  };
  struct Face {
    std::string family;
    FontStyle style = FontStyle::Normal;
    int pixelSize = 0;
    TTF_Font* font = nullptr;
    bool subset = false;
    // The whole family, opened when the subset first lacks a glyph (text typed by a player).
    TTF_Font* fallback = nullptr;
    bool fallbackTried = false;
    int ascent = 0, descent = 0;
    // Pooled: a text shown for the first time in play brings glyphs the face has not met.
    std::unordered_map<uint32_t, Glyph, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       PoolAllocator<std::pair<const uint32_t, Glyph>>>
        glyphs;
  };
  struct Line {
    size_t begin = 0, end = 0;  // in codepoints_
    float width = 0;
  };

  Face& FaceFor(const Font* font, FontStyle style, float pixelSize);
  const FontFile& FileFor(const std::string& family, bool bold);
  Glyph& GlyphFor(Face& face, uint32_t codepoint);
  // The font the glyph is drawn from: the face's own, or the whole family's where a subset lacks
  // it.
  TTF_Font* SourceOf(Face& face, uint32_t codepoint);
  // False when the atlas is full.
  bool Place(Face& face, uint32_t codepoint, Glyph& glyph);
  void ClearAtlas();
  void Decode(const std::string& utf8);
  void BreakLines(Face& face, float maxWidth, bool wrap);
  // How many of the broken lines the layout shows (a truncating one only those that fit whole).
  size_t ShownLines(const Face& face, const Text::Layout& layout) const;

  std::map<std::pair<std::string, bool>, FontFile> files_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<uint32_t> codepoints_;
  std::vector<Line> lines_;
  UIMesh measured_;
  GLuint atlas_ = 0, atlasFramebuffer_ = 0;
  int atlasSize_ = 2048;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 1;
};

}  // namespace engine::platform
