#pragma once
// The shell's background music: one manager kept across all scenes, switched on and off
// through two static events and a plain saved switch.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "progress/SavedKeys.h"

using BGM_Event = engine::Event<>;

class Zelk_BgmManager : public engine::Behaviour {
 public:
  static inline engine::Ref<Zelk_BgmManager> instance;
  static constexpr const PlainKey& BGM_TYPE = saved::BGM_TYPE;
  static constexpr const PlainKey& BGM_VOLUME_TYPE = saved::BGM_VOLUME_TYPE;
  static inline BGM_Event BGM_ON;
  static inline BGM_Event BGM_OFF;

  engine::Ref<engine::AudioSource> _aud;
  std::shared_ptr<const engine::AudioClip> _backGroundMusic;

  Zelk_BgmManager() = default;
  // A copy subscribes on its own when it wakes.
  Zelk_BgmManager(const Zelk_BgmManager& o)
      : Behaviour(o), _aud(o._aud), _backGroundMusic(o._backGroundMusic) {}

  // Editor-time defaults of a manager placed by hand.
  void EditorDefaults();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void BGM_Play();
  void BGM_Stop();
  LANERUNNER_OPERATIONS(Zelk_BgmManager, BGM_Play, BGM_Stop)

 private:
  engine::EventToken onToken_, offToken_;
};
