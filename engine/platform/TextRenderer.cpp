/*
 * Lays out UTF-8 text and turns it into textured quads, with glyph images kept in one shared atlas
 * texture. Build drives the work: FaceFor opens the font at the wanted size, Decode fills
 * codepoints_, BreakLines fills lines_, and Place draws a glyph into the atlas when it is first
 * needed. Measure runs the same path into a scratch mesh. codepoints_ and lines_ are shared
 * scratch, valid until the next call that refills them. When the atlas fills up, ClearAtlas
 * empties it and raises generation_, after which meshes built earlier must be built again. A
 * current GL context is needed from construction to destruction.
 */
#include "engine/platform/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::platform {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph, so filtering never bleeds

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Scripts written without spaces: a line may break before or after any of their characters.
bool IsIdeographic(uint32_t c) {
  // Besides Chinese characters the ranges take in kana, Hangul syllables and the fullwidth forms.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool ClosesLine(uint32_t c) {
  // BreakLines offers no break before these, so a closing mark moves to the next line together
  // with the character before it.
  switch (c) {
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
    case ']':
    case '}':
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
      return true;
    default:
      return false;
  }
}

// Only the slant is left to SDL_ttf. Bold comes from a font file of its own, picked through
// IsBold, so asking for it here would thicken the glyphs twice.
int StyleFlags(FontStyle style) {
  return style == FontStyle::Italic || style == FontStyle::BoldAndItalic ? TTF_STYLE_ITALIC
                                                                         : TTF_STYLE_NORMAL;
}
bool IsBold(FontStyle style) {
  return style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
}

}  // namespace

TextRenderer::TextRenderer() {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  try {
    // Looks the default family up right away, so a machine without it fails at construction and
    // not at the first text.
    FileFor(Font::Default()->family, false);
  } catch (...) {
    // The destructor does not run when a constructor throws, so SDL_ttf is shut down here.
    TTF_Quit();
    throw;
  }
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Reserves storage with undefined contents; ClearAtlas below gives it its first defined pixels.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasSize_, atlasSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &atlasFramebuffer_);
  ClearAtlas();
}

TextRenderer::~TextRenderer() {
  for (auto& face : faces_) {
    if (face->font) TTF_CloseFont(face->font);
    if (face->fallback) TTF_CloseFont(face->fallback);
  }
  glDeleteFramebuffers(1, &atlasFramebuffer_);
  glDeleteTextures(1, &atlas_);
  TTF_Quit();
}

// Empties the atlas by rendering a clear into it, which needs no pixel buffer. Glyphs keep their
// metrics and lose only their place, so Build draws them in again when next used. It can run in
// the middle of Build, hence the care to restore the framebuffer binding and the scissor test.
void TextRenderer::ClearAtlas() {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas_, 0);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // An active scissor rectangle would limit glClear to a part of the atlas.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(1, 1, 1, 0);  // white, so edge texels blend towards the glyph colour
  glClear(GL_COLOR_BUFFER_BIT);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  for (auto& face : faces_)
    for (auto& [cp, glyph] : face->glyphs) glyph.placed = false;
  ++generation_;
}

// Looks for the game's own cut first and the system's fonts second, and remembers the answer. When
// LocateFont throws, nothing is stored and the exception reaches the caller.
const FontFile& TextRenderer::FileFor(const std::string& family, bool bold) {
  auto key = std::make_pair(family, bold);
  auto it = files_.find(key);
  if (it != files_.end()) return it->second;
  if (std::optional<FontFile> shipped = FindShippedFont(family, bold))
    return files_.emplace(key, *shipped).first->second;
  return files_.emplace(key, LocateFont(family, bold)).first->second;
}

// Finds or opens the face for a family, style and whole pixel size; a null font means the default
// one. Sizes are rounded, so 17.6 and 18.2 share the face of 18. Faces are held by pointer, so a
// returned reference survives the opening of further ones. Throws when the font file cannot be
// opened, and then adds no face.
TextRenderer::Face& TextRenderer::FaceFor(const Font* font, FontStyle style, float pixelSize) {
  const std::string& family = font ? font->family : Font::Default()->family;
  int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 1024);
  for (auto& face : faces_)
    if (face->pixelSize == size && face->style == style && face->family == family) return *face;

  auto face = std::make_unique<Face>();
  face->family = family;
  face->style = style;
  face->pixelSize = size;
  const FontFile* file = nullptr;
  try {
    file = &FileFor(family, IsBold(style));
  } catch (const std::exception& e) {
    Log::Error(std::string(e.what()) + "; drawing with \"" + Font::Default()->family + "\"");
    file = &FileFor(Font::Default()->family, IsBold(style));
    // Files the default font under the missing family's name, so other sizes of it neither search
    // nor log the error again.
    files_.emplace(std::make_pair(family, IsBold(style)), *file);
  }
  face->font = TTF_OpenFontIndex(file->path.c_str(), size, file->index);
  face->subset = file->subset;
  if (!face->font)
    throw std::runtime_error("cannot open font file " + file->path + ": " + TTF_GetError());
  TTF_SetFontStyle(face->font, StyleFlags(style));
  TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
  face->ascent = TTF_FontAscent(face->font);
  face->descent = TTF_FontDescent(face->font);
  face->glyphs.reserve(2048);  // the game's texts in one size, without a rehash in play
  faces_.push_back(std::move(face));
  return *faces_.back();
}

// Picks the font that draws a character. A face from a complete file answers for itself; a subset
// face turns to the full family only for characters it lacks, and keeps them when that family
// lacks them too.
TTF_Font* TextRenderer::SourceOf(Face& face, uint32_t codepoint) {
  if (!face.subset || TTF_GlyphIsProvided32(face.font, codepoint)) return face.font;
  if (!face.fallbackTried) {
    // Set before the attempt, so a failure also counts and the search is not repeated for each
    // missing character.
    face.fallbackTried = true;
    try {
      const FontFile whole = LocateFont(face.family, IsBold(face.style));
      face.fallback = TTF_OpenFontIndex(whole.path.c_str(), face.pixelSize, whole.index);
      if (face.fallback) {
        TTF_SetFontStyle(face.fallback, StyleFlags(face.style));
        TTF_SetFontHinting(face.fallback, TTF_HINTING_LIGHT);
      }
    } catch (const std::exception& e) {
      Log::Warning(std::string(e.what()) + ": characters beyond the game's font are left blank");
    }
  }
  return face.fallback && TTF_GlyphIsProvided32(face.fallback, codepoint) ? face.fallback
                                                                          : face.font;
}

// Returns a character's metrics, asking SDL_ttf once per face and character. Nothing is drawn
// here, so lines can be measured and broken without using atlas space; that is left to Place.
TextRenderer::Glyph& TextRenderer::GlyphFor(Face& face, uint32_t codepoint) {
  auto [it, added] = face.glyphs.try_emplace(codepoint);
  Glyph& g = it->second;
  if (added) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_Font* source =
        codepoint < 0x20 || codepoint == 0x7F ? face.font : SourceOf(face, codepoint);
    g.fromFallback = source != face.font;
    // Control characters have no image. The tab still moves the pen, by four spaces, through the
    // case further down.
    if (codepoint < 0x20 || codepoint == 0x7F) {
      g.blank = true;
    } else if (TTF_GlyphMetrics32(source, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      g.advance = advance;
      // A glyph reaching 2 pixels left of the pen keeps -2, and Build shifts its quad by that. A
      // gap on the right side of the pen is part of the rendered image instead, where Place finds
      // it as offsetX.
      g.minX = std::min(0, minx);
      g.blank = IsSpace(codepoint) || maxx <= minx;
    } else {
      g.blank = true;
    }
    if (codepoint == '\t') {
      int space = 0;
      TTF_GlyphMetrics32(face.font, ' ', nullptr, nullptr, nullptr, nullptr, &space);
      g.advance = space * 4;
    }
  }
  return g;
}

// Draws a glyph and packs it into the atlas in rows, left to right. False means there was no room;
// a glyph that cannot be rendered or has no ink is marked blank and returns true, so it is not
// tried again.
bool TextRenderer::Place(Face& face, uint32_t codepoint, Glyph& g) {
  // Drawn in white because the colour comes from the vertices, which lets one image serve texts of
  // any colour.
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(g.fromFallback ? face.fallback : face.font,
                                                    codepoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) {
    g.blank = true;
    return true;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) {
    g.blank = true;
    return true;
  }
  // Only the inked part goes into the atlas: the cell around a glyph is mostly empty, and
  // drawing it would blend every empty pixel of every glyph (and of each outline copy).
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  // The bounds start inside out, so a right edge still at -1 after the scan means no pixel had any
  // alpha.
  int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch) +
                 static_cast<size_t>(x) * 4 + 3]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) {
    SDL_FreeSurface(rgba);
    g.blank = true;
    return true;
  }
  int w = right - left + 1, h = bottom - top + 1;
  g.offsetX = left;
  g.offsetY = top;
  // A row is as tall as its tallest glyph, and the next one starts below that plus the padding.
  if (shelfX_ + w + kPadding > atlasSize_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > atlasSize_ || w + kPadding > atlasSize_) {
    SDL_FreeSurface(rgba);
    return false;
  }
  // A glyph 20 wide in an empty row takes columns 1 to 20 and moves shelfX_ to 21; the next starts
  // at 22, leaving column 21 empty between them.
  g.x = shelfX_ + kPadding;
  g.y = shelfY_ + kPadding;
  g.w = w;
  g.h = h;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Makes GL step by whole surface rows while reading only the inked rectangle. It is global
  // state, so it goes back to 0 for other uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                  pixels + static_cast<size_t>(top) * static_cast<size_t>(rgba->pitch) +
                      static_cast<size_t>(left) * 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  SDL_FreeSurface(rgba);
  g.placed = true;
  return true;
}

// Turns UTF-8 into code points. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. A byte that starts no
// sequence, or one cut off by the end of the string, gives U+FFFD and moves on by a single byte.
void TextRenderer::Decode(const std::string& s) {
  codepoints_.clear();
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    // Dropping carriage returns makes CR LF break a line just as LF does.
    if (cp != '\r') codepoints_.push_back(cp);
    i += len;
  }
}

// Fills lines_ greedily with half-open ranges of codepoints_ and their widths. There is at least
// one line, even for no characters, and a newline at the very end yields an empty last line.
void TextRenderer::BreakLines(Face& face, float maxWidth, bool wrap) {
  lines_.clear();
  Line line;
  size_t breakAt = 0;  // where the current line may end (0: nowhere yet)
  float widthAtBreak = 0;
  // Closes the current line and starts the next where it ended, with width 0; the caller adds
  // whatever width was already carried over.
  auto finish = [&](size_t end, float width) {
    line.end = end;
    line.width = width;
    lines_.push_back(line);
    line = Line{end, end, 0};
    breakAt = 0;
  };
  for (size_t i = 0; i < codepoints_.size(); ++i) {
    uint32_t c = codepoints_[i];
    if (c == '\n') {
      finish(i, line.width);
      // The newline itself belongs to neither line.
      line.begin = line.end = i + 1;
      continue;
    }
    float advance = static_cast<float>(GlyphFor(face, c).advance);
    // The first test also guarantees that the character before lies in the same line, so looking
    // at i - 1 is valid.
    bool mayBreakBefore =
        i > line.begin && !ClosesLine(c) &&
        (IsIdeographic(c) || IsIdeographic(codepoints_[i - 1]) || IsSpace(codepoints_[i - 1]));
    if (mayBreakBefore) {
      breakAt = i;
      widthAtBreak = line.width;
    }
    // Spaces may hang over the edge, as they are trimmed below. A line takes at least one
    // character however narrow the box is. The half pixel absorbs rounding in the width.
    if (wrap && !IsSpace(c) && line.width + advance > maxWidth + 0.5f && i > line.begin) {
      // With characters 10 wide and a limit of 40, "ab cd" overflows at d: the line ends before c
      // with width 30, and the 10 of c is carried over. A word without a break point is cut where
      // it overflows.
      size_t end = breakAt > line.begin ? breakAt : i;
      float width = breakAt > line.begin ? widthAtBreak : line.width;
      float carried = line.width - width;
      finish(end, width);
      line.width = carried;
      // Spaces where the line broke are not drawn at the start of the next one.
      while (line.begin < i && IsSpace(codepoints_[line.begin])) {
        line.width -= static_cast<float>(GlyphFor(face, codepoints_[line.begin]).advance);
        ++line.begin;
      }
    }
    line.width += advance;
  }
  finish(codepoints_.size(), line.width);
  // Trailing spaces do not count for alignment.
  for (Line& l : lines_)
    while (l.end > l.begin && IsSpace(codepoints_[l.end - 1])) {
      l.width -= static_cast<float>(GlyphFor(face, codepoints_[l.end - 1]).advance);
      --l.end;
    }
}

// Lines are lineAdvance apart, but the last needs only the font size. With size 20, advance 24 and
// height 70, the third line ends at 68 and fits, while a fourth would need 92.
size_t TextRenderer::ShownLines(const Face& face, const Text::Layout& layout) const {
  if (!layout.truncate) return lines_.size();
  // A line is shown only when it fits whole.
  const float size = static_cast<float>(face.pixelSize);
  size_t fits = 0;
  while (fits < lines_.size() &&
         static_cast<float>(fits) * layout.lineAdvance + size <= layout.rect.height + 0.5f)
    ++fits;
  return fits;
}

// Measures by building the text, so the box encloses the quads as drawn, not the advances. It can
// therefore fill or clear the atlas just as Build does.
TextRenderer::Extent TextRenderer::Measure(const std::string& utf8, const Font* font,
                                           const Text::Layout& layout) {
  Extent extent;
  if (utf8.empty() || layout.pixelSize < 0.5f) return extent;
  Text::Layout opaque = layout;
  opaque.color.a = 1;  // a faded-out text takes the same room
  measured_.vertices.clear();
  measured_.indices.clear();
  Build(utf8, font, opaque, measured_);
  // Read straight after Build, which leaves its lines in lines_.
  extent.lines = lines_.size();
  extent.shown = ShownLines(FaceFor(font, layout.style, layout.pixelSize), layout);
  // A text of nothing but spaces has lines but no box.
  if (measured_.vertices.empty()) return extent;
  Vector2 lo = measured_.vertices.front().position, hi = lo;
  for (const UIVertex& v : measured_.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
  }
  extent.box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return extent;
}

// Adds up the advances as one unbroken line. Trailing spaces count here, unlike in the widths of
// BreakLines.
float TextRenderer::MeasureLine(const std::string& utf8, const Font* font, FontStyle style,
                                float pixelSize) {
  Face& face = FaceFor(font, style, pixelSize);
  Decode(utf8);
  float width = 0;
  for (uint32_t c : codepoints_) width += static_cast<float>(GlyphFor(face, c).advance);
  return width;
}

// Appends the text's quads to out, in a space where y grows upwards. Layout works with whole pixel
// sizes from the face, not the requested size.
void TextRenderer::Build(const std::string& utf8, const Font* font, const Text::Layout& layout,
                         UIMesh& out) {
  if (utf8.empty() || layout.pixelSize < 0.5f || layout.color.a <= 0) return;
  Face& face = FaceFor(font, layout.style, layout.pixelSize);
  Decode(utf8);
  BreakLines(face, layout.rect.width, layout.wrap);

  const float size = static_cast<float>(face.pixelSize);
  const float advance = layout.lineAdvance;
  const size_t count = ShownLines(face, layout);
  if (count == 0) return;
  // The mesh may already hold other texts; starting over cuts it back to here and keeps those.
  const size_t firstVertex = out.vertices.size(), firstIndex = out.indices.size();
  float blockHeight = static_cast<float>(count - 1) * advance + size;
  // anchor.y runs from 0 at the bottom to 1 at the top. A block 68 high in a box of 100 from y =
  // 0, anchored at 0.5, has its top at 84 and leaves 16 on both sides.
  float top = layout.rect.y + layout.rect.height -
              (layout.rect.height - blockHeight) * (1 - layout.anchor.y);
  // Centres the em box of each line between the font's ascent and descent.
  float baselineBelowTop = (size + static_cast<float>(face.ascent + face.descent)) * 0.5f;
  const float inv = 1.f / static_cast<float>(atlasSize_);

  for (size_t li = 0; li < count; ++li) {
    const Line& line = lines_[li];
    // Whole pixels keep the glyph images sharp, as they are drawn at their own size. With top 84,
    // size 20, ascent 19 and descent -5, the first baseline is 17 lower, at 67.
    float baseline = std::round(top - static_cast<float>(li) * advance - baselineBelowTop);
    float pen = std::round(layout.rect.x + (layout.rect.width - line.width) * layout.anchor.x);
    for (size_t i = line.begin; i < line.end; ++i) {
      uint32_t c = codepoints_[i];
      Glyph* g = &GlyphFor(face, c);
      if (!g->blank && !g->placed && !Place(face, c, *g)) {
        if (shelfX_ == 0 && shelfY_ == 0) {
          g->blank = true;  // larger than the whole atlas
        } else {
          // The atlas is full: start it again. Quads already made for other texts are stale,
          // which their owners learn from generation().
          ClearAtlas();
          out.vertices.resize(firstVertex);
          out.indices.resize(firstIndex);
          Build(utf8, font, layout, out);
          return;
        }
      }
      if (!g->blank) {
        float x0 = pen + static_cast<float>(g->minX + g->offsetX);
        // The rendered image starts at the ascent, so with ascent 19 and 5 empty rows trimmed off,
        // the ink begins 14 above the baseline.
        float yTop = baseline + static_cast<float>(face.ascent - g->offsetY);
        float x1 = x0 + static_cast<float>(g->w), yBottom = yTop - static_cast<float>(g->h);
        float u0 = static_cast<float>(g->x) * inv, u1 = static_cast<float>(g->x + g->w) * inv;
        float v0 = static_cast<float>(g->y) * inv, v1 = static_cast<float>(g->y + g->h) * inv;
        // The image's top row was uploaded first, so the upper corners take v0, the smaller
        // coordinate.
        out.AddQuad({{x0, yBottom}, {u0, v1}, layout.color},
                    {{x1, yBottom}, {u1, v1}, layout.color}, {{x1, yTop}, {u1, v0}, layout.color},
                    {{x0, yTop}, {u0, v0}, layout.color});
      }
      // Blank glyphs move the pen as well, which is how spaces and tabs get their room.
      pen += static_cast<float>(g->advance);
    }
  }
}

}  // namespace engine::platform
