/*
 * Turns the voices it is told of into SDL_mixer playback. The constructor opens a device through
 * Open, with the dummy driver as second choice; StartVoice then converts the clip with ChunkFor,
 * takes a channel from FreeChannel, and lets Apply set volume, position and pause before playing.
 * The setters store a value in the Voice and call Apply again, except for loop and pitch. Update
 * has to run regularly, since it restarts loops, gives back channels that ran out and frees
 * converted clips whose AudioClip is gone. A voice keeps its record in voices_ until StopVoice,
 * even when it has no channel.
 */
#include "engine/platform/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine::platform {

namespace {
constexpr int kMaxChannels = 256;

#ifndef __EMSCRIPTEN__  // a page plays through Web Audio: no ALSA, no shared libraries to open
// ALSA reports each failure itself on stderr, a dozen lines when the machine has no sound card,
// before SDL moves on; they go to the log as info lines, and the backend's own warning says in
// one line what they come to.
void AlsaToLog(const char* file, int line, const char* function, int, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // Longer messages are cut to 511 characters, since vsnprintf keeps the last byte for the
  // terminator.
  std::array<char, 512> text{};
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  Log::Info(fmt::format("audio: ALSA {}:{} ({}): {}", file ? file : "?", line,
                        function ? function : "?", text.data()));
}

void RouteAlsaMessagesToTheLog() {
  // The static runs the lookup once per process, however often Open is called; a failed attempt is
  // remembered too and not repeated.
  static const bool routed = [] {
    // The library SDL's ALSA driver opens; kept open, since the handler is its state.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&AlsaToLog) == 0;
  }();
  (void)routed;
}
#else
void RouteAlsaMessagesToTheLog() {}
#endif
}  // namespace

SdlMixerBackend::SdlMixerBackend() : SdlMixerBackend(Options{}) {}

SdlMixerBackend::SdlMixerBackend(Options options) : options_(std::move(options)) {
  // Null stands for SDL's own choice of driver, in Open as well as in the messages below.
  const char* first = options_.driver.empty() ? nullptr : options_.driver.c_str();
  if (Open(first)) return;
  // Copied at once, because the second Open overwrites SDL's error text.
  std::string why = SDL_GetError();
  if (first && options_.driver == "dummy") {
    Log::Warning("audio: no driver could open (" + why + "); the game goes on without sound");
    return;
  }
  Log::Warning(std::string("audio: the ") + (first ? "\"" + options_.driver + "\"" : "default") +
               " driver cannot play (" + why + "); using the dummy driver");
  if (!Open("dummy"))
    Log::Warning(std::string("audio: the dummy driver cannot open either (") + SDL_GetError() +
                 "); the game goes on without sound");
}

// Either leaves the audio subsystem running with the mixer open and open_ set, or undoes what it
// began and returns false, so that it can be called again with another driver.
bool SdlMixerBackend::Open(const char* driver) {
  // Has to come before the subsystem starts, as ALSA already complains while SDL probes for
  // devices.
  RouteAlsaMessagesToTheLog();
  // The override priority beats an SDL_AUDIODRIVER environment variable. The hint matters only
  // while the subsystem starts, so it is reset right after.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) return false;
  if (Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, 2, options_.chunkSize) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may settle on another rate, format or channel count than was asked for. ChunkFor
  // and the offset in StartVoice reckon with these real values, not with options_.
  Mix_QuerySpec(&deviceFrequency_, &deviceFormat_, &deviceChannels_);
  int channels = std::clamp(options_.mixChannels, 1, kMaxChannels);
  Mix_AllocateChannels(channels);
  // One entry per mixer channel, holding the id of the voice on it. 0 marks a free channel, so no
  // voice may have the id 0.
  channelOwners_.assign(static_cast<size_t>(channels), 0);
  open_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  Log::Info("audio: " + driver_ + " at " + std::to_string(deviceFrequency_) + " Hz, " +
            std::to_string(deviceChannels_) + " channels");
  return true;
}

SdlMixerBackend::~SdlMixerBackend() {
  if (open_) {
    // Order matters: channels stop before their chunks are freed, and chunks go before the mixer
    // closes. Mix_FreeChunk leaves the sample bytes alone here, as they belong to Converted::data.
    Mix_HaltChannel(-1);
    for (Voice& v : voices_)
      if (v.partial) Mix_FreeChunk(v.partial);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// Returns the clip in the device's format, converting it on first use. The map is keyed by
// address, and the weak_ptr tells whether that address still means the same clip. Null means there
// is nothing to play: no samples, or a failed conversion.
Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) {
    if (!it->second.clip.expired()) return it->second.chunk;
    Mix_FreeChunk(it->second.chunk);  // a new clip where a dead one lived
    chunks_.erase(it);
  }
  std::span<const float> samples = clip->samples();
  if (samples.empty()) return nullptr;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                         deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceFrequency_);
  if (!stream) {
    Log::Error("audio: cannot convert \"" + clip->name() + "\": " + SDL_GetError());
    return nullptr;
  }
  SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size_bytes()));
  // Without the flush the stream would hold back the last samples while its resampler waits for
  // more input.
  SDL_AudioStreamFlush(stream);
  Converted c;
  c.clip = clip;
  c.data.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
  int got = SDL_AudioStreamGet(stream, c.data.data(), static_cast<int>(c.data.size()));
  SDL_FreeAudioStream(stream);
  // SDL_AudioStreamGet returns -1 on failure, which becomes an empty buffer and so a null result.
  c.data.resize(static_cast<size_t>(std::max(got, 0)));
  if (c.data.empty()) return nullptr;
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
  if (!c.chunk) return nullptr;
  // The chunk points into c.data without owning it. Moving a vector hands over its buffer, so the
  // pointer stays good inside the map.
  return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

// Tries a free channel, then more channels, then the oldest voice's channel. With 32 busy channels
// the pool grows to 64 and channel 32 is returned; 200 would grow to 256, the limit. The caller
// must enter itself in channelOwners_. No voice is added or erased here, so the Voice reference
// StartVoice holds stays valid.
int SdlMixerBackend::FreeChannel() {
  for (size_t i = 0; i < channelOwners_.size(); ++i)
    if (channelOwners_[i] == 0) return static_cast<int>(i);
  if (channelOwners_.size() < static_cast<size_t>(kMaxChannels)) {
    size_t grown = std::min<size_t>(channelOwners_.size() * 2, kMaxChannels);
    size_t first = channelOwners_.size();
    Mix_AllocateChannels(static_cast<int>(grown));
    channelOwners_.resize(grown, 0);
    return static_cast<int>(first);
  }
  // Every channel sounds: the oldest voice gives its channel up.
  auto oldest =
      std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
        // Voices without a channel sort last. This also keeps the voice being started from being
        // picked, as its channel is still -1. Lower ids count as older.
        return (a.channel < 0 ? UINT64_MAX : a.id) < (b.channel < 0 ? UINT64_MAX : b.id);
      });
  if (oldest == voices_.end() || oldest->channel < 0) return -1;
  int channel = oldest->channel;
  Release(*oldest);
  return channel;
}

// Gives the channel back and frees the partial chunk, in that order, so the mixer no longer reads
// the chunk when it goes. Calling it again does nothing.
void SdlMixerBackend::Release(Voice& v) {
  if (v.channel >= 0) {
    Mix_HaltChannel(v.channel);
    // Angle 0 and distance 0 remove the position effect, so the channel's next voice does not
    // inherit it.
    Mix_SetPosition(v.channel, 0, 0);
    channelOwners_[static_cast<size_t>(v.channel)] = 0;
    v.channel = -1;
  }
  if (v.partial) {
    Mix_FreeChunk(v.partial);
    v.partial = nullptr;
  }
}

// Recomputes all channel settings from the voice and the listener, so callers change a field and
// need not know what depends on it. Without a channel the fields simply wait.
void SdlMixerBackend::Apply(Voice& v) {
  if (v.channel < 0) return;
  float gain = v.mute ? 0.f : v.volume * listener_.gain();
  Sint16 angle = 0;
  Uint8 distance = 0;
  if (v.spatialBlend > 0 && listener_.present) {
    // Brings the offset into the listener's own axes, so turning the listener pans the sound.
    Vector3 rel = glm::inverse(listener_.rotation) * (v.position - listener_.position);
    float d = glm::length(rel);
    // The default logarithmic roll-off: full volume within 1 unit, then 1 / distance.
    float attenuation = d > 1 ? 1.f - 1.f / d : 0.f;
    // SDL_mixer takes 0 as near and 255 as far. At 5 units the attenuation is 0.8, giving 204 for
    // a fully spatial voice and 102 at a blend of 0.5.
    distance = static_cast<Uint8>(std::clamp(attenuation * v.spatialBlend * 255.f, 0.f, 255.f));
    // A voice on top of the listener has no direction and stays in front.
    if (d > 1e-4f) {
      float degrees = std::atan2(rel.x, rel.z) * math::kRad2Deg * v.spatialBlend;
      // SDL_mixer counts clockwise from the front: -90 degrees, to the left, becomes 270. The
      // modulo turns a value rounded up to 360 back into 0.
      angle = static_cast<Sint16>(std::lround(degrees < 0 ? degrees + 360 : degrees)) % 360;
    }
  }
  Mix_Volume(v.channel, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
  Mix_SetPosition(v.channel, angle, distance);
  bool paused = v.paused || listener_.suspended || (listener_.paused && !v.ignoreListenerPause);
  if (paused && !Mix_Paused(v.channel)) Mix_Pause(v.channel);
  if (!paused && Mix_Paused(v.channel)) Mix_Resume(v.channel);
}

SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void SdlMixerBackend::StartVoice(VoiceId id, const VoiceParams& p) {
  // Recorded before any check, so a voice that cannot sound is still found by the setters and
  // listed by voiceIds.
  Voice& v = voices_.emplace_back();
  v.id = id;
  v.clip = p.clip;
  v.volume = p.volume;
  v.mute = p.mute;
  v.loop = p.loop;
  v.spatialBlend = p.spatialBlend;
  v.ignoreListenerPause = p.ignoreListenerPause;
  v.position = p.position;
  if (!open_ || !p.clip) return;
  Mix_Chunk* chunk = ChunkFor(p.clip);
  if (!chunk) return;
  // Bytes for one sample on all channels: 4 for 16-bit stereo.
  const Uint32 frameBytes =
      static_cast<Uint32>(SDL_AUDIO_BITSIZE(deviceFormat_) / 8 * deviceChannels_);
  Uint32 offset = 0;
  if (p.startTime > 0) {
    // Counting whole frames first keeps the offset from landing inside a sample. At 48000 Hz and 4
    // bytes a frame, 0.5 s is byte 96000; a looping clip of 192000 bytes started at 2.5 s wraps
    // from 480000 to 96000 too.
    auto frames = static_cast<Uint64>(p.startTime * deviceFrequency_);
    Uint64 bytes = frames * frameBytes;
    if (bytes >= chunk->alen) {
      if (!p.loop) return;  // already over
      bytes %= chunk->alen;
    }
    offset = static_cast<Uint32>(bytes);
  }
  int channel = FreeChannel();
  if (channel < 0) return;
  v.channel = channel;
  channelOwners_[static_cast<size_t>(channel)] = id;
  Mix_Chunk* play = chunk;
  int loops = p.loop ? -1 : 0;
  if (offset > 0) {
    // Wraps the tail of the converted clip without copying it. The voice's shared_ptr keeps the
    // clip alive, which keeps Update from freeing the bytes underneath.
    v.partial = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
    play = v.partial;
    loops = 0;  // the whole clip loops once this part is over (Update)
  }
  Apply(v);
  if (Mix_PlayChannel(channel, play, loops) < 0) {
    Log::Warning("audio: cannot play \"" + p.clip->name() + "\": " + Mix_GetError());
    Release(v);
  }
}

void SdlMixerBackend::StopVoice(VoiceId id) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  Release(*it);
  voices_.erase(it);
}

void SdlMixerBackend::SetVoicePaused(VoiceId id, bool paused) {
  if (Voice* v = Find(id)) {
    v->paused = paused;
    Apply(*v);
  }
}

void SdlMixerBackend::SetVoiceVolume(VoiceId id, float volume) {
  if (Voice* v = Find(id)) {
    v->volume = volume;
    Apply(*v);
  }
}

void SdlMixerBackend::SetVoiceMute(VoiceId id, bool mute) {
  if (Voice* v = Find(id)) {
    v->mute = mute;
    Apply(*v);
  }
}

void SdlMixerBackend::SetVoiceLoop(VoiceId id, bool loop) {
  // A channel's loop count is fixed once it plays: a voice that stops looping ends when the
  // model says its pass is over, one that starts looping is started again in Update.
  if (Voice* v = Find(id)) v->loop = loop;
}

void SdlMixerBackend::SetVoicePitch(VoiceId, float) {}

void SdlMixerBackend::SetVoicePosition(VoiceId id, const Vector3& position) {
  if (Voice* v = Find(id)) {
    v->position = position;
    Apply(*v);
  }
}

void SdlMixerBackend::SetListener(const ListenerState& listener) {
  listener_ = listener;
  for (Voice& v : voices_) Apply(v);
}

void SdlMixerBackend::Update(float) {
  if (!open_) return;
  for (Voice& v : voices_) {
    // Mix_Playing also counts paused channels, so a paused voice is not taken for one that ended.
    if (v.channel < 0 || Mix_Playing(v.channel)) continue;
    if (v.loop) {
      if (v.partial) {
        Mix_FreeChunk(v.partial);
        v.partial = nullptr;
      }
      if (Mix_Chunk* chunk = ChunkFor(v.clip)) {
        // SDL_mixer drops a channel's effects when its sound ends, so the position must be set
        // again before the restart.
        Apply(v);
        Mix_PlayChannel(v.channel, chunk, -1);
        continue;
      }
    }
    Release(v);  // ran out on its own; the model stops the voice by its clock
  }
  // A clip that a voice still holds cannot have expired, so no chunk in use is freed here.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.clip.expired()) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

int SdlMixerBackend::ChannelOf(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->channel : -1;
}

bool SdlMixerBackend::Audible(VoiceId id) const {
  const Voice* v = Find(id);
  // Both questions are needed, as a paused channel still counts as playing.
  return v && v->channel >= 0 && Mix_Playing(v->channel) && !Mix_Paused(v->channel);
}

std::vector<VoiceId> SdlMixerBackend::voiceIds() const {
  std::vector<VoiceId> ids;
  for (const Voice& v : voices_) ids.push_back(v.id);
  return ids;
}

int SdlMixerBackend::ChannelVolume(VoiceId id) const {
  const Voice* v = Find(id);
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  return v && v->channel >= 0 ? Mix_Volume(v->channel, -1) : -1;
}

}  // namespace engine::platform
