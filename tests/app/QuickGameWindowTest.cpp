// The quick-game build in a real window: its privacy panel over the splash, and a native ad
// drawn with the pictures it downloaded from the desktop runtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/App.h"
#include "app/QuickGameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/host/QuickGame.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Interaction.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "sim/DesktopQuickGame.h"
#include "tests/engine/platform/WindowFixture.h"

namespace {

using windowtest::At;
using windowtest::Rgb;

// Runs the game inside the test process and compares pixels of captured frames with the colours
// and sprites its live objects hold. The fixture builds a windowed session, adds the quick-game
// part and loads the menu; tests then click objects by name, step frames and sample the screen at
// rectangles taken from the layout. Scene, preferences and ad manager are reached through static
// calls, so each test sets them up anew and takes them down in a fixed order.
Rgb ToRgb(engine::Color c) {
  // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1
  // becomes 255.
  auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

// The mean colour of a rectangle of pixels.
Rgb Mean(const engine::Texture2D& t, int x0, int y0, int x1, int y1) {
  long sum[3] = {0, 0, 0}, n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      Rgb c = At(t, x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
    }
  return n ? Rgb{int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)} : Rgb{};
}

// The mean colour of a rectangle on screen, a pixel in from its edges.
Rgb MeanIn(const engine::Texture2D& frame, engine::ui::Rect r) {
  return Mean(frame, int(r.x) + 1, int(r.y) + 1, int(r.x + r.width) - 1, int(r.y + r.height) - 1);
}

class QuickGameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::RequireDisplay();
    if (IsSkipped() || HasFailure()) return;
    dir_ = testing::TempDir() + "lanerunner-quickgame-window-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.dataDir = dir_;
    o.quiet = true;
    o.noHost = true;
    session_ = std::make_unique<app::Session>(o, true);
    app::SetUpQuickGame(*session_, {.adsInLog = true});
    session_->engine().UseRealClock(false);
    engine::SceneManager::LoadScene("menu");
    Frames(3);
  }
  void TearDown() override {
    session_.reset();
    app::TearDownQuickGame();
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->window()->RunFrame();
  }
  std::shared_ptr<engine::Texture2D> Frame() { return session_->window()->Capture(); }
  static engine::ui::Rect RectOf(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return {};
    return engine::ui::ScreenRect(static_cast<engine::RectTransform*>(go->transform()));
  }
  static Zelk_RPK_ADManager& Manager() { return *Zelk_RPK_ADManager::instance.get(); }
  static sim::DesktopQuickGame& Runtime() {
    return *std::dynamic_pointer_cast<sim::DesktopQuickGame>(engine::QuickGame::runtime());
  }
  // Consent given and the splash's five seconds over: the menu as the player then has it.
  void Agree() {
    ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("ReadingFinishToggle")), "");
    ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("AgreeButton")), "");
    Frames(60 * 5 + 20);
  }
  // Frames with real time between them, for the picture server, until the condition holds.
  bool Until(const std::function<bool()>& done) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // A press and release of the left mouse button on the middle of the object, through SDL.
  void Tap(const char* name) {
    const engine::ui::Rect r = RectOf(name);
    const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    windowtest::PushMouse(session_->window()->windowId(), SDL_MOUSEBUTTONDOWN, centre);
    Frames(1);
    windowtest::PushMouse(session_->window()->windowId(), SDL_MOUSEBUTTONUP, centre);
    Frames(2);
  }

  std::string dir_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(QuickGameWindow, ThePrivacyPanelInItsColoursDimsTheSplashUntilThePlayerAgrees) {
  ASSERT_TRUE(Zelk_RPK_ADManager::inited());
  std::shared_ptr<engine::Texture2D> asking = Frame();
  const engine::ui::Rect agree = RectOf("AgreeButton"), box = RectOf("PrivacyBox");
  ASSERT_GT(agree.width, 100);
  EXPECT_TRUE(windowtest::Near(At(*asking, int(agree.x + 8), int(agree.y + agree.height / 2)),
                               ToRgb(Manager().LightColor), 6))
      << "the agree button in the light colour";
  Rgb boxColour = At(*asking, int(box.x + 8), int(box.y + box.height / 2));
  EXPECT_TRUE(windowtest::Near(boxColour, ToRgb(Manager().Panel), 16)) << "the panel colour";
  // Beside the box the splash shows through the dimmed backdrop.
  const int sx = int(box.x / 2), sy = int(box.y + box.height / 2);
  // Kept from before the clicks, as the same pixel is read again once the panel is gone.
  const Rgb dimmed = At(*asking, sx, sy);

  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("ReadingFinishToggle")), "");
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("AgreeButton")), "");
  Frames(1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Key_ConfirmPrivacy"), 1);
  std::shared_ptr<engine::Texture2D> agreed = Frame();
  const Rgb splash = At(*agreed, sx, sy);
  // Half as bright again is required: a dimmed value of 200 needs a splash above 300.
  EXPECT_GT(splash.brightness(), dimmed.brightness() * 3 / 2)
      << "the splash alone, brighter than behind the panel";
  EXPECT_FALSE(
      windowtest::Near(At(*agreed, int(box.x + 8), int(box.y + box.height / 2)), boxColour, 16))
      << "the panel is gone";
}

TEST_F(QuickGameWindow, TheButtonRowLiesUnderTheGiftPanelDrawnAndPressed) {
  Agree();
  const engine::ui::Rect login = RectOf("RPK_LoginButton");
  const Rgb shown = MeanIn(*Frame(), login);
  Tap("GiftPackButton");
  ASSERT_TRUE(engine::GameObject::Find("GiftPanel"));
  EXPECT_LT(MeanIn(*Frame(), login).brightness(), shown.brightness() * 3 / 4)
      << "dimmed under the panel";
  Runtime().TakeCalls();
  Tap("RPK_LoginButton");
  Frames(30);
  EXPECT_TRUE(Runtime().TakeCalls().empty()) << "the panel took the press";
  EXPECT_FALSE(Zelk_RPK_ADManager::IsLogined);
}

TEST_F(QuickGameWindow, APictureLargerThanTheGpuHoldsIsRefusedAndTheAdStillDraws) {
  const int gpu = session_->window()->renderer().maxTextureSide();
  ASSERT_GT(gpu, 0);
  ASSERT_LT(gpu, sim::QuickGameProfile::kMaxBlankSide) << "no picture the runtime serves is larger";
  Agree();
  // The scene's limit would take it: only the renderer cannot hold it.
  Manager().MaxPictureSide = sim::QuickGameProfile::kMaxBlankSide;
  sim::QuickGameProfile p = Runtime().profile();
  sim::QuickGameProfile::Picture wide{gpu + 1, 8};
  wide.bits = 1;
  p.pictures["wide.png"] = wide;
  for (auto& ad : p.nativeAds) ad.icon = "wide.png";
  Runtime().SetProfile(p);
  engine::ScopedLogCapture log;
  Manager().OnNativeClosed();  // the preload brings an ad with the new icon
  Zelk_RPK_ADManager::ShowADOnSetting();
  ASSERT_TRUE(Until([] {
    return Manager().NativeADPanel->activeSelf() && Manager().NativeADImage->sprite() &&
           Zelk_RPK_ADManager::NativeImageWorkeIsPrepared;
  }));
  EXPECT_TRUE(log.Contains("wide.png: the picture is " + std::to_string(gpu + 1) +
                           " x 8 pixels, larger than the " + std::to_string(gpu) +
                           " a side the renderer can hold"));
  EXPECT_EQ(Manager().NativeADIcon->sprite(), nullptr);
  Frames(2);
  const Rgb icon =
      MeanIn(*Frame(), engine::ui::ScreenRect(Manager().NativeADIcon->rectTransform()));
  EXPECT_GT(icon.brightness(), 600) << "an empty slot in its own colour, not a black texture";
}

TEST_F(QuickGameWindow, TheNativeAdIsDrawnWithThePicturesItDownloaded) {
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("ReadingFinishToggle")), "");
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("AgreeButton")), "");
  Zelk_RPK_ADManager::ShowADOnSetting();
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto ready = [] {
    const auto& m = Manager();
    return m.NativeADPanel->activeSelf() && m.NativeADIcon->sprite() && m.NativeADImage->sprite();
  };
  while (!ready() && std::chrono::steady_clock::now() < giveUp) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(ready());
  // The splash's five seconds are over, so nothing lies over the panel.
  Frames(60 * 5);
  std::shared_ptr<engine::Texture2D> frame = Frame();
  // The poster is stretched over its rectangle: the mean colour of the rectangle on screen is
  // the mean colour of the downloaded picture.
  for (engine::Image* image : {Manager().NativeADImage.get(), Manager().NativeADIcon.get()}) {
    const engine::Texture2D& picture = *image->sprite()->texture;
    const Rgb onScreen = MeanIn(*frame, engine::ui::ScreenRect(image->rectTransform()));
    const Rgb drawn = Mean(picture, 0, 0, picture.width(), picture.height());
    EXPECT_TRUE(windowtest::Near(onScreen, drawn, 8)) << picture.name();
  }
}

}  // namespace
