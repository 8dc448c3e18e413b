#pragma once
// The window build's sound: the audio service's voices played through SDL_mixer. Told of changes
// at the end of each frame on the main thread; SDL mixes on its own audio thread. A machine without
// a sound card falls back to SDL's dummy driver, then to silence; the game never stops for it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine::platform {

// Makes the audio model heard through SDL_mixer: a clip becomes a Mix_Chunk in the device's
// format (converted once and kept while the clip lives), a voice plays on a mixer channel of
// its own. Volumes are the voice's volume times the listener's gain, 0 when muted; spatial
// voices are panned and attenuated from the listener. Pitch is not resampled.
//
// A machine without a sound card must not stop the game: when the chosen driver cannot open,
// the backend falls back to SDL's "dummy" driver (which plays into nothing at the real rate),
// and when even that fails it goes on silently.
class SdlMixerBackend : public AudioBackend {
 public:
  struct Options {
    std::string driver;  // an SDL audio driver to use ("disk", "dummy" ...); empty: SDL's choice
    int frequency = 48000;
    int mixChannels = 32;  // grows when more voices play at once
    int chunkSize = 1024;  // sample frames per mix
  };

  SdlMixerBackend();
  explicit SdlMixerBackend(Options options);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  std::string_view name() const override { return "sdl_mixer"; }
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

  // The SDL audio driver in use; empty when the backend is silent.
  const std::string& driver() const { return driver_; }
  bool open() const { return open_; }
  // The mixer channel a voice sounds on, -1 when it has none (stopped, ended, or silent).
  int ChannelOf(VoiceId id) const;
  // The voice's channel is mixing it now (not paused, not ended).
  bool Audible(VoiceId id) const;
  // The channel's volume, 0..128 (MIX_MAX_VOLUME); -1 without a channel.
  int ChannelVolume(VoiceId id) const;
  size_t convertedClips() const { return chunks_.size(); }
  // The voices it was told of and that have not been stopped, in start order.
  std::vector<VoiceId> voiceIds() const;

 private:
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::vector<uint8_t> data;
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    VoiceId id = 0;
    int channel = -1;
    std::shared_ptr<const AudioClip> clip;
    Mix_Chunk* partial = nullptr;  // the rest of the clip, when it started part way in
    float volume = 1;
    bool mute = false, loop = false, paused = false;
    float spatialBlend = 0;
    bool ignoreListenerPause = false;
    Vector3 position{0};
  };

  bool Open(const char* driver);
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int FreeChannel();
  void Release(Voice& voice);
  void Apply(Voice& voice);
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  Options options_;
  bool open_ = false;
  std::string driver_;
  int deviceFrequency_ = 0, deviceChannels_ = 0;
  uint16_t deviceFormat_ = 0;
  std::unordered_map<const AudioClip*, Converted> chunks_;
  std::vector<Voice> voices_;
  std::vector<VoiceId> channelOwners_;
  ListenerState listener_;
};

}  // namespace engine::platform
