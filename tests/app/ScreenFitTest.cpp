// Every screen of the game on the shapes of phones and tablets, in a real window of each size:
// every control and every text inside the screen's safe area, none over another, each text drawn
// whole (no line dropped, a caption inside its button). The screens are reached with taps at
// the controls' places, as a player would, and each is captured as a frame; with
// LANERUNNER_SCREEN_SHOTS naming a folder, the frames are kept there as PNG files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/QuickGameSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/UIRenderer.h"
#include "engine/platform/WindowApp.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Interaction.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "tests/engine/platform/WindowFixture.h"

namespace {

using engine::GameObject;
using engine::ui::Rect;

struct Shape {
  const char* name;
  int width, height;
  engine::Screen::Insets insets{};
};
const Shape kShapes[] = {
    {"reference_1280x720", 1280, 720},
    {"phone_16x9", 1920, 1080},
    {"phone_19_5x9", 2340, 1080},
    {"phone_20x9", 2400, 1080},
    {"phone_21x9", 2520, 1080},
    {"tablet_4x3", 2048, 1536},
    {"tablet_16x10", 2560, 1600},
    // A cutout on the left, rounded corners and a gesture bar: the safe area a phone reports.
    {"phone_20x9_notch", 2400, 1080, {132, 0, 48, 42}},
};

// One thing on the screen that a player reads or touches.
struct Element {
  const GameObject* go = nullptr;
  const GameObject* control = nullptr;  // the control it is part of (itself, or an ancestor)
  Rect box;                             // a control's rectangle, a text's glyphs
  bool text = false;
};

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

const GameObject* ControlOf(const GameObject* go) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<engine::Selectable>()) return t->gameObject();
  return nullptr;
}

bool IsAncestor(const GameObject* above, const GameObject* below) {
  for (const engine::Transform* t = below->transform()->parent(); t; t = t->parent())
    if (t->gameObject() == above) return true;
  return false;
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 1) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Overlap(const Rect& a, const Rect& b, float slack = 1) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > slack && h > slack;
}

std::string Describe(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
  return s.str();
}

// What the player sees of the UI now. What lies under a panel drawn after it (a modal panel's
// backdrop, a drawer slid over the menu) is hidden by it, and what lies wholly beyond the safe
// area (a drawer's contents while it is shut) is not drawn at all.
std::vector<Element> VisibleElements(engine::platform::TextRenderer& text,
                                     std::vector<std::string>& faults) {
  const std::vector<engine::ui::DrawItem> items = engine::ui::DrawOrder();
  const engine::Screen::Area a = engine::Screen::safeArea();
  const Rect safe{a.x, a.y, a.width, a.height};
  struct Drawn {
    Element element;
    size_t index;
  };
  std::vector<Drawn> drawn;
  std::vector<Drawn> panels;
  std::set<const GameObject*> controls;
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::Graphic* g = items[i].graphic;
    const GameObject* go = g->gameObject();
    if (const auto* t = dynamic_cast<const engine::Text*>(g)) {
      if (t->text().empty() || t->color().a <= 0) continue;
      const auto extent = text.Measure(t->text(), t->font().get(), t->LayoutIn(items[i].placement));
      if (extent.box.width <= 0 || !Overlap(extent.box, safe, 0)) continue;
      if (extent.shown < extent.lines)
        faults.push_back(PathOf(go) + " \"" + t->text() + "\" shows " +
                         std::to_string(extent.shown) + " of its " + std::to_string(extent.lines) +
                         " lines");
      drawn.push_back({{go, ControlOf(go), extent.box, true}, i});
    } else if (go->GetComponent<engine::Selectable>()) {
      const Rect r = items[i].placement.screenRect();
      if ((!items[i].clipped || Overlap(r, safe, 0)) && controls.insert(go).second)
        drawn.push_back({{go, go, r, false}, i});
    } else if (g->raycastTarget() && g->color().a > 0) {
      panels.push_back({{go, nullptr, items[i].placement.screenRect(), false}, i});
    }
  }
  std::vector<Element> out;
  for (const Drawn& d : drawn) {
    const bool hidden = std::any_of(panels.begin(), panels.end(), [&](const Drawn& p) {
      return p.index > d.index && !IsAncestor(p.element.go, d.element.go) &&
             Overlap(p.element.box, d.element.box);
    });
    if (!hidden) out.push_back(d.element);
  }
  return out;
}

// Every fault of the screen, one line each; none when the screen fits.
std::vector<std::string> Faults(engine::platform::TextRenderer& text) {
  std::vector<std::string> faults;
  const std::vector<Element> elements = VisibleElements(text, faults);
  const engine::Screen::Area a = engine::Screen::safeArea();
  const Rect safe{a.x, a.y, a.width, a.height};
  for (const Element& e : elements) {
    if (!Inside(e.box, safe))
      faults.push_back(PathOf(e.go) + " " + Describe(e.box) + " leaves the safe area " +
                       Describe(safe));
    if (e.text && e.control) {
      const Rect control =
          engine::ui::ScreenRect(static_cast<const engine::RectTransform*>(e.control->transform()));
      if (!Inside(e.box, control))
        faults.push_back(PathOf(e.go) + " " + Describe(e.box) + " spills out of its control " +
                         Describe(control));
    }
  }
  for (size_t i = 0; i < elements.size(); ++i)
    for (size_t j = i + 1; j < elements.size(); ++j) {
      const Element& p = elements[i];
      const Element& q = elements[j];
      if (p.control && p.control == q.control) continue;  // a control's own parts
      if (IsAncestor(p.go, q.go) || IsAncestor(q.go, p.go)) continue;
      if (Overlap(p.box, q.box))
        faults.push_back(PathOf(p.go) + " " + Describe(p.box) + " overlaps " + PathOf(q.go) + " " +
                         Describe(q.box));
    }
  return faults;
}

class ScreenFit : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    windowtest::RequireDisplay();
    if (IsSkipped() || HasFailure()) return;
    dir_ = testing::TempDir() + "lanerunner-screens-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    engine::Screen::SetSafeAreaInsets(GetParam().insets);
  }
  void TearDown() override {
    session_.reset();
    if (quickGame_) app::TearDownQuickGame();
    engine::Screen::SetSafeAreaInsets({});
    std::filesystem::remove_all(dir_);
  }

  void Start(bool quickGame) {
    app::Options o;
    o.dataDir = dir_;
    o.quiet = true;
    o.seed = 5;
    o.width = GetParam().width;
    o.height = GetParam().height;
    o.hostAdsInLog = true;
    o.noHost = quickGame;
    session_ = std::make_unique<app::Session>(o, true);
    quickGame_ = quickGame;
    if (quickGame) app::SetUpQuickGame(*session_, {.adsInLog = true});
    session_->engine().UseRealClock(false);
    ASSERT_EQ(engine::Screen::width(), GetParam().width) << "the window's size";
    ASSERT_EQ(engine::Screen::height(), GetParam().height);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->window()->RunFrame();
  }
  void Open(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    Frames(15);
  }
  // Frames until the object is active, at most `limit` of them.
  bool Until(const char* name, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (GameObject* go = GameObject::Find(name); go && go->activeInHierarchy()) return true;
      Frames(1);
    }
    ADD_FAILURE() << name << " did not show within " << limit << " frames";
    return false;
  }

  void Mouse(Uint32 type, engine::Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = session_->window()->windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = engine::Screen::height() - 1 - static_cast<int>(at.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A player's tap on the middle of the control.
  void Tap(const char* name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    Tap(go);
  }
  // The host's panels name their buttons "Button".
  void TapIn(const char* panel, const char* button) {
    GameObject* go = GameObject::Find(panel);
    ASSERT_NE(go, nullptr) << panel;
    engine::Transform* child = go->transform()->Find(button);
    ASSERT_NE(child, nullptr) << panel << "/" << button;
    Tap(child->gameObject());
  }
  void Tap(GameObject* go) {
    const Rect r = engine::ui::ScreenRect(static_cast<engine::RectTransform*>(go->transform()));
    const engine::Vector2 centre = r.center();
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, centre);
    Frames(8);
  }
  void Message(const char* object, const char* method, const char* text = "") {
    session_->engine().PostHostMessage({object, method, text});
    Frames(5);
  }

  // The screen as it is now: a frame of it, and its faults.
  void Check(const std::string& screen) {
    SCOPED_TRACE(screen);
    Frames(2);
    std::shared_ptr<engine::Texture2D> frame = session_->window()->Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), GetParam().width);
    EXPECT_EQ(frame->height(), GetParam().height);
    if (const char* keep = std::getenv("LANERUNNER_SCREEN_SHOTS"); keep && *keep) {
      const std::filesystem::path folder = std::filesystem::path(keep) / GetParam().name;
      std::filesystem::create_directories(folder);
      std::string error;
      EXPECT_TRUE(engine::platform::SavePng(*frame, (folder / (screen + ".png")).string(), &error))
          << error;
    }
    std::string all;
    for (const std::string& f : Faults(session_->window()->renderer().ui().text()))
      all += "\n  " + f;
    EXPECT_TRUE(all.empty()) << GetParam().name << ", " << screen << ":" << all;
    ++checked_;
  }

  std::string dir_;
  std::unique_ptr<app::Session> session_;
  int checked_ = 0;
  bool quickGame_ = false;
};

TEST_P(ScreenFit, EveryScreenOfTheGameFits) {
  Start(false);
  Open("start");
  Check("start");
  Tap("StartButton");
  if (Until("StartPausePanel", 120)) Check("start-enter");
  Tap("StartPauseButton");
  Until("PlayButton", 300);
  Frames(20);
  Check("menu");
  Tap("SettingButton");
  Frames(40);
  Check("menu-settings");
  Tap("SettingButton");
  Frames(40);
  for (auto [open, screen, close] : {std::tuple{"ShopButton", "shop", "CloseStoreButton"},
                                     {"MissionsButton", "missions", "CloseMissionsButton"},
                                     {"GiftPackButton", "giftpack", "CloseGiftButton"},
                                     {"FeedbackButton", "feedback", "CloseFeedbackButton"}}) {
    Tap(open);
    Check(screen);
    Tap(close);
  }
  Message("Zelk_PausePanelManager", "ShowTip", "休息一下，马上回来");
  Check("menu-tip");
  if (GameObject* tip = GameObject::Find("TipPanel"))
    Tap(tip->transform()->Find("Button")->gameObject());

  Open("main");
  // The host's pause panel over the start of a run; its button takes taps after two seconds.
  if (Until("Zelk_PausePanel", 60)) Check("run-hostpause");
  Frames(125);
  TapIn("Zelk_PausePanel", "Button");
  Frames(30);
  Check("run");
  Tap("PauseButton");
  Check("run-pause");
  Tap("ContinueButton");
  Frames(30);
  Tap("GiftButton");
  Check("run-giftpack");
  Tap("CloseGiftButton");
  // The end of the run, as its death routine ends it.
  Message("GameControll", "GameOver");
  if (Until("GameOverPanel", 120)) Check("gameover");
  // The guard's panels stay over every scene: last.
  Message("Anti_addiction", "notRealName");
  Check("guard-notrealname");
  Message("Anti_addiction", "notAdult");
  Check("guard-notadult");
  EXPECT_EQ(checked_, 16);
}

TEST_P(ScreenFit, EveryPanelOfTheQuickGameBuildFits) {
  Start(true);
  engine::SceneManager::LoadScene("menu");
  Frames(5);
  if (Until("AgreeButton", 60)) Check("quickgame-privacy");
  for (const char* name : {"ReadingFinishToggle", "AgreeButton"}) {
    ASSERT_EQ(engine::ui::Click(GameObject::Find(name)), "") << name;
    Frames(2);
  }
  Frames(30);
  Check("quickgame-welcome");
  // The menu's bar once the splash has gone.
  for (int i = 0; i < 900 && GameObject::Find("Wel"); ++i) Frames(1);
  Frames(30);
  Check("quickgame-menu");
  Tap("RPK_NativeButton");
  Frames(60);
  Check("quickgame-native");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFit, ::testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& shape) {
                           return std::string(shape.param.name);
                         });

}  // namespace
