#pragma once
// The missions panel: eight treasure missions over all runs and a coin-balance mission. Each
// pays its coin reward once, by itself, when the panel starts and finds the mission reached.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class MissionsList : public engine::Behaviour {
 public:
  // One progress line per mission.
  engine::Ref<engine::Text> book, pipe, emerald, gold, kalyan, rubine, urna, vaze, coincollect;
  // The treasure counts read at start.
  int bc = 0, pc = 0, ec = 0, gc = 0, kc = 0, rc = 0, uc = 0, vc = 0;

  void Awake() override;
  void Start() override;
};
