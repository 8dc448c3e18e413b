/*
 * Turns calls on a source into voices of the AudioSystem. Most setters store the value first and
 * then notify the system, which reads it back from the source, so a value set while no system
 * exists still counts for the next voice. Play keeps the id of the clip's voice in voice_, while
 * one-shots are reached only through calls that cover the whole source, such as StopAll and
 * PauseAll. The listener methods pass their work to the same system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// voice_, paused_ and atPoint_ keep their defaults: a copied voice id would let the copy stop the
// original's clip.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_),
      spatialBlend_(other.spatialBlend_) {}

AudioSystem* AudioSource::system() const {
  Engine* e = Engine::current();
  return e ? e->findModule<AudioSystem>() : nullptr;
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource.") + what + " on \"" + gameObject()->name() +
               "\": a disabled audio source cannot play");
  return false;
}

// Setting the clip already held leaves it playing. Otherwise only the voice in voice_ ends, and
// the new clip waits for Play.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  if (voice_) {
    if (AudioSystem* s = system()) s->StopVoice(voice_);
    voice_ = 0;
  }
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = math::Clamp01(volume);
  if (AudioSystem* s = system()) s->SourceVolumeChanged(*this);
}

void AudioSource::SetPitch(float pitch) {
  // At pitch 0 the voice's clock stands still, so an unpaused clip holds its place and isPlaying()
  // stays true.
  pitch_ = math::Clamp(pitch, 0.f, 3.f);
  if (AudioSystem* s = system()) s->SourcePitchChanged(*this);
}

void AudioSource::SetLoop(bool loop) {
  if (loop_ == loop) return;
  loop_ = loop;
  if (AudioSystem* s = system()) s->SourceLoopChanged(*this);
}

void AudioSource::SetMute(bool mute) {
  if (mute_ == mute) return;
  mute_ = mute;
  if (AudioSystem* s = system()) s->SourceMuteChanged(*this);
}

void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = math::Clamp01(blend); }

void AudioSource::Play() {
  if (!CanPlay("Play") || !clip_) return;
  AudioSystem& s = Engine::Get().module<AudioSystem>();
  // The old voice goes first: voice_ holds one id, and overwriting it would leave the old clip
  // playing with no handle.
  if (voice_) s.StopVoice(voice_);
  // The old clip's voice is gone by now, so this resumes the one-shots that were held with it.
  if (paused_) {
    s.PauseAll(*this, false);
    paused_ = false;
  }
  voice_ = s.Start(*this, clip_, atPoint_ ? VoiceKind::AtPoint : VoiceKind::Source, 1);
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (AudioSystem* s = system()) s->PauseAll(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioSystem* s = system()) s->PauseAll(*this, false);
}

void AudioSource::Stop() {
  if (AudioSystem* s = system()) s->StopAll(*this);
  // StopAll does not touch the source's handle, so it is cleared here.
  voice_ = 0;
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  AudioSystem* s = system();
  return s && s->IsPlaying(*this);
}

float AudioSource::time() const {
  AudioSystem* s = system();
  return voice_ && s ? static_cast<float>(s->CursorOf(voice_)) : 0.f;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Error("AudioSource.PlayOneShot on \"" + gameObject()->name() + "\": the clip is missing");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  // The returned id is dropped, so a later Play or SetClip leaves the one-shot running. A scale
  // above 1 is kept: volume 0.5 with scale 1.5 gives 0.75.
  Engine::Get().module<AudioSystem>().Start(*this, std::move(clip), VoiceKind::OneShot,
                                            std::max(0.f, volumeScale));
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                  float volume) {
  if (!clip) {
    Log::Error("AudioSource.PlayClipAtPoint: the clip is missing");
    return;
  }
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->SetPosition(position);
  auto* source = go->AddComponent<AudioSource>();
  source->clip_ = clip;
  source->volume_ = math::Clamp01(volume);
  source->spatialBlend_ = 1;
  // Makes Play start an AtPoint voice, which does not loop.
  source->atPoint_ = true;
  source->Play();
  Destroy(go, clip->length());
}

void AudioSource::OnEnable() {
  // Runs at each enabling, so a source switched off and on again starts its clip from the
  // beginning.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  if (AudioSystem* s = system()) s->StopAll(*this);
  voice_ = 0;
  paused_ = false;
}

// ---- AudioListener -------------------------------------------------------------------------

float AudioListener::volume() { return Engine::Get().module<AudioSystem>().listenerVolume_; }

void AudioListener::SetVolume(float volume) {
  Engine::Get().module<AudioSystem>().SetListenerVolume(math::Clamp01(volume));
}

bool AudioListener::pause() { return Engine::Get().module<AudioSystem>().listenerPaused_; }

void AudioListener::SetPause(bool paused) {
  Engine::Get().module<AudioSystem>().SetListenerPause(paused);
}

void AudioListener::OnEnable() { Engine::Get().module<AudioSystem>().AddListener(this); }

void AudioListener::OnDisable() {
  if (auto* s = Engine::Get().findModule<AudioSystem>()) s->RemoveListener(this);
}

}  // namespace engine
