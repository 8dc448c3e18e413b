#pragma once
// The base of the blanket binders: when it starts, every button and toggle of the loaded scenes
// (active or not) gets a listener that makes one fixed ad call, whatever the control.
#include <string_view>

#include "engine/core/GameObject.h"

class BlanketAdBinder : public engine::Behaviour {
 public:
  // Editor-time defaults: zeroed transform, the object named after the binder.
  void EditorDefaults();
  void Start() override;

 protected:
  BlanketAdBinder() = default;
  BlanketAdBinder(const BlanketAdBinder&) = default;
  virtual std::string_view objectName() const = 0;
  virtual void (*adCall() const)() = 0;
};
