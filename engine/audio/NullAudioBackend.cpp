#include "engine/audio/NullAudioBackend.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {
// Drops the older half once the record holds twice what it keeps: amortized constant time.
template <class T>
void Remember(std::vector<T>& record, T entry) {
  if (record.size() >= 2 * NullAudioBackend::kKeptRecords)
    record.erase(record.begin(),
                 record.begin() + static_cast<std::ptrdiff_t>(NullAudioBackend::kKeptRecords));
  record.push_back(std::move(entry));
}

// A line of the event record, written in place: a run makes sounds all through. One too long for
// the buffer (names of a length no game gives) goes to the heap whole.
template <class... Args>
std::string_view Line(char (&buf)[256], fmt::format_string<Args...> format, Args&&... args) {
  const auto stored = fmt::make_format_args(args...);
  auto out = fmt::vformat_to_n(buf, sizeof buf, format, stored);
  if (out.size <= sizeof buf) return {buf, out.size};
  thread_local std::string longLine;
  longLine = fmt::vformat(format, stored);
  return longLine;
}
}  // namespace

void NullAudioBackend::RememberEvent(std::string_view line) {
  // The whole record's storage at the first line, so that sounds made later in a run cost the
  // heap nothing: room for every line kept, each one as long as lines come.
  if (events_.capacity() < 2 * kKeptRecords) {
    constexpr size_t kLineRoom = 64;
    events_.reserve(2 * kKeptRecords);
    spareLines_.reserve(2 * kKeptRecords);
    for (size_t i = spareLines_.size(); i < 2 * kKeptRecords; ++i)
      spareLines_.emplace_back().reserve(kLineRoom);
    oneShots_.reserve(2 * kKeptRecords);
  }
  // The storage of the lines dropped goes to the lines that come.
  if (events_.size() >= 2 * kKeptRecords) {
    for (size_t i = 0; i < kKeptRecords; ++i) spareLines_.push_back(std::move(events_[i]));
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kKeptRecords));
  }
  std::string text;
  if (!spareLines_.empty()) {
    text = std::move(spareLines_.back());
    spareLines_.pop_back();
  }
  text.assign(line);
  events_.push_back(std::move(text));
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
  return const_cast<NullAudioBackend*>(this)->Find(id);
}

void NullAudioBackend::Note(const char* what, const Voice& v, std::string_view detail) {
  char buf[256];
  std::string_view clip = v.params.clip ? std::string_view(v.params.clip->name()) : "?";
  RememberEvent(detail.empty() ? Line(buf, "{} {}#{}", what, clip, v.id)
                               : Line(buf, "{} {}#{} {}", what, clip, v.id, detail));
}

void NullAudioBackend::StartVoice(VoiceId id, const VoiceParams& params) {
  if (voices_.capacity() < AudioSystem::kVoicesRoom) voices_.reserve(AudioSystem::kVoicesRoom);
  Voice& v = voices_.emplace_back();
  v.id = id;
  v.params = params;
  char on[256];
  Note("start", v, Line(on, "on {}", params.sourceName));
  if (params.kind != VoiceKind::Source)
    Remember(oneShots_,
             OneShot{params.clip ? params.clip->name() : std::string(), params.sourceName,
                     params.position, params.volume, EffectiveVolume(v)});
}

void NullAudioBackend::StopVoice(VoiceId id) {
  auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  Note("stop", *it);
  voices_.erase(it);
}

void NullAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
  Voice* v = Find(id);
  if (!v || v->paused == paused) return;
  v->paused = paused;
  Note(paused ? "pause" : "resume", *v);
}

void NullAudioBackend::SetVoiceVolume(VoiceId id, float volume) {
  Voice* v = Find(id);
  if (!v) return;
  v->params.volume = volume;
  char buf[256];
  Note("volume", *v, Line(buf, "{:.2f}", volume));
}

void NullAudioBackend::SetVoiceMute(VoiceId id, bool mute) {
  Voice* v = Find(id);
  if (!v) return;
  v->params.mute = mute;
  Note("mute", *v, mute ? "on" : "off");
}

void NullAudioBackend::SetVoiceLoop(VoiceId id, bool loop) {
  Voice* v = Find(id);
  if (!v) return;
  v->params.loop = loop;
  Note("loop", *v, loop ? "on" : "off");
}

void NullAudioBackend::SetVoicePitch(VoiceId id, float pitch) {
  Voice* v = Find(id);
  if (!v) return;
  v->params.pitch = pitch;
  char buf[256];
  Note("pitch", *v, Line(buf, "{:.2f}", pitch));
}

void NullAudioBackend::SetVoicePosition(VoiceId id, const Vector3& position) {
  if (Voice* v = Find(id)) v->params.position = position;
}

void NullAudioBackend::SetListener(const ListenerState& listener) {
  // Moves alone are not worth a line: the listener moves every frame in a run.
  bool noted = listenerKnown_ && listener.present == listener_.present &&
               listener.volume == listener_.volume && listener.paused == listener_.paused &&
               listener.suspended == listener_.suspended;
  listener_ = listener;
  listenerKnown_ = true;
  if (noted) return;
  char buf[256];
  RememberEvent(Line(buf, "listener {} volume {:.2f}{}{}", listener.present ? "on" : "off",
                     listener.volume, listener.paused ? " paused" : "",
                     listener.suspended ? " suspended" : ""));
}

void NullAudioBackend::Update(float realDeltaTime) { secondsMixed_ += realDeltaTime; }

std::vector<std::string> NullAudioBackend::ClipsPlayingOn(const AudioSource& source) const {
  std::vector<std::string> names;
  for (const Voice& v : voices_)
    if (v.params.source == source.id() && !v.paused && v.params.clip)
      names.push_back(v.params.clip->name());
  return names;
}

float NullAudioBackend::EffectiveVolume(const Voice& v) const {
  return v.params.mute ? 0.f : v.params.volume * listener_.gain();
}

float NullAudioBackend::EffectiveVolumeOf(const AudioSource& source) const {
  for (const Voice& v : voices_)
    if (v.params.source == source.id() && v.params.kind != VoiceKind::OneShot)
      return EffectiveVolume(v);
  return 0;
}

}  // namespace engine
