#pragma once
// What the audio model asks of a mixer. The model (AudioSystem) keeps every voice's state
// and clock; a backend only makes it heard. All calls come from the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// Names one voice for its whole life; never reused within a process.
using VoiceId = uint64_t;

enum class VoiceKind {
  Source,   // an AudioSource's own clip (Play)
  OneShot,  // PlayOneShot: fire and forget, mixed over the source's clip
  AtPoint,  // PlayClipAtPoint's temporary source
};

struct VoiceParams {
  std::shared_ptr<const AudioClip> clip;  // held while the voice lives
  VoiceKind kind = VoiceKind::Source;
  ObjectId source;         // the AudioSource
  std::string sourceName;  // its object's name, for logs
  float volume = 1;        // the source's volume times a one-shot's scale; before mute and master
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0;            // 0: flat, 1: placed at position
  bool ignoreListenerPause = false;  // heard while the listener is paused
  Vector3 position{0};               // world position of the source
  double startTime = 0;  // seconds into the clip to start from (non-zero when a voice moves
                         // to another backend)
};

struct ListenerState {
  bool present = false;    // some AudioListener is enabled; without one nothing is heard
  float volume = 1;        // AudioListener::volume
  bool paused = false;     // AudioListener::pause
  bool suspended = false;  // the game is in the background: nothing plays, whatever it asks
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  // What every voice is multiplied by.
  float gain() const { return present ? volume : 0.f; }
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;

  // A voice begins (unpaused, unless the model pauses it right after).
  virtual void StartVoice(VoiceId id, const VoiceParams& params) = 0;
  // The voice ends: stopped, its source gone, or a clip without loop ran out by the model's
  // clock, which the mixer may already have noticed itself.
  virtual void StopVoice(VoiceId id) = 0;
  virtual void SetVoicePaused(VoiceId id, bool paused) = 0;
  virtual void SetVoiceVolume(VoiceId id, float volume) = 0;
  virtual void SetVoiceMute(VoiceId id, bool mute) = 0;
  virtual void SetVoiceLoop(VoiceId id, bool loop) = 0;
  // A mixer that cannot resample may play at pitch 1; the model's clock still follows pitch.
  virtual void SetVoicePitch(VoiceId id, float pitch) = 0;
  // Only sent for voices whose source moved.
  virtual void SetVoicePosition(VoiceId id, const Vector3& position) = 0;
  // Sent whenever a listener comes or goes, volume or pause change, or the listener moves.
  virtual void SetListener(const ListenerState& listener) = 0;
  // Once a frame, after the voices' changes of that frame; realDeltaTime is unscaled.
  virtual void Update(float realDeltaTime) = 0;
};

}  // namespace engine
