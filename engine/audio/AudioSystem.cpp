/*
 * Keeps the list of playing voices and works out what a backend has to be told about them. A
 * source's call reaches its voices through the private methods here, which change the list and
 * pass the change on at once. EndOfFrame then advances each clock, ends or wraps voices that ran
 * out, sends moved positions and finally lets the backend update. A voice is silent at the backend
 * when its source paused it or the host holds the game, so both flags are weighed wherever either
 * one changes.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {
  voices_.reserve(kVoicesRoom);
}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) backend_->StopVoice(v.id);
}

// The old backend is told to stop the voices but the list stays, so the new one can be started
// from the same entries and cursors. The listener goes first, so that voices start under the right
// gain.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  for (const Voice& v : voices_) backend_->StopVoice(v.id);
  backend_ = std::move(backend);
  backend_->SetListener(listener_);
  listenerSent_ = true;
  for (const Voice& v : voices_) {
    backend_->StartVoice(v.id, ParamsOf(v));
    // VoiceParams carries no pause, so a held voice needs this second call or it would sound after
    // the switch.
    if (v.paused || heldByHost_) backend_->SetVoicePaused(v.id, true);
  }
}

VoiceParams AudioSystem::ParamsOf(const Voice& v) const {
  VoiceParams p;
  p.clip = v.clip;
  p.kind = v.kind;
  // 0 for a new voice; a voice 3.5 seconds in when the backend is switched starts there again.
  p.startTime = v.cursor;
  p.position = v.position;
  if (const AudioSource* s = v.source.get()) {
    p.source = s->id();
    p.sourceName = s->gameObject()->name();
    // A source at 0.5 playing a one-shot at scale 0.5 gives 0.25.
    p.volume = s->volume_ * v.volumeScale;
    p.pitch = s->pitch_;
    p.loop = v.kind == VoiceKind::Source && s->loop_;
    p.mute = s->mute_;
    p.spatialBlend = s->spatialBlend_;
    p.ignoreListenerPause = s->ignoreListenerPause_;
  }
  return p;
}

VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                           VoiceKind kind, float volumeScale) {
  if (!listenerSent_) RefreshListener();
  Voice& v = voices_.emplace_back();
  // Ids count up from 1, which leaves 0 free to mean no voice in AudioSource.
  v.id = nextVoice_++;
  v.source = &source;
  v.clip = std::move(clip);
  v.kind = kind;
  v.volumeScale = volumeScale;
  v.startFrame = Time::frameCount();
  v.position = source.transform()->position();
  backend_->StartVoice(v.id, ParamsOf(v));
  if (heldByHost_) backend_->SetVoicePaused(v.id, true);
  return v.id;
}

void AudioSystem::StopVoice(VoiceId id) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  voices_.erase(it);
  backend_->StopVoice(id);
}

void AudioSystem::StopAll(const AudioSource& source) {
  for (size_t i = 0; i < voices_.size();) {
    if (voices_[i].source == &source) {
      VoiceId id = voices_[i].id;
      // The next voice slides into slot i, so i stays put; the id is copied first because erasing
      // destroys the entry it is read from.
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      backend_->StopVoice(id);
    } else {
      ++i;
    }
  }
}

void AudioSystem::PauseAll(const AudioSource& source, bool paused) {
  for (Voice& v : voices_) {
    if (v.source != &source || v.paused == paused) continue;
    v.paused = paused;
    // Under the host's cover the backend holds it anyway; it is let go when the game comes back.
    if (!heldByHost_) backend_->SetVoicePaused(v.id, paused);
  }
}

void AudioSystem::OnApplicationPause(bool paused) {
  if (paused == heldByHost_) return;
  heldByHost_ = paused;
  // Voices paused by their source are already held in the backend, and skipping them keeps them
  // held when the game returns.
  for (const Voice& v : voices_)
    if (!v.paused) backend_->SetVoicePaused(v.id, paused);
}

void AudioSystem::SourceVolumeChanged(const AudioSource& source) {
  for (const Voice& v : voices_)
    if (v.source == &source) backend_->SetVoiceVolume(v.id, source.volume_ * v.volumeScale);
}

void AudioSystem::SourceMuteChanged(const AudioSource& source) {
  for (const Voice& v : voices_)
    if (v.source == &source) backend_->SetVoiceMute(v.id, source.mute_);
}

void AudioSystem::SourceLoopChanged(const AudioSource& source) {
  // One-shots never loop.
  for (const Voice& v : voices_)
    if (v.source == &source && v.kind == VoiceKind::Source)
      backend_->SetVoiceLoop(v.id, source.loop_);
}

void AudioSystem::SourcePitchChanged(const AudioSource& source) {
  for (const Voice& v : voices_)
    if (v.source == &source) backend_->SetVoicePitch(v.id, source.pitch_);
}

// Looks only at the source's own pause: a voice held by the host or by the listener's pause still
// counts as playing.
bool AudioSystem::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.source == &source && !v.paused; });
}

double AudioSystem::CursorOf(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return v.cursor;
  return 0;
}

void AudioSystem::AddListener(AudioListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
  if (listeners_.size() == 2)
    Log::Warning("There are 2 audio listeners enabled; \"" +
                 listeners_.front()->gameObject()->name() + "\" is the one that hears");
  RefreshListener();
}

void AudioSystem::RemoveListener(AudioListener* listener) {
  // If the first listener goes, the next in order of enabling hears from now on.
  std::erase(listeners_, listener);
  RefreshListener();
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = volume;
  RefreshListener();
}

void AudioSystem::SetListenerPause(bool paused) {
  listenerPaused_ = paused;
  RefreshListener();
}

void AudioSystem::RefreshListener() {
  ListenerState next;
  next.present = !listeners_.empty();
  next.volume = listenerVolume_;
  next.paused = listenerPaused_;
  next.suspended = suspended_;
  if (next.present) {
    const Transform& t = *listeners_.front()->transform();
    next.position = t.position();
    next.rotation = t.rotation();
  }
  // Compared before listener_ is overwritten, so a listener standing still costs the backend no
  // call each frame.
  bool changed = !listenerSent_ || next.present != listener_.present ||
                 next.volume != listener_.volume || next.paused != listener_.paused ||
                 next.suspended != listener_.suspended || next.position != listener_.position ||
                 next.rotation != listener_.rotation;
  listener_ = next;
  if (!changed) return;
  listenerSent_ = true;
  backend_->SetListener(listener_);
}

void AudioSystem::OnBackground(bool background) {
  suspended_ = background;
  RefreshListener();
}

void AudioSystem::EndOfFrame() {
  float dt = Time::unscaledDeltaTime();
  int64_t frame = Time::frameCount();
  if (!listeners_.empty()) RefreshListener();  // it may have moved
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    AudioSource* source = v.source.get();
    if (!source) {  // sources stop their voices when they go; this is only a safety net
      VoiceId id = v.id;
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      backend_->StopVoice(id);
      continue;
    }
    const bool held = v.paused || heldByHost_ || (listenerPaused_ && !source->ignoreListenerPause_);
    // With dt 0.02 and pitch 1.5 the cursor moves 0.03 seconds.
    if (!held && v.startFrame != frame) v.cursor += static_cast<double>(dt) * source->pitch_;
    double length = v.clip->length();
    if (v.cursor >= length) {
      // A clip of zero length ends even when looping, since fmod by 0 would make the cursor NaN.
      bool loops = v.kind == VoiceKind::Source && source->loop_ && length > 0;
      if (loops) {
        // Keeps the overshoot: 2.03 in a 2 second clip goes on from 0.03.
        v.cursor = std::fmod(v.cursor, length);
      } else {
        VoiceId id = v.id;
        // A one-shot that ends has another id and leaves the source's handle to its clip alone.
        if (source->voice_ == id) source->voice_ = 0;
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
        backend_->StopVoice(id);
        continue;
      }
    }
    Vector3 position = source->transform()->position();
    if (position != v.position) {
      v.position = position;
      backend_->SetVoicePosition(v.id, position);
    }
    ++i;
  }
  backend_->Update(dt);
}

}  // namespace engine
