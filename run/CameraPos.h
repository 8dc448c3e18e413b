#pragma once
// The run camera: follows the player from behind and above, eases sideways with lane
// changes, tilts down, caps the frame rate and pulls its near plane in when the player dies.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

class CameraPos : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Vector3 startPos{0, 2.6f, -5};
  float angle = 20;
  engine::Vector3 posCamera{0, 0, 0};
  engine::Vector3 angleCam{0, 0, 0};
  int FPSLimit = 60;
  engine::Ref<engine::Camera> cam;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
};
