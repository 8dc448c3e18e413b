#pragma once
// The animation the shell's sliding panels share: a rectangle that grows along one direction from
// its shut size to its open size (and back) over AnimaTime seconds of game time, eased by a curve,
// one step at the end of each frame. An open request during a closing animation (or a close
// request during an opening one) stops the running animation and starts the other from its
// beginning.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

class SlidingPanel : public engine::Behaviour {
 public:
  enum class popDir { Horizontal = 0, Vertical = 1 };

  float initSize = 5;  // size along the pop direction when shut
  float popSize = 87.5f;
  float PanelWidth = 300, PanelHeight = 300;  // the fixed other dimension
  engine::Ref<engine::RectTransform> _rect;
  popDir _popOutDirection = popDir::Horizontal;
  bool _openPanel = false;
  engine::AnimationCurve OpenCurve;
  float AnimaTime = 1;
  bool PanelInOpenAnimal = false;
  bool PanelInCloseAnimal = false;

  bool PanelInAnimal() const { return PanelInOpenAnimal || PanelInCloseAnimal; }
  // (value, PanelHeight) for a horizontal panel, (PanelWidth, value) for a vertical one.
  void SetSize(float value);
  virtual void OpenPanel() = 0;
  virtual void ClosePanel() = 0;
  // Opens a shut panel and shuts an open one; ignored while an animation runs.
  void ChangePanelState();
  // A hidden panel's animation stops with it; the panel then takes requests again.
  void OnDisable() override;

 protected:
  SlidingPanel() = default;
  SlidingPanel(const SlidingPanel& o);

  // Start an animation unless the same one is already running.
  void RunOpening();
  void RunClosing();
  // Stop a running animation; its flag is cleared.
  void StopOpening();
  void StopClosing();
  // What a finished animation leaves besides the size and the open flag.
  virtual void Opened() {}
  virtual void Closed() {}

 private:
  engine::Routine Animate(bool opening);
  engine::RoutineHandle opening_, closing_;
};
