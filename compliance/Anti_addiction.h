#pragma once
// The minors' play-time guard. At start it asks the host whether the player has a verified
// real-name identity and is an adult; the host answers only for a player it restricts. An
// unverified player is stopped at once; a minor plays only in the permitted hour of the
// permitted days, checked again every 60 seconds of game time. Stopping shows a blocking panel
// whose exit button asks the host to exit; while one is up the game stands still (time scale 0)
// and reads no input but the panel's own. Kept across scene loads; a later copy removes itself.
#include "engine/core/GameObject.h"

class Anti_addiction : public engine::Behaviour {
 public:
  static inline engine::Ref<Anti_addiction> Instance;
  engine::Ref<engine::GameObject> notRealNamePanel;
  engine::Ref<engine::GameObject> notAdultPanel;

  void Awake() override;
  void Start() override;
  // Keeps the game still while a panel is up, whatever else set the time scale meanwhile.
  void LateUpdate() override;
  void OnDestroy() override;
  void notRealName();
  void notAdult();
  // Friday to Sunday, 1 to 8 October and 1 January, by the local date.
  bool isHoliday();
  // The hour from 20:00:00 to 20:59:59, by the local time.
  bool isGameTime();
  void VespExit();

  LANERUNNER_OPERATIONS(Anti_addiction, notRealName, notAdult, VespExit)

 private:
  void Block(const engine::Ref<engine::GameObject>& panel);
  bool Blocking() const;
  void StandStill();
};
