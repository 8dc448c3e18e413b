#pragma once
// Audio sources and the listener, the audio components a scene places. A source keeps its
// settings; its playback lives in the audio service (AudioSystem), which moves every voice on at
// the end of each frame. Main thread. A disabled source asked to play, or a missing clip, logs a
// line and plays nothing.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSystem;

// Plays clips from its object's place. Playback lives in the AudioSystem; the source keeps
// its settings and a handle to its clip's voice.
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  // Takes the settings of the original; nothing of its playback.
  AudioSource(const AudioSource& other);

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A new clip stops the old one (one-shots go on).
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to [0, 3]; reverse playback is not supported
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  // 0 plays flat, 1 from the object's position. Read when a voice starts.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  // Goes on playing while the listener is paused (AudioListener::SetPause), as music behind a
  // paused game does. Read when a voice starts.
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void SetIgnoreListenerPause(bool value) { ignoreListenerPause_ = value; }

  // Starts the clip from the beginning (restarting it when it plays) and ends a pause.
  void Play();
  // Holds the clip and the one-shots where they are; isPlaying() is false until UnPause.
  void Pause();
  void UnPause();
  // Ends the clip and the one-shots.
  void Stop();
  // True while the clip or a one-shot is heard or would be (muted, no listener).
  bool isPlaying() const;
  // Seconds into the clip (0 when it does not play).
  float time() const;

  // Plays a clip once over whatever the source plays, at volume() * volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // A temporary object "One shot audio" at position plays the clip once and is destroyed
  // after the clip's length in game time.
  static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                              float volume = 1);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system() const;  // null when none was made: nothing plays then
  bool CanPlay(const char* what) const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0;
  bool ignoreListenerPause_ = false;
  VoiceId voice_ = 0;  // the clip's voice; 0 when it does not play
  bool paused_ = false;
  bool atPoint_ = false;  // the temporary source of PlayClipAtPoint
};

// Hears the scene. With no listener enabled nothing is heard (sources still play).
class AudioListener : public Behaviour {
 public:
  // Master volume and pause of the running engine's audio.
  static float volume();
  static void SetVolume(float volume);  // clamped to [0, 1]
  static bool pause();
  static void SetPause(bool paused);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
