#pragma once
// The backend of headless runs and of tests: plays nothing and records every voice and one-shot as
// the audio service starts, changes and stops them, so a test reads what a player would hear. Main
// thread; nothing in it fails.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSource;

// Plays nothing and remembers everything: the headless build's backend and the tests' view
// of what would be heard.
class NullAudioBackend : public AudioBackend {
 public:
  struct Voice {
    VoiceId id = 0;
    VoiceParams params;
    bool paused = false;
  };
  // A PlayOneShot or a PlayClipAtPoint, as it started.
  struct OneShot {
    std::string clip;
    std::string source;
    Vector3 position{0};
    float volume = 0;           // before mute and master
    float effectiveVolume = 0;  // as heard when it started
  };

  std::string_view name() const override { return "null"; }
  void StartVoice(VoiceId id, const VoiceParams& params) override;
  void StopVoice(VoiceId id) override;
  void SetVoicePaused(VoiceId id, bool paused) override;
  void SetVoiceVolume(VoiceId id, float volume) override;
  void SetVoiceMute(VoiceId id, bool mute) override;
  void SetVoiceLoop(VoiceId id, bool loop) override;
  void SetVoicePitch(VoiceId id, float pitch) override;
  void SetVoicePosition(VoiceId id, const Vector3& position) override;
  void SetListener(const ListenerState& listener) override;
  void Update(float realDeltaTime) override;

  // Started and not stopped, paused ones included, in start order.
  const std::vector<Voice>& voices() const { return voices_; }
  const Voice* voice(VoiceId id) const;
  // Names of the clips the source plays and that are not paused, in start order.
  std::vector<std::string> ClipsPlayingOn(const AudioSource& source) const;
  // The gain a voice is heard with: 0 when muted or when no listener is enabled.
  float EffectiveVolume(const Voice& voice) const;
  // Of the source's own clip; 0 when it does not play.
  float EffectiveVolumeOf(const AudioSource& source) const;
  // The records below keep the most recent entries only (at least kKeptRecords of them), so a
  // headless run that goes on for hours does not grow without end.
  static constexpr size_t kKeptRecords = 1024;
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  const ListenerState& listener() const { return listener_; }
  double secondsMixed() const { return secondsMixed_; }

  // "start jump#3 on Player", "pause jump#3", "resume jump#3", "stop jump#3",
  // "volume jump#3 0.50", "mute jump#3 on", "loop jump#3 off", "pitch jump#3 1.50",
  // "listener on volume 1.00", "listener off volume 1.00 paused", "listener on volume 1.00
  // suspended" (in the background).
  const std::vector<std::string>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  Voice* Find(VoiceId id);
  void Note(const char* what, const Voice& voice, std::string_view detail = {});
  void RememberEvent(std::string_view line);

  std::vector<Voice> voices_;
  std::vector<OneShot> oneShots_;
  std::vector<std::string> events_;
  std::vector<std::string> spareLines_;  // storage of dropped lines, for the next ones
  ListenerState listener_;
  bool listenerKnown_ = false;
  double secondsMixed_ = 0;
};

}  // namespace engine
