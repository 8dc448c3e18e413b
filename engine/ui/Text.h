#pragma once
// Texts: the characters, font, size, colour, alignment, wrapping and outline of a UI label; laid
// out and drawn by the renderer in the render step (headless runs never draw them). Main thread;
// nothing here fails.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Assets.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Where an anchor gathers the lines in the rectangle, as fractions: (0, 1) is the upper left,
// (0.5, 0.5) the middle, (1, 0) the lower right.
Vector2 AnchorFraction(TextAnchor anchor);

// A label. Glyphs are shaped by the renderer's font backend; this keeps what it needs.
class Text : public Graphic {
 public:
  Text() : font_(Font::Default()) { SetColor({50.f / 255, 50.f / 255, 50.f / 255, 1}); }
  Text(const Text&) = default;

  const std::string& text() const { return text_; }  // UTF-8
  void SetText(std::string text) { text_ = std::move(text); }
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = std::max(0, size); }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style) { fontStyle_ = style; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor) { alignment_ = anchor; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
  // Markup is not interpreted: with or without this, tags are drawn as written.
  bool supportRichText() const { return supportRichText_; }
  void SetSupportRichText(bool value) { supportRichText_ = value; }

  // What the renderer lays the glyphs out with, in screen pixels.
  struct Layout {
    ui::Rect rect;
    float pixelSize;    // font size in pixels
    float lineAdvance;  // pixelSize * lineSpacing
    Vector2 anchor;     // AnchorFraction(alignment)
    bool wrap;          // break lines at the rectangle's width
    bool truncate;      // drop lines that do not fit the rectangle's height
    FontStyle style;
    Color color;
  };
  Layout LayoutIn(const ui::RectPlacement& placement) const;

 private:
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool supportRichText_ = false;
};

}  // namespace engine
