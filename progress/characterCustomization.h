#pragma once
// Dresses a runner as the player chose in the shop: character, helmet, knife and the golden
// accessories worn.
#include "engine/core/GameObject.h"
#include "progress/Outfit.h"

class characterCustomization : public engine::Behaviour, public Outfit {
 public:
  void Start() override;
  void Update() override;
  void Customize();
  LANERUNNER_OPERATIONS(characterCustomization, Customize)
};
