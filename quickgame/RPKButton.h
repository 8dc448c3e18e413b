#pragma once
// A clickable object whose actions are chosen with the scene: a click runs them in order. A press
// that moves beyond the event system's drag threshold is a swipe, not a click: a swipe over an
// ad must never open the advertiser.
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIEvent.h"

class RPKButton : public engine::Behaviour, public engine::DragHandler {
 public:
  RPKButton() = default;
  RPKButton(const RPKButton&) = default;

  engine::UIEvent<> OnClick;

  void OnPointerClick(engine::PointerEventData&) override { OnClick.Invoke(); }
  void OnBeginDrag(engine::PointerEventData& data) override { data.eligibleForClick = false; }
  void OnDrag(engine::PointerEventData&) override {}
};
