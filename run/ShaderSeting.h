#pragma once
// Bends the world: feeds the curved materials of the track a curve offset that drifts slowly
// between its limits, the curve distance and the fog colour, every frame.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"

class ShaderSeting : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> blocksMaterialList;
  float moveX = 20;     // 5..35
  float moveY = 9;      // 1..30
  float distance = 60;  // 1..100
  engine::Color fogColor{0.55f, 0.75f, 0.95f, 1};
  float xPos = 0, yPos = 0;
  bool ok = false, ok2 = false;
  float speedMove = 0;

  void Start() override;
  void Update() override;
};
