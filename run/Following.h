#pragma once
// Moves its object towards a target at a constant speed, halting inside a distance band.
#include "engine/core/GameObject.h"

class Following : public engine::Behaviour {
 public:
  static inline engine::Ref<Following> instance;
  engine::Ref<engine::Transform> _followTarget;
  float _followDiatance = 1;
  float _followSpeed = 1;
  float _otherValue = 2;
  bool isStart = false;
  bool _stop = false;
  bool _inPause = false;

  void Start() override { instance = this; }
  void Update() override;
  void Pause(bool _value) { _inPause = _value; }
};
