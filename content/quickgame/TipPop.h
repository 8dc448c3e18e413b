#pragma once
// The tip panel's animation: it grows in when shown, stays a while and hides itself. A new tip
// while one shows starts the time again.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace content {

class TipPop : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  float growSeconds = 0.15f;
  float showSeconds = 2.5f;  // real time, so a paused game still sees its tips go

  void OnEnable() override;
  void Update() override;

 private:
  double shownAt_ = 0;
  std::string shownText_;
};

}  // namespace content
