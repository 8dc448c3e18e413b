#pragma once
// Lights of the scene, read by the renderer in the render step (the first enabled directional
// light plus the ambient colour light everything). Main thread; nothing here fails.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light of the scene. The renderer lights with the first enabled directional light (its
// object's +z is the way the light travels) plus the ambient colour; other kinds are kept for
// the game's data but light nothing.
class Light : public Behaviour {
 public:
  Light() = default;
  Light(const Light& o)
      : Behaviour(o), type_(o.type_), color_(o.color_), intensity_(o.intensity_) {}
  std::string_view className() const override { return "Light"; }

  LightType type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float value) { intensity_ = value < 0 ? 0 : value; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::White();
  float intensity_ = 1;
};

// Scene-wide lighting settings of the running engine.
class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(Color c);
};

}  // namespace engine
