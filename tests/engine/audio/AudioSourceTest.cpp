/*
 * Drives audio sources through the real engine and checks both what a source reports about itself
 * and what the null backend was told to play. Each fixture test gets its own engine, listener and
 * two synthesized clips, then alternates calls on sources with stepped frames, which move the clip
 * clocks. The backend's live voices, one-shot records and event log stand in for hearing. Expected
 * times count frames at sixty a second, so thirty frames are half a second of a clip at pitch 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using engine::NullAudioBackend;
using engine::Ref;
using engine::Vector3;
using Strings = std::vector<std::string>;

namespace {

// A millisecond, well under the sixtieth of a second a frame lasts, so a clock that is one frame
// off fails.
constexpr float kNear = 1e-3f;

// Clips are told apart by name and timed by length; the wave is a plain 440 Hz sine that no test
// examines.
std::shared_ptr<const AudioClip> Tone(std::string name, float seconds) {
  return AudioClip::Synthesize(std::move(name), seconds, 8000,
                               [](float t) { return std::sin(6.2831853f * 440 * t); });
}

// Drops the listener's entries so that an expected list holds voice events alone. Searching
// backwards from position 0 can match only at the start, so this is a prefix test.
Strings VoiceEvents(const NullAudioBackend& mixer) {
  Strings out;
  for (const std::string& e : mixer.events())
    if (e.rfind("listener", 0) != 0) out.push_back(e);
  return out;
}

// Member order matters: the engine is built first and destroyed last, and the objects, the audio
// module and the backend reference below all need it alive.
class AudioTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  GameObject* camera = GameObject::Create("Camera");
  // Without an enabled listener every effective volume is 0, as the no_listener case shows, so the
  // fixture supplies one.
  AudioListener* listener = camera->AddComponent<AudioListener>();
  AudioSystem& audio = engine.module<AudioSystem>();
  // Bound once, to the backend the engine starts with. A test that installs another backend has to
  // fetch that one itself and leave this reference alone.
  NullAudioBackend& mixer = *audio.backendAs<NullAudioBackend>();
  std::shared_ptr<const AudioClip> music = Tone("music", 2);
  std::shared_ptr<const AudioClip> jump = Tone("jump", 0.5f);

  // Makes an active object whose source has its clip but is not started. A null clip is allowed
  // and gives a source for one-shots only.
  AudioSource* Source(const std::string& name, std::shared_ptr<const AudioClip> clip) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  }
};

// One act on the source, the frames run after it, and the state expected then. Steps share a
// single source, so each starts from where the one before left it.
struct ScriptStep {
  const char* what;
  std::function<void(AudioSource&)> act;
  int frames;  // run after the act
  bool playing;
  float time;
  Strings heard;
};

TEST_F(AudioTest, PlayPauseStopAndLoopTakeTurnsOnOneSource) {
  AudioSource* src = Source("Speaker", music);  // two seconds
  // Times follow from the frames. Pitch 2 for 15 frames gives 15/60 * 2 = 0.5 s. Without loop, 150
  // frames are 2.5 s, past the two-second clip, so it has ended and time reads 0; with loop the
  // same 2.5 s wraps to 0.5. Turning loop off there leaves 1.5 s, which 100 frames (1.67 s)
  // outlast.
  const std::vector<ScriptStep> script = {
      {"play", [](AudioSource& s) { s.Play(); }, 30, true, 0.5f, {"music"}},
      {"pause holds the clock", [](AudioSource& s) { s.Pause(); }, 30, false, 0.5f, {}},
      {"unpause goes on", [](AudioSource& s) { s.UnPause(); }, 30, true, 1, {"music"}},
      {"play while playing restarts", [](AudioSource& s) { s.Play(); }, 0, true, 0, {"music"}},
      {"pitch runs the clock", [](AudioSource& s) { s.SetPitch(2); }, 15, true, 0.5f, {"music"}},
      {"stop",
       [](AudioSource& s) {
         s.Stop();
         // Restores the pitch for the later steps. The voice is already gone, so the expected log
         // has no second pitch entry.
         s.SetPitch(1);
       },
       10,
       false,
       0,
       {}},
      {"without loop the clip ends", [](AudioSource& s) { s.Play(); }, 150, false, 0, {}},
      {"loop wraps",
       [](AudioSource& s) {
         s.SetLoop(true);
         s.Play();
       },
       150,
       true,
       0.5f,
       {"music"}},
      {"loop off lets it end", [](AudioSource& s) { s.SetLoop(false); }, 100, false, 0, {}},
  };
  for (const ScriptStep& step : script) {
    SCOPED_TRACE(step.what);
    step.act(*src);
    engine.RunFrames(step.frames);
    EXPECT_EQ(src->isPlaying(), step.playing);
    EXPECT_NEAR(src->time(), step.time, kNear);
    EXPECT_EQ(mixer.ClipsPlayingOn(*src), step.heard);
  }
  EXPECT_TRUE(mixer.voices().empty());
  // The number after # counts voices, not clips. Pause and resume stay on voice 1, while playing
  // again stops it and starts voice 2. Running out is logged as a stop, just like a call to Stop.
  EXPECT_EQ(VoiceEvents(mixer),
            (Strings{"start music#1 on Speaker", "pause music#1", "resume music#1", "stop music#1",
                     "start music#2 on Speaker", "pitch music#2 2.00", "stop music#2",
                     "start music#3 on Speaker", "stop music#3", "start music#4 on Speaker",
                     "loop music#4 off", "stop music#4"}));
}

// Settings to apply to a playing source and the loudness that should result: the volume, clamped
// to 1, times the master volume, or 0 when muted or without an enabled listener. For master_half
// that is 0.5 * 0.5 = 0.25.
struct VolumeCase {
  const char* name;
  float volume;
  bool mute;
  bool listenerEnabled;
  float masterVolume;
  float heard;  // the clip's effective volume
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class EffectiveVolume : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

// Settings are changed on a playing source, so its voice has to follow them.
TEST_P(EffectiveVolume, FollowsVolumeMuteAndListenerAndNeverStopsTheClock) {
  const VolumeCase& c = GetParam();
  AudioSource* src = Source("Speaker", music);
  src->Play();
  engine.RunFrames(3);
  src->SetVolume(c.volume);
  src->SetMute(c.mute);
  AudioListener::SetVolume(c.masterVolume);
  listener->SetEnabled(c.listenerEnabled);
  // With the 3 frames before the change this makes 30, so the clock must read 0.5 s however quiet
  // the source was.
  engine.RunFrames(27);
  EXPECT_FLOAT_EQ(mixer.EffectiveVolumeOf(*src), c.heard);
  EXPECT_TRUE(src->isPlaying()) << "silence is not a stop";
  EXPECT_NEAR(src->time(), 0.5f, kNear);

  src->PlayOneShot(jump, 0.5f);
  ASSERT_FALSE(mixer.oneShots().empty());
  // A one-shot passes through the same mute, listener and master volume, then its own scale of
  // 0.5. It is recorded even when nothing of it can be heard.
  EXPECT_FLOAT_EQ(mixer.oneShots().back().effectiveVolume, c.heard * 0.5f);

  src->SetMute(false);
  listener->SetEnabled(true);
  AudioListener::SetVolume(1);
  // Compared with the source's own volume and not the case's, since a volume of 2 was clamped to
  // 1.
  EXPECT_FLOAT_EQ(mixer.EffectiveVolumeOf(*src), src->volume()) << "and all of it comes back";
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectiveVolume,
    ::testing::Values(VolumeCase{"plain", 0.5f, false, true, 1, 0.5f},
                      VolumeCase{"muted", 0.5f, true, true, 1, 0},
                      VolumeCase{"no_listener", 0.5f, false, false, 1, 0},
                      VolumeCase{"muted_without_listener", 0.5f, true, false, 1, 0},
                      VolumeCase{"master_half", 0.5f, false, true, 0.5f, 0.25f},
                      VolumeCase{"volume_above_one_is_clamped", 2, false, true, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Three stretches of 30 frames: the ordinary source runs, holds and runs again (0.5, 0.5, 1 s),
// while the ignoring one reaches 1 s during the pause.
TEST_F(AudioTest, ListenerPauseHoldsEveryClockButTheIgnoringSourcesAndReleasesThem) {
  AudioSource* src = Source("Speaker", music);
  AudioSource* bgm = Source("Music", music);
  bgm->SetIgnoreListenerPause(true);
  src->Play();
  bgm->Play();
  // Stops game time only, to show that clip clocks do not run on it. It stays at 0 for the whole
  // test.
  engine::Time::SetTimeScale(0);
  engine.RunFrames(30);
  EXPECT_NEAR(src->time(), 0.5f, kNear) << "sound does not stand still with the game";
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_TRUE(mixer.listener().paused);
  engine.RunFrames(30);
  EXPECT_NEAR(src->time(), 0.5f, kNear);
  EXPECT_NEAR(bgm->time(), 1, kNear) << "music behind a paused game plays on";
  // The last voice is the music's, because it was started second.
  EXPECT_TRUE(mixer.voices().back().params.ignoreListenerPause) << "the backend is told too";
  AudioListener::SetPause(false);
  engine.RunFrames(30);
  EXPECT_NEAR(src->time(), 1, kNear);
}

// As on a phone, whose game's sound stops with its activity: under the host's cover nothing of
// the game is heard, music behind a paused game included, and it all goes on where it was.
TEST_F(AudioTest, UnderTheHostsCoverEverySoundHoldsAndGoesOnWhenTheGameComesBack) {
  // The underscore keeps this source apart from the fixture's clip of the same name.
  AudioSource* music_ = Source("Music", music);
  music_->SetLoop(true);
  music_->SetIgnoreListenerPause(true);
  AudioSource* sfx = Source("Sfx", nullptr);
  AudioSource* paused = Source("Paused", music);
  AudioSource* resumed = Source("Resumed", music);
  AudioSource* late = Source("Late", jump);
  // The sources cover the ways to meet the pause: playing and ignoring the listener's pause,
  // paused by the game throughout, paused and then resumed under the cover, started under the
  // cover, and a lone one-shot.
  for (AudioSource* s : {music_, paused, resumed}) s->Play();
  sfx->PlayOneShot(jump);
  paused->Pause();
  resumed->Pause();
  engine.RunFrames(6);
  const float at = music_->time();

  engine.SetApplicationPaused(true);
  // The request is taken up by a step, so the state is checked only after one.
  engine.Step();
  ASSERT_TRUE(engine.applicationPaused());
  for (const NullAudioBackend::Voice& v : mixer.voices())
    EXPECT_TRUE(v.paused) << v.params.sourceName << " is heard under the cover";
  // What the game asks meanwhile (a host's own code may run) waits for the cover to go.
  resumed->UnPause();
  late->Play();
  // A full second, twice the length of the jump: the one-shot and the late source would both have
  // run out if their clocks moved under the cover.
  engine.RunFrames(60);
  for (const NullAudioBackend::Voice& v : mixer.voices())
    EXPECT_TRUE(v.paused) << v.params.sourceName << " is heard under the cover";
  EXPECT_NEAR(music_->time(), at, kNear) << "its clock stood still";
  EXPECT_TRUE(music_->isPlaying()) << "for the game it still plays";

  engine.SetApplicationPaused(false);
  engine.Step();
  EXPECT_EQ(mixer.ClipsPlayingOn(*music_), Strings{"music"});
  EXPECT_EQ(mixer.ClipsPlayingOn(*sfx), Strings{"jump"});
  EXPECT_EQ(mixer.ClipsPlayingOn(*resumed), Strings{"music"});
  EXPECT_EQ(mixer.ClipsPlayingOn(*late), Strings{"jump"});
  EXPECT_TRUE(mixer.ClipsPlayingOn(*paused).empty()) << "the game's own pause outlasts the cover";
  engine.RunFrames(6);
  // Seven frames, as the step that lifts the pause already moves the clock, followed by six more.
  EXPECT_NEAR(music_->time(), at + 7.f / 60, kNear) << "from where it was";
}

TEST_F(AudioTest, OneShotsMixOverTheClipFollowTheSourceAndEndOnTheirOwn) {
  AudioSource* src = Source("Speaker", music);
  src->transform()->SetPosition({1, 0, 0});
  src->SetVolume(0.8f);
  src->Play();
  src->PlayOneShot(jump, 0.5f);
  ASSERT_EQ(mixer.oneShots().size(), 1u);
  EXPECT_EQ(mixer.oneShots()[0].clip, "jump");
  EXPECT_EQ(mixer.oneShots()[0].source, "Speaker");
  EXPECT_EQ(mixer.oneShots()[0].position, Vector3(1, 0, 0));
  // The recorded volume is the source's times the shot's scale: 0.8 * 0.5 = 0.4. Lowering the
  // source to 0.5 below brings the live voice to 0.25.
  EXPECT_FLOAT_EQ(mixer.oneShots()[0].volume, 0.4f);
  EXPECT_EQ(mixer.ClipsPlayingOn(*src), (Strings{"music", "jump"}));

  src->SetVolume(0.5f);
  src->transform()->SetPosition({2, 0, 0});
  engine.Step();
  // Voices are listed in the order they started, so index 0 is the clip and index 1 the one-shot.
  ASSERT_EQ(mixer.voices().size(), 2u);
  EXPECT_FLOAT_EQ(mixer.voices()[1].params.volume, 0.25f) << "the one-shot follows the volume";
  EXPECT_EQ(mixer.voices()[1].params.position, Vector3(2, 0, 0)) << "and the source's place";

  engine.RunFrames(30);  // past the half second of the jump
  EXPECT_EQ(mixer.ClipsPlayingOn(*src), (Strings{"music"}));
  EXPECT_TRUE(src->isPlaying());

  // A one-shot alone keeps the source playing; Stop ends it too.
  AudioSource* sfx = Source("Sfx", nullptr);
  sfx->PlayOneShot(jump);
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_EQ(sfx->time(), 0) << "time belongs to the source's own clip";
  sfx->Stop();
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(mixer.ClipsPlayingOn(*sfx).empty());
}

TEST_F(AudioTest, TheRecordOfAHeadlessSessionKeepsTheLatestEntriesAndStaysBounded) {
  AudioSource* sfx = Source("Sfx", nullptr);
  // Enough shots to pass the upper bound of twice the kept records, so the record must have been
  // trimmed on the way.
  constexpr size_t kShots = 3 * engine::NullAudioBackend::kKeptRecords + 7;
  for (size_t i = 0; i < kShots; ++i) {
    sfx->PlayOneShot(jump, static_cast<float>(i % 100) / 100);
    engine.Step();  // earlier shots end as they would
  }
  EXPECT_GE(mixer.oneShots().size(), engine::NullAudioBackend::kKeptRecords);
  EXPECT_LE(mixer.oneShots().size(), 2 * engine::NullAudioBackend::kKeptRecords);
  // Volumes cycle through hundredths, which lets the last shot be known by its value.
  EXPECT_FLOAT_EQ(mixer.oneShots().back().volume, static_cast<float>((kShots - 1) % 100) / 100)
      << "the newest shot is the last one kept";
  EXPECT_LE(mixer.events().size(), 2 * engine::NullAudioBackend::kKeptRecords);
  // Both "start" and "stop" begin with these two letters, and either may come last.
  EXPECT_EQ(mixer.events().back().rfind("st", 0), 0u) << "a start or stop of the last shots";
}

// A refusal leaves a log line and no trace in the backend: neither a voice nor a one-shot record.
TEST_F(AudioTest, PlayingWithoutAClipOrOnADisabledSourceIsRefused) {
  engine::ScopedLogCapture log;
  AudioSource* empty = Source("Empty", nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  empty->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains("clip is missing"));

  AudioSource* off = Source("Off", jump);
  off->SetEnabled(false);
  off->Play();
  off->PlayOneShot(jump);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_TRUE(log.Contains("disabled audio source"));
  EXPECT_TRUE(mixer.voices().empty());
  EXPECT_TRUE(mixer.oneShots().empty());
}

TEST_F(AudioTest, PlayClipAtPointLeavesATemporaryObjectForTheClipsLength) {
  AudioSource::PlayClipAtPoint(jump, {1, 2, 3}, 0.8f);
  GameObject* temp = GameObject::Find("One shot audio");
  ASSERT_NE(temp, nullptr);
  // Taken while the object lives. It turns false once the object is destroyed, after which the raw
  // pointer must not be used.
  Ref<GameObject> ref(temp);
  EXPECT_EQ(temp->transform()->position(), Vector3(1, 2, 3));
  ASSERT_EQ(mixer.oneShots().size(), 1u);
  EXPECT_EQ(mixer.oneShots()[0].clip, "jump");
  EXPECT_EQ(mixer.oneShots()[0].position, Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(mixer.oneShots()[0].volume, 0.8f);
  EXPECT_EQ(mixer.voices().at(0).params.spatialBlend, 1) << "heard from where it is";

  // The jump lasts 0.5 s: at 0.45 the object must still be there, at 0.55 it must be gone along
  // with its voice.
  engine.RunGameSeconds(0.45);
  EXPECT_TRUE(ref);
  engine.RunGameSeconds(0.1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(mixer.voices().empty());

  engine::ScopedLogCapture log;
  // Counted beforehand to show that a missing clip is refused before any temporary object is made.
  size_t objects = engine.liveObjectCount();
  AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
  EXPECT_TRUE(log.Contains("clip is missing"));
  EXPECT_EQ(engine.liveObjectCount(), objects);
}

// The ways a source can lose its clip. The first three end everything on it; a change of clip ends
// only the old clip's voice.
enum class Leave { DisableSource, DeactivateObject, DestroyObject, ChangeClip };
struct LeaveCase {
  const char* name;
  Leave how;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class SourceLeaves : public AudioTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SourceLeaves, ItsClipAndOneShotsStop) {
  AudioSource* src = Source("Speaker", music);
  AudioSource* other = Source("Other", music);
  src->Play();
  src->PlayOneShot(jump);
  other->Play();
  engine.RunFrames(3);
  // The source's clip, its one-shot and the other source's clip.
  ASSERT_EQ(mixer.voices().size(), 3u);
  switch (GetParam().how) {
    case Leave::DisableSource:
      src->SetEnabled(false);
      break;
    case Leave::DeactivateObject:
      src->gameObject()->SetActive(false);
      break;
    case Leave::DestroyObject:
      engine::Destroy(src->gameObject());
      break;
    case Leave::ChangeClip:
      src->SetClip(jump);
      break;
  }
  // Lets the change take full effect, destruction included, before the voices are counted.
  engine.Step();
  bool changed = GetParam().how == Leave::ChangeClip;
  // A new clip ends only the old clip; the one-shot goes on.
  ASSERT_EQ(mixer.voices().size(), changed ? 2u : 1u);
  EXPECT_EQ(mixer.ClipsPlayingOn(*other), (Strings{"music"}));
  if (changed) {
    EXPECT_EQ(mixer.ClipsPlayingOn(*src), (Strings{"jump"}));
  }
  // After the destroy case the pointer no longer leads to a live source, so it must not be asked.
  if (GetParam().how != Leave::DestroyObject) {
    // The surviving one-shot is what keeps the source playing after a change of clip, as the new
    // clip was not started.
    EXPECT_EQ(src->isPlaying(), changed);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceLeaves,
                         ::testing::Values(LeaveCase{"disable_source", Leave::DisableSource},
                                           LeaveCase{"deactivate_object", Leave::DeactivateObject},
                                           LeaveCase{"destroy_object", Leave::DestroyObject},
                                           LeaveCase{"change_clip", Leave::ChangeClip}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameter is the original's play-on-awake setting.
class SourceCopy : public AudioTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SourceCopy, TakesTheSettingsButNotThePlayback) {
  const bool playOnAwake = GetParam();
  AudioSource* src = Source("Speaker", music);
  src->SetVolume(0.4f);
  src->SetLoop(true);
  // The original is already awake and is started by hand below, so this setting shows its effect
  // on the copy.
  src->SetPlayOnAwake(playOnAwake);
  src->Play();
  src->PlayOneShot(jump);
  engine.RunFrames(15);  // the jump is half through
  src->Pause();

  GameObject* copyObject = engine::Instantiate(src->gameObject());
  auto* copy = copyObject->GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  // Compares the shared pointers: the copy refers to the same clip object, not to a duplicate of
  // it.
  EXPECT_EQ(copy->clip(), music);
  EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
  EXPECT_TRUE(copy->loop());
  EXPECT_EQ(copy->isPlaying(), playOnAwake) << "only its own play on awake can start it";
  EXPECT_EQ(copy->time(), 0);
  EXPECT_EQ(mixer.ClipsPlayingOn(*copy), playOnAwake ? Strings{"music"} : Strings{});
  EXPECT_FALSE(src->isPlaying()) << "the original stays paused";

  copy->Stop();
  src->UnPause();
  engine.Step();
  // The pause held the one-shot as well. With a quarter of its half second left it resumes
  // together with the clip.
  EXPECT_EQ(mixer.ClipsPlayingOn(*src), (Strings{"music", "jump"}));
  EXPECT_TRUE(mixer.ClipsPlayingOn(*copy).empty());
}

INSTANTIATE_TEST_SUITE_P(PlayOnAwake, SourceCopy, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "plays_on_awake" : "waits"; });

// Keeps what it saw after the audio system let go of it.
class KeptBackend : public NullAudioBackend {
 public:
  explicit KeptBackend(Strings* out) : out_(out) {}
  // The base part still exists while this body runs, so its events can be read. The strings
  // pointed to must outlive the backend.
  ~KeptBackend() override { *out_ = events(); }

 private:
  Strings* out_;
};

TEST_F(AudioTest, ANewBackendTakesOverThePlayingVoicesWhereTheyAre) {
  AudioSource* src = Source("Music", music);
  AudioSource* held = Source("Held", music);
  Strings firstEvents;
  audio.SetBackend(std::make_unique<KeptBackend>(&firstEvents));
  src->Play();
  held->Play();
  engine.RunFrames(30);
  held->Pause();

  // Replacing the first backend destroys it here, which fills the list while that local still
  // exists.
  audio.SetBackend(std::make_unique<NullAudioBackend>());
  ASSERT_GE(firstEvents.size(), 2u);
  EXPECT_EQ(firstEvents[firstEvents.size() - 2], "stop music#1");
  // Both voices, the paused one included, are stopped on the old backend during the handover.
  EXPECT_EQ(firstEvents.back(), "stop music#2");

  auto* next = audio.backendAs<NullAudioBackend>();
  ASSERT_EQ(next->voices().size(), 2u);
  // The new voice starts at the offset the old one had reached, 30 frames or 0.5 s in, and not
  // from the beginning.
  EXPECT_NEAR(next->voices()[0].params.startTime, 0.5, kNear);
  EXPECT_FALSE(next->voices()[0].paused);
  EXPECT_TRUE(next->voices()[1].paused);
  // The listener's state is passed on too, not just the voices.
  EXPECT_TRUE(next->listener().present);

  // From 0.5 s on, 1.5 s remain, and 95 frames are 1.58 s.
  engine.RunFrames(95);  // the clip's two seconds are over
  EXPECT_GT(next->secondsMixed(), 0);
  EXPECT_EQ(next->ClipsPlayingOn(*src), Strings{});
  // The new backend numbers its voices afresh, so this is its own first voice.
  EXPECT_EQ(VoiceEvents(*next).back(), "stop music#1");
  EXPECT_EQ(next->voices().size(), 1u) << "the paused voice waits";
}

}  // namespace

namespace {

// In the background nothing plays, not even what ignores the listener's pause, and the music
// goes on from where it stood when the game comes back.
TEST_F(AudioTest, TheBackgroundSilencesEverythingAndTheForegroundPicksUpWhereItStood) {
  AudioSource* bgm = Source("BGM", music);
  bgm->SetIgnoreListenerPause(true);
  bgm->Play();
  engine.RunFrames(30);
  const float stood = bgm->time();
  EXPECT_GT(stood, 0.4f);

  engine.SetInBackground(true);
  // Applies the pause without stepping a frame, so the next check sees it at once.
  engine.ApplyPauseNow();
  EXPECT_TRUE(mixer.listener().suspended) << "at once, before the next frame";
  // As long as the whole clip: a clock still running would have reached its end.
  engine.RunFrames(120);
  EXPECT_TRUE(mixer.listener().suspended);
  EXPECT_NEAR(bgm->time(), stood, kNear) << "the music's place stands still";
  EXPECT_NE(
      std::find(mixer.events().begin(), mixer.events().end(), "listener on volume 1.00 suspended"),
      mixer.events().end());

  // A cover that comes and goes while the game is away does not bring it back.
  engine.SetApplicationPaused(true);
  engine.RunFrames(2);
  engine.SetApplicationPaused(false);
  engine.RunFrames(2);
  // Background and cover are separate reasons to pause. Lifting one leaves the game paused while
  // the other holds.
  EXPECT_TRUE(engine.applicationPaused());
  EXPECT_TRUE(mixer.listener().suspended);

  engine.SetInBackground(false);
  engine.RunFrames(30);
  EXPECT_FALSE(engine.applicationPaused());
  EXPECT_FALSE(mixer.listener().suspended);
  EXPECT_TRUE(bgm->isPlaying());
  // The tolerance is a little over one frame (1/60 is about 0.017 s), so resuming a frame early or
  // late still passes.
  EXPECT_NEAR(bgm->time(), stood + 0.5f, 0.02f);
}

}  // namespace
