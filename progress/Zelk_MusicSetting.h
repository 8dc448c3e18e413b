#pragma once
// The shell's music settings panel: a toggle switches the music, a slider sets its volume.
// It does nothing unless a shell music manager exists.
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class Zelk_MusicSetting : public engine::Behaviour {
 public:
  engine::Ref<engine::Toggle> _BGMController;
  engine::Ref<engine::Slider> _volumeSlider;
  engine::Ref<engine::Text> _volumeValue;  // optional

  void Start() override;
  // Applies the slider's value to the music and saves it.
  void BGM_Volume_Setting();
  LANERUNNER_OPERATIONS(Zelk_MusicSetting, BGM_Volume_Setting)
};
