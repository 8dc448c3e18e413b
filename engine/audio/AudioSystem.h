#pragma once
// The audio service (an engine module): every playing voice with its own clock, the listeners,
// master volume and pause. At the end of each frame it moves the voices on in unscaled time and
// tells the backend (the null one headless, SDL_mixer in the window) what changed. Main thread; a
// backend may mix on a thread of its own. Without a backend set, the null one records what would
// be heard; switching keeps the voices playing where they are.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource;
class AudioListener;

// The audio model: every playing voice with its clock, the listeners, the master volume and
// pause; it tells the current backend what changes. Voice clocks run on unscaled time, as
// sound does not slow down with the game.
class AudioSystem : public EngineModule {
 public:
  AudioSystem();  // with a NullAudioBackend
  ~AudioSystem() override;

  AudioBackend& backend() { return *backend_; }
  template <class T>
  T* backendAs() {
    return dynamic_cast<T*>(backend_.get());
  }
  // Voices that play go on in the new backend from where they are. Null restores the null
  // backend.
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  const ListenerState& listener() const { return listener_; }
  size_t voiceCount() const { return voices_.size(); }
  // Voices playing at once that need no more room than the list has from the start.
  static constexpr size_t kVoicesRoom = 64;

  void EndOfFrame() override;
  void OnBackground(bool background) override;
  // Under the host's cover the game's sound stops with it, as a phone's does with the game's
  // activity: every voice holds where it is and goes on when the game is given back (a voice
  // its source paused meanwhile stays paused).
  void OnApplicationPause(bool paused) override;
  bool heldByHost() const { return heldByHost_; }

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    std::shared_ptr<const AudioClip> clip;
    VoiceKind kind = VoiceKind::Source;
    float volumeScale = 1;
    double cursor = 0;
    int64_t startFrame = 0;  // not advanced in the frame it started in
    bool paused = false;
    Vector3 position{0};
  };

  VoiceId Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, VoiceKind kind,
                float volumeScale);
  void StopVoice(VoiceId id);
  void StopAll(const AudioSource& source);
  void PauseAll(const AudioSource& source, bool paused);
  // The source's settings changed: its voices follow.
  void SourceVolumeChanged(const AudioSource& source);
  void SourceMuteChanged(const AudioSource& source);
  void SourceLoopChanged(const AudioSource& source);
  void SourcePitchChanged(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  double CursorOf(VoiceId id) const;
  VoiceParams ParamsOf(const Voice& voice) const;

  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);
  void SetListenerVolume(float volume);
  void SetListenerPause(bool paused);
  // Recomputes the listener state; tells the backend when it changed.
  void RefreshListener();

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;  // in start order
  VoiceId nextVoice_ = 1;
  std::vector<AudioListener*> listeners_;  // enabled ones; the first one hears
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  bool suspended_ = false;
  ListenerState listener_;
  bool listenerSent_ = false;
  bool heldByHost_ = false;
};

}  // namespace engine
