#pragma once
// The scale of a root canvas: fixed, or following the screen so a layout made for the reference
// resolution fits every phone. Worked out when the layout is asked for; main thread. A factor or
// reference resolution of zero or less is raised to a small positive one.
#include "engine/core/GameObject.h"

namespace engine {

// Decides the scale factor of the root canvas on its object: a fixed factor, or one that
// follows the screen size so a layout authored at referenceResolution fits every phone.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of the width and height ratios, by matchWidthOrHeight
    Expand,              // the smaller ratio: the whole reference area stays on screen
    Shrink,              // the larger ratio: the reference area covers the screen
  };

  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  ScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
  // Used by ConstantPixelSize.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float value);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 value);
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
  // 0 matches the width, 1 the height; values between blend the two logarithmically, so
  // 0.5 gives the geometric mean of the two ratios.
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float value);

  float ScaleFactorFor(Vector2 screenSize) const;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
};

}  // namespace engine
