#pragma once
// The base of the controls a person presses: interactable or not, with a target graphic; pointer
// calls come from the event system after input. Main thread; a non-interactable control swallows
// the press and does nothing.
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// The base of controls a person presses. Being a pointer handler, a selectable stops the
// bubbling of a press: a non-interactable button swallows the click instead of passing it on
// to a button behind it.
class Selectable : public Behaviour {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool IsInteractable() const { return interactable_; }
  // Active in the hierarchy and enabled: only then does the control react.
  bool IsActive() const { return isActiveAndEnabled(); }
  // The graphic that shows the control; the graphic on the same object when none is set.
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
  bool isPointerDown() const { return pointerDown_; }
  // While the control cannot be used, it and what it holds (its caption) are drawn tinted by
  // this colour, dimmed by default, so a locked button does not look like a live one. White:
  // no such look (a bar that only shows a value).
  static constexpr Color kDimmed{0.5f, 0.5f, 0.5f, 0.75f};
  Color disabledColor() const { return disabledColor_; }
  void SetDisabledColor(Color c) { disabledColor_ = c; }

  void Awake() override;
  void OnDisable() override;
  // Overrides must call these: they keep the selection and the pressed state.
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  // The event system selected this control, or moved the selection elsewhere.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  Selectable() = default;
  Selectable(const Selectable& other)
      : Behaviour(other),
        interactable_(other.interactable_),
        targetGraphic_(other.targetGraphic_),
        disabledColor_(other.disabledColor_) {}

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pointerDown_ = false;
  Color disabledColor_ = kDimmed;
};

}  // namespace engine
