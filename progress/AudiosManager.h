#pragma once
// The run's sound: background music on a source it makes itself, and named one-shot effects
// for the gameplay. Follows the menu's sound switch and goes silent while the player is dead.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

struct SoundGroup {
  std::shared_ptr<const engine::AudioClip> audioClip;
  std::string soundName;
  float volume = 0.75f;
};

class AudiosManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AudiosManager> instance;

  std::shared_ptr<const engine::AudioClip> backgroundClip;
  std::vector<SoundGroup> musicClips;
  engine::Ref<engine::GameObject> go;
  engine::Ref<engine::AudioSource> sourcebg;

  void Start() override;
  void Update() override;
  // Plays the named effect once at the main camera; nothing while the music is muted.
  void PlayingSound(const std::string& name);
  // Index of the first group of that name, -1 when there is none.
  int FindSound(const std::string& name) const;
  // Makes a new music object and starts it (run start, and again after each revive).
  engine::Routine Background();

  LANERUNNER_OPERATIONS(AudiosManager, PlayingSound, Background)
};
