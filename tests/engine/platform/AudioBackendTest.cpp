/*
 * Plays synthesized tones through the SDL mixer backend and checks what the mixer does with them.
 * Most tests use SDL's dummy driver and ask the backend about its voices, channels and volumes,
 * while the last one has the disk driver write the output to a file and measures it. Two clocks
 * are involved: the engine advances when a test steps it, and the mixer plays on its own thread in
 * real time. Tests that depend on a clip running out therefore have to wait and poll.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/SdlMixerBackend.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::platform::SdlMixerBackend;

namespace {

// A sine, so resampling to the device's rate keeps its peak.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds, float amplitude) {
  // The amplitude is captured by value, so the function does not depend on this call's frame. The
  // peak of the finished clip equals it, which the disk test relies on.
  return AudioClip::Synthesize(name, seconds, 22050, [amplitude](float t) {
    return amplitude * std::sin(2 * engine::math::kPi * 440 * t);
  });
}

// Waits for the mixer's own thread, which plays at the real rate.
template <class Done>
bool WaitFor(Done done) {
  // Gives up after about 5 seconds, so a mixer that never gets there fails the test instead of
  // hanging it. The last check after the loop covers the final sleep.
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class MixerBackend : public ::testing::Test {
 protected:
  // Hands the backend to the audio system, which then owns it. The plain pointer is taken before
  // the move and is valid as long as that backend stays installed.
  void Use(SdlMixerBackend::Options options) {
    auto backend = std::make_unique<SdlMixerBackend>(std::move(options));
    mixer_ = backend.get();
    engine_.module<engine::AudioSystem>().SetBackend(std::move(backend));
  }

  AudioSource* Source(const char* name, std::shared_ptr<const AudioClip> clip) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    // Keeps the source silent until a test calls Play, so the number of voices is known.
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    return s;
  }

  // Has to be declared before listener_, because members are initialized in this order and the
  // listener's object is created while the engine already exists.
  engine::Engine engine_;
  SdlMixerBackend* mixer_ = nullptr;
  // Sources are heard at volume 0 without an enabled listener, so every test starts with one.
  GameObject* listener_ = [] {
    GameObject* go = GameObject::Create("Listener");
    go->AddComponent<engine::AudioListener>();
    return go;
  }();
};

TEST_F(MixerBackend, PlaysPausesAndStopsOnTheDummyDriver) {
  Use({.driver = "dummy"});
  ASSERT_TRUE(mixer_->open());
  EXPECT_EQ(mixer_->driver(), "dummy");
  AudioSource* source = Source("Coin", Tone("coin", 2, 0.5f));
  source->Play();
  // A copy of the ids, so the voice can still be asked about after Stop has removed it.
  auto ids = mixer_->voiceIds();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_GE(mixer_->ChannelOf(ids[0]), 0);
  EXPECT_TRUE(mixer_->Audible(ids[0]));
  source->Pause();
  EXPECT_FALSE(mixer_->Audible(ids[0]));
  EXPECT_GE(mixer_->ChannelOf(ids[0]), 0) << "a paused voice keeps its channel";
  source->UnPause();
  EXPECT_TRUE(mixer_->Audible(ids[0]));
  engine_.RunFrames(3);
  EXPECT_TRUE(mixer_->Audible(ids[0]));
  source->Stop();
  EXPECT_TRUE(mixer_->voiceIds().empty());
  EXPECT_FALSE(mixer_->Audible(ids[0]));
}

// SDL_mixer's full volume is 128, so 0.5 * 0.5 * 128 gives 32, and with the source back at 1 it is
// 64. All changes are made to a voice that is already playing and must reach its channel without a
// frame in between.
TEST_F(MixerBackend, VolumeIsTheSourcesTimesTheListenersAndMuteSilences) {
  Use({.driver = "dummy"});
  AudioSource* source = Source("Music", Tone("music", 2, 0.5f));
  source->SetVolume(0.5f);
  engine::AudioListener::SetVolume(0.5f);
  source->Play();
  engine::VoiceId id = mixer_->voiceIds().at(0);
  EXPECT_EQ(mixer_->ChannelVolume(id), 32);
  source->SetMute(true);
  EXPECT_EQ(mixer_->ChannelVolume(id), 0);
  source->SetMute(false);
  source->SetVolume(1);
  EXPECT_EQ(mixer_->ChannelVolume(id), 64);
  listener_->GetComponent<engine::AudioListener>()->SetEnabled(false);
  EXPECT_EQ(mixer_->ChannelVolume(id), 0) << "no listener, nothing heard";
  listener_->GetComponent<engine::AudioListener>()->SetEnabled(true);
  // Pausing the listener holds the voice itself, unlike the mute above, which leaves it running at
  // volume 0.
  engine::AudioListener::SetPause(true);
  EXPECT_FALSE(mixer_->Audible(id));
  engine::AudioListener::SetPause(false);
  EXPECT_TRUE(mixer_->Audible(id));
}

TEST_F(MixerBackend, ADriverThatCannotOpenFallsBackToTheDummyOne) {
  // The capture has to exist before the backend opens, since the message is logged during that
  // call.
  engine::ScopedLogCapture log;
  Use({.driver = "no-such-driver"});
  EXPECT_TRUE(mixer_->open());
  EXPECT_EQ(mixer_->driver(), "dummy");
  EXPECT_TRUE(log.Contains("using the dummy driver"));
  AudioSource* source = Source("Jump", Tone("jump", 1, 0.5f));
  source->Play();
  EXPECT_TRUE(mixer_->Audible(mixer_->voiceIds().at(0)));
}

TEST_F(MixerBackend, ClipsAreConvertedOnceAndDroppedWithTheirLastUser) {
  Use({.driver = "dummy"});
  auto clip = Tone("step", 1, 0.5f);
  AudioSource* a = Source("A", clip);
  AudioSource* b = Source("B", clip);
  a->Play();
  b->Play();
  // A one-shot gets a voice of its own, which makes three voices on one converted clip.
  b->PlayOneShot(clip);
  EXPECT_EQ(mixer_->voiceIds().size(), 3u);
  EXPECT_EQ(mixer_->convertedClips(), 1u);
  a->Stop();
  b->Stop();
  // Both sources and the local variable share ownership of the clip, so all three must let go
  // before the converted copy can be dropped. The step gives the backend its chance to do so.
  a->SetClip(nullptr);
  b->SetClip(nullptr);
  clip.reset();
  engine_.Step();
  EXPECT_EQ(mixer_->convertedClips(), 0u);
}

// The clips last 0.05 seconds. The one that does not loop must free its channel, while the other
// two keep sounding, whether looping was set before or after the start.
TEST_F(MixerBackend, ShortClipsEndOnTheirOwnUnlessTheyLoop) {
  Use({.driver = "dummy"});
  AudioSource* once = Source("Once", Tone("tick", 0.05f, 0.5f));
  AudioSource* looping = Source("Loop", Tone("hum", 0.05f, 0.5f));
  AudioSource* later = Source("Later", Tone("buzz", 0.05f, 0.5f));
  looping->SetLoop(true);
  once->Play();
  looping->Play();
  later->Play();
  later->SetLoop(true);  // after it started: the mixer starts it again when it runs out
  auto ids = mixer_->voiceIds();
  ASSERT_EQ(ids.size(), 3u);
  // The model's clock is the engine's virtual one: a frame passes, far less than the clips.
  EXPECT_TRUE(WaitFor([&] {
    // Stepping inside the poll lets the engine take notice of what the mixer's thread has
    // finished.
    engine_.Step();
    return mixer_->ChannelOf(ids[0]) < 0;
  })) << "the mixer gives up the channel of a clip that ran out";
  // 120 milliseconds is more than two lengths of the clip, so a voice that is still audible must
  // have started again.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  engine_.Step();
  EXPECT_TRUE(mixer_->Audible(ids[1]));
  EXPECT_TRUE(mixer_->Audible(ids[2]));
}

TEST_F(MixerBackend, AVoiceMovedFromAnotherBackendGoesOnPartWayIn) {
  auto* source = Source("Music", Tone("music", 1, 0.5f));
  source->Play();
  // The clip is 1 second long, so about half of it is left when the backend changes. The voice has
  // to move over by itself, as Play is not called again.
  engine_.RunFrames(30);  // half a second on the null backend
  Use({.driver = "dummy"});
  auto ids = mixer_->voiceIds();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_TRUE(mixer_->Audible(ids[0]));
}

// The disk driver writes what the device would play to a file, so what is heard can be read.
TEST_F(MixerBackend, TheDiskDriverHearsTheClipAndSilenceWhenMuted) {
  // The process id keeps test processes that run at the same time from writing to one file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("lanerunner-audio-" + std::to_string(getpid()) + ".raw"))
                         .string();
  // SDL reads these variables when it opens the device, so they must be set before the backend is
  // created.
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  Use({.driver = "disk", .frequency = 48000});
  ASSERT_EQ(mixer_->driver(), "disk");
  // Gives the loudest 16-bit sample from a byte offset to the end. The size is taken once, so data
  // written meanwhile is left out.
  auto peak = [&](std::uintmax_t from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<int16_t> samples((std::filesystem::file_size(path) - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    int best = 0;
    for (int16_t s : samples) best = std::max(best, std::abs(static_cast<int>(s)));
    return best;
  };
  auto sizeNow = [&] {
    return std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
  };
  // 12000 frames of two channels with two bytes each, which makes 48000 bytes.
  const std::uintmax_t quarterSecond = 48000 / 4 * 2 * 2;

  AudioSource* source = Source("Alarm", Tone("alarm", 5, 0.5f));
  // Muted before it starts, so no loud sample can reach the file ahead of the mute.
  source->SetMute(true);
  source->Play();
  std::uintmax_t start = sizeNow();
  ASSERT_TRUE(WaitFor([&] { return sizeNow() > start + quarterSecond; }));
  EXPECT_EQ(peak(start), 0) << "muted";

  source->SetMute(false);
  // Some muted output may still follow this offset, but silence cannot lower a peak, so nothing
  // needs to be skipped here.
  std::uintmax_t loud = sizeNow();
  ASSERT_TRUE(WaitFor([&] { return sizeNow() > loud + quarterSecond; }));
  EXPECT_NEAR(peak(loud), 0.5 * 32767, 0.1 * 32767);

  source->SetVolume(0.25f);
  // A louder sample left over from before would raise the peak, so a quarter second is skipped.
  // The expected value is 0.5 * 0.25 = 0.125 of full scale, about 4096.
  std::uintmax_t quiet = sizeNow() + quarterSecond;  // past what was mixed before the change
  ASSERT_TRUE(WaitFor([&] { return sizeNow() > quiet + quarterSecond; }));
  EXPECT_NEAR(peak(quiet), 0.125 * 32767, 0.05 * 32767);
  source->Stop();
  // The backend is removed before its output file is deleted, and mixer_ must not be used after
  // this.
  engine_.module<engine::AudioSystem>().SetBackend(nullptr);
  std::remove(path.c_str());
}

}  // namespace
