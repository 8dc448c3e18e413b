/*
 * Checks the music and sound effects of the run and of the menus on an engine with a null audio
 * backend, moving game time on by hand. The run's tests write the saved Mute key, create an
 * AudiosManager and let time pass, because its music source appears only 0.1 s after the start.
 * They share a fixture that resets the run's static state and gives each test an empty store. The
 * menu tests build their own engine and follow the one Zelk_BgmManager across scenes and through
 * the settings panel.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/AudiosManager.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "progress/Zelk_BgmManager.h"
#include "progress/Zelk_MusicSetting.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"

namespace {

// The clips are synthesized, so the tests need no sound files.
std::shared_ptr<const engine::AudioClip> Tone(const char* name, float seconds) {
  return engine::AudioClip::Synthesize(name, seconds, 8000,
                                       [](float t) { return std::sin(t * 2000); });
}

// The engine is a member, so it exists before the constructor body creates objects in it and is
// still there when the destructor resets the run state. The camera's position is what the sound
// effects are later checked against.
class RunAudio : public ::testing::Test {
 protected:
  RunAudio() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::AudioListener>();
    cam->transform()->SetPosition({0, 3, -5});
  }
  ~RunAudio() override { ResetRunState(); }
  // The fields can be filled after AddComponent because the music routine uses them only once game
  // time has passed. An effect is found by the second field, "Swipe", not by the clip's own name
  // "swipe", and plays at the volume in the third.
  AudiosManager* MakeManager() {
    auto* m = engine::GameObject::Create("AudiosManager")->AddComponent<AudiosManager>();
    m->backgroundClip = Tone("music", 10);
    m->musicClips = {{Tone("swipe", 0.2f), "Swipe", 0.75f}, {Tone("coin", 0.2f), "Coin", 0.5f}};
    return m;
  }
  engine::NullAudioBackend& backend() {
    return *engine.module<engine::AudioSystem>().backendAs<engine::NullAudioBackend>();
  }
  engine::Engine engine;
};

// The key reads the opposite way to its name: 0 means muted, 1 means audible, and a missing key
// counts as audible.
TEST_F(RunAudio, TheMusicFollowsTheMenusSoundSwitch) {
  struct Case {
    int mute;  // -1: no key
    bool muted;
  } cases[] = {{-1, false}, {0, true}, {1, false}};
  for (auto& c : cases) {
    ProtectedPrefs::DeleteAll();
    if (c.mute >= 0) ProtectedPrefs::SetInt(saved::Mute, c.mute);
    AudiosManager* m = MakeManager();
    // 0.05 s is still short of the 0.1 s delay; the further 0.1 s below makes 0.15 s and passes
    // it.
    engine.RunGameSeconds(0.05);
    EXPECT_FALSE(m->sourcebg) << "the music object comes 0.1 s after start";
    engine.RunGameSeconds(0.1);
    ASSERT_TRUE(m->sourcebg);
    EXPECT_EQ(m->go->name(), "Audio Background");
    EXPECT_TRUE(m->sourcebg->isPlaying());
    EXPECT_TRUE(m->sourcebg->loop());
    EXPECT_FLOAT_EQ(m->sourcebg->volume(), 0.5f);
    EXPECT_EQ(m->sourcebg->mute(), c.muted) << "Mute key " << c.mute;
    // The backend keeps its one-shots across the cases, so only the growth is compared. "Nothing"
    // is no known effect and must add none: two calls give one sound, or none when muted.
    size_t before = backend().oneShots().size();
    m->PlayingSound("Swipe");
    m->PlayingSound("Nothing");
    EXPECT_EQ(backend().oneShots().size(), before + (c.muted ? 0 : 1));
    if (!c.muted) {
      EXPECT_FLOAT_EQ(backend().oneShots().back().volume, 0.75f);
      EXPECT_EQ(backend().oneShots().back().position, engine::Vector3(0, 3, -5));
    }
    engine::Destroy(m->gameObject());
    engine.Step();
  }
}

TEST_F(RunAudio, DeathSilencesTheMusicAndAfterAReviveOnlyTheNewSourcePlays) {
  for (int mute : {-1, 1}) {
    ProtectedPrefs::DeleteAll();
    if (mute >= 0) ProtectedPrefs::SetInt(saved::Mute, mute);
    AudiosManager* m = MakeManager();
    engine.RunGameSeconds(0.2);
    // Holds on to the old source while the manager's own field moves to a new one.
    engine::Ref<engine::AudioSource> earlier = m->sourcebg;
    // Death is only a flag here; the manager notices it on the next step and mutes the source.
    Controller::iDie = true;
    engine.Step();
    EXPECT_TRUE(earlier->mute());
    // Two revives: the shield runs and the music routine starts again each time.
    for (int revive = 0; revive < 2; ++revive) {
      Controller::iDie = false;
      GameControll::SaveMe = true;
      // The new source comes after the routine's delay. One step later the field still points at
      // the old source, which must already be stopped, or two tracks would overlap; 0.2 s later
      // the new one has taken over.
      m->StartRoutine("Background");
      engine.Step();
      EXPECT_EQ(m->sourcebg.get(), earlier.get())
          << "until the new object exists the old one is followed";
      EXPECT_FALSE(earlier->isPlaying()) << "Mute key " << mute << ": the earlier music stops";
      engine.RunGameSeconds(0.2);
      ASSERT_NE(m->sourcebg.get(), earlier.get());
      EXPECT_FALSE(m->sourcebg->mute());
      EXPECT_TRUE(m->sourcebg->isPlaying());
      EXPECT_TRUE(earlier) << "the earlier object stays";
      EXPECT_FALSE(earlier->isPlaying()) << "Mute key " << mute << ": and stays silent";
      // The next revive is then checked against the source made by this one, not against the
      // first.
      earlier = m->sourcebg;
    }
    // The start and both revives each leave a music object behind. Counting over the whole scene
    // also finds one that still plays although the manager no longer points at it.
    int playing = 0;
    for (engine::GameObject* go : engine.AllSceneObjects())
      if (go->name() == "Audio Background")
        playing += go->GetComponent<engine::AudioSource>()->isPlaying();
    EXPECT_EQ(playing, 1) << "one music source plays, whatever the revives";
    // The flag is static, and the music objects are removed by name so that the next pass counts
    // only its own.
    GameControll::SaveMe = false;
    for (engine::GameObject* go : engine.AllSceneObjects())
      if (go->name() == "Audio Background") engine::Destroy(go);
    engine::Destroy(m->gameObject());
    engine.Step();
  }
}

TEST(ShellMusic, OneManagerSurvivesScenesAndASecondCopyDoesNotRestartTheMusic) {
  engine::Engine engine;
  engine::ScopedLogCapture log;
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  // Both scenes run this, so loading "b" creates a second manager while the first is still alive.
  auto build = [] {
    auto* go = engine::GameObject::Create("Zelk_BGM Manager");
    auto* m = go->AddComponent<Zelk_BgmManager>();
    m->EditorDefaults();
    m->_backGroundMusic = Tone("bgm", 30);
  };
  engine::SceneManager::Register("a", 1, build);
  engine::SceneManager::Register("b", 2, build);
  engine::SceneManager::LoadScene("a");
  engine.RunFrames(2);
  ASSERT_TRUE(Zelk_BgmManager::instance);
  Zelk_BgmManager* first = Zelk_BgmManager::instance.get();
  EXPECT_TRUE(first->_aud->loop());
  EXPECT_TRUE(first->_aud->ignoreListenerPause()) << "it plays through a paused listener";
  EXPECT_TRUE(first->_aud->isPlaying());
  // The default of -1 tells a missing key from a saved 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BGM_TYPE", -1), 1);
  EXPECT_TRUE(log.Contains("BGM 开启"));
  // Lets the track get well past its beginning, so that a restart would show as a smaller time
  // after the second load.
  engine.RunGameSeconds(1);
  float played = first->_aud->time();
  engine::SceneManager::LoadScene("b");
  engine.RunFrames(3);
  EXPECT_EQ(Zelk_BgmManager::instance.get(), first);
  EXPECT_GT(first->_aud->time(), played) << "not restarted";
  // The handler list is static and outlives scenes. A handler left by the discarded copy would
  // make the size 2.
  EXPECT_EQ(Zelk_BgmManager::BGM_ON.size(), 1u) << "the second copy took its handlers with it";
  Zelk_BgmManager::BGM_OFF.Raise();
  EXPECT_FALSE(first->_aud->isPlaying());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BGM_TYPE", -1), 0);
  EXPECT_EQ(log.Lines().back(), "BGM 关闭");
}

TEST(ShellMusic, TheSettingsPanelShowsTheSavedSwitchAndVolumeAndAppliesThem) {
  engine::Engine engine;
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  auto* go = engine::GameObject::Create("Zelk_BGM Manager");
  go->AddComponent<engine::AudioSource>();
  auto* manager = go->AddComponent<Zelk_BgmManager>();
  manager->_backGroundMusic = Tone("bgm", 30);
  auto* panel = engine::GameObject::CreateUI("MusicPanel");
  auto* toggle =
      engine::GameObject::CreateUI("Switch", panel->transform())->AddComponent<engine::Toggle>();
  auto* slider =
      engine::GameObject::CreateUI("Volume", panel->transform())->AddComponent<engine::Slider>();
  auto* label =
      engine::GameObject::CreateUI("Label", panel->transform())->AddComponent<engine::Text>();
  auto* setting = panel->AddComponent<Zelk_MusicSetting>();
  setting->_BGMController = toggle;
  setting->_volumeSlider = slider;
  setting->_volumeValue = label;
  // Nothing is saved yet, so this first step shows the defaults: switch on, 6 on a slider up to
  // 10, and so a volume of 0.6.
  engine.Step();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FLOAT_EQ(slider->maxValue(), 10.f);
  EXPECT_FLOAT_EQ(slider->value(), 6.f);
  EXPECT_EQ(label->text(), "音量：6");
  EXPECT_FLOAT_EQ(manager->_aud->volume(), 0.6f);
  // The key and the label drop the fraction and hold 3, while the source gets the slider's exact
  // value, 3.7 / 10 = 0.37.
  slider->SetValue(3.7f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BGM_VOLUME_TYPE"), 3);
  EXPECT_EQ(label->text(), "音量：3");
  EXPECT_FLOAT_EQ(manager->_aud->volume(), 0.37f);
  toggle->SetIsOn(false);
  EXPECT_FALSE(manager->_aud->isPlaying());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BGM_TYPE"), 0);
}

}  // namespace
