#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/audio/Sounds.h"
#include "content/runner/Player.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/AudiosManager.h"
#include "progress/GameControll.h"
#include "run/AnimationManager.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "sim/DesktopHost.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;
using engine::WrapMode;

class RunAssets : public simtest::HostedTest {
 protected:
  RunAssets() { ResetRunState(); }
  ~RunAssets() override { ResetRunState(); }

  engine::Engine engine;
};

// What a state needs of its clip's time running on past the clip's length.
enum class Needs {
  Loop,      // plays on for as long as the state lasts
  HandOver,  // one pass that must reach the state's follow-up threshold
  Hold,      // one pass whose end pose stays: the state is never left by the manager
};

// The wrap mode the clip player will use: the clip's own, else the component's, else Once.
WrapMode Effective(const engine::AnimationState& s, const engine::Animation& player) {
  if (s.wrapMode() != WrapMode::Default) return s.wrapMode();
  if (player.wrapMode() != WrapMode::Default) return player.wrapMode();
  return WrapMode::Once;
}

TEST_F(RunAssets, TheRunnerCarriesAClipForEveryStateThatPlaysTheWayTheStateNeeds) {
  using M = AnimationManager;
  struct Entry {
    AnimationHandle::State state;
    AnimationSet M::*set;
    Needs needs;
  } entries[] = {
      {&M::Idle, &M::idleAnimation, Needs::Loop},
      {&M::Idle2, &M::idleAnimation2, Needs::HandOver},
      {&M::Select, &M::selectAnimation, Needs::HandOver},
      {&M::Run, &M::runAnimation, Needs::Loop},
      {&M::TurnLeft, &M::turnLeftAnimation, Needs::HandOver},
      {&M::TurnRight, &M::turnRightAnimation, Needs::HandOver},
      {&M::Roll, &M::rollAnimation, Needs::HandOver},
      {&M::JumpStart, &M::jumpStartAnimation, Needs::HandOver},
      {&M::JumpStart2, &M::jumpStartAnimation2, Needs::HandOver},
      {&M::JumpLoop, &M::jumpLoopAnimation, Needs::HandOver},
      {&M::JumpEnd, &M::jumpEndAnimation, Needs::HandOver},
      {&M::FlyUp, &M::flyUpAnimation, Needs::HandOver},
      {&M::Fly, &M::flyAnimation, Needs::Loop},
      {&M::FlyLeft, &M::flyLeftAnimation, Needs::HandOver},
      {&M::FlyRight, &M::flyRightAnimation, Needs::HandOver},
      {&M::Die, &M::dieAnimation, Needs::Hold},
      {&M::Die2, &M::die2Animation, Needs::Hold},
  };
  GameObject* runner = content::BuildPlayer();
  // Only the animation runs: the player component would pick states of its own.
  runner->GetComponent<Controller>()->SetEnabled(false);
  Controller::speed = 10;  // a run's starting speed, which the run clip's speed scales
  auto* player = runner->GetComponent<engine::Animation>();
  auto* manager = runner->GetComponent<AnimationManager>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(manager, nullptr);
  engine.Step();

  for (const Entry& e : entries) {
    // Each listed state is one the manager knows and other components can select by name.
    const std::string name(M::StateName(e.state));
    ASSERT_FALSE(name.empty());
    EXPECT_NE(M::StaticOperations().Find(name, false), nullptr) << name;
    SCOPED_TRACE(name);

    const AnimationSet& set = manager->*e.set;
    engine::AnimationState* clip = player->state(set.animation);
    ASSERT_NE(clip, nullptr) << "no clip named \"" << set.animation << "\"";
    EXPECT_GT(clip->length(), 0.f);
    for (const auto& binding : clip->clip()->bindings())
      EXPECT_NE(runner->transform()->Find(binding.path), nullptr)
          << "poses a part the runner lacks: " << binding.path;
    WrapMode wrap = Effective(*clip, *player);
    if (e.needs == Needs::Loop)
      EXPECT_TRUE(wrap == WrapMode::Loop || wrap == WrapMode::PingPong);
    else
      EXPECT_EQ(wrap, WrapMode::ClampForever) << "a clip that stops at its end starts over "
                                                 "when the state plays it again";

    // Played through the manager: the state must get past one full pass of its clip.
    player->Stop();
    manager->animationState = manager->Handle(e.state);
    engine.Step();
    ASSERT_TRUE(player->IsPlaying(set.animation));
    ASSERT_GT(clip->speed(), 0.f) << "the clip would never advance";
    const double pass = clip->length() / clip->speed();
    engine.RunGameSeconds(1.5 * pass + 0.05);
    const std::string now(M::StateName(manager->animationState.state()));
    if (e.needs == Needs::HandOver) {
      EXPECT_NE(now, name) << "the clip never let the state reach its follow-up";
    } else {
      EXPECT_EQ(now, name);
      EXPECT_TRUE(player->IsPlaying(set.animation));
      EXPECT_GE(clip->normalizedTime(), 1.f) << "started over instead of playing on";
    }
  }
}

TEST(RunSounds, TheEffectsAreShortAndPromptAndTheRunMusicIsLongAndAudibleThroughout) {
  using Make = std::shared_ptr<const engine::AudioClip> (*)();
  struct Case {
    const char* name;
    Make make;
    bool music;
  } cases[] = {
      {"Swipe", content::sounds::Swipe, false},      {"Hit", content::sounds::Hit, false},
      {"Coin", content::sounds::Coin, false},        {"Power", content::sounds::Power, false},
      {"RunMusic", content::sounds::RunMusic, true},
  };
  constexpr float kAudible = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = c.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, c.make()) << "made once and shared";
    ASSERT_GT(clip->channels(), 0);
    ASSERT_GT(clip->frequency(), 0);
    if (c.music) {
      EXPECT_GE(clip->length(), 3.f) << "a loop this short repeats too soon";
    } else {
      EXPECT_GT(clip->length(), 0.05f);
      EXPECT_LT(clip->length(), 2.f) << "an effect outlasts what it answers";
    }

    std::span<const float> samples = clip->samples();
    ASSERT_EQ(samples.size(), static_cast<size_t>(clip->frames() * clip->channels()));
    auto peak = [&](double from, double to) {
      size_t a = static_cast<size_t>(from * clip->frequency()) * clip->channels();
      size_t b =
          std::min(samples.size(), static_cast<size_t>(to * clip->frequency()) * clip->channels());
      float p = 0;
      for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(samples[i]));
      return p;
    };
    // Samples beyond full scale clip in the mixer: a click on every hit.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(),
                            [](float s) { return std::isfinite(s) && std::abs(s) <= 1.f; }))
        << "peak " << peak(0, clip->length());
    if (c.music) {
      // Silent stretches in a loop sound like the music stopping.
      for (int q = 0; q < 4; ++q)
        EXPECT_GT(peak(clip->length() * q / 4, clip->length() * (q + 1) / 4), kAudible)
            << "quarter " << q;
    } else {
      // An effect answers a swipe, a hit or a pickup at once.
      EXPECT_GT(peak(0, 0.1), kAudible);
    }
  }
}

TEST_F(RunAssets, TheRunSceneHearsTheGameplaysSoundNamesAsTheirSynthesizedClips) {
  content::RegisterAll();
  engine::SceneManager::LoadScene("main");
  engine.RunGameSeconds(0.3);  // the music source comes a tenth of a second after start
  GameObject* go = GameObject::Find("AudiosManager");
  ASSERT_NE(go, nullptr);
  auto* audio = go->GetComponent<AudiosManager>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->backgroundClip, content::sounds::RunMusic());
  ASSERT_TRUE(audio->sourcebg);
  EXPECT_EQ(audio->sourcebg->clip(), content::sounds::RunMusic());
  EXPECT_TRUE(audio->sourcebg->isPlaying());
  ASSERT_FALSE(audio->sourcebg->mute()) << "no saved sound switch: the effects must play";

  auto& backend = *engine.module<engine::AudioSystem>().backendAs<engine::NullAudioBackend>();
  using Make = std::shared_ptr<const engine::AudioClip> (*)();
  const std::pair<const char*, Make> names[] = {{"Swipe", content::sounds::Swipe},
                                                {"Hit", content::sounds::Hit},
                                                {"Coin", content::sounds::Coin},
                                                {"Power", content::sounds::Power}};
  for (auto [name, make] : names) {
    SCOPED_TRACE(name);
    int i = audio->FindSound(name);
    ASSERT_GE(i, 0);
    const SoundGroup& group = audio->musicClips[static_cast<size_t>(i)];
    EXPECT_EQ(group.audioClip, make());
    EXPECT_GT(group.volume, 0.f);
    EXPECT_LE(group.volume, 1.f);
    size_t before = backend.oneShots().size();
    audio->PlayingSound(name);
    ASSERT_EQ(backend.oneShots().size(), before + 1);
    EXPECT_EQ(backend.oneShots().back().clip, make()->name());
  }
}

}  // namespace
