// The game as a player meets it: its own scenes in a real window, read back from the frames,
// and driven with SDL's mouse events.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/App.h"
#include "content/art/Look.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Interaction.h"
#include "engine/ui/Text.h"
#include "host/panels/Zelk_PausePanelManager.h"
#include "mail/MailSettings.h"
#include "mail/SendEmail.h"
#include "run/Controller.h"
#include "sim/DesktopHost.h"
#include "tests/app/RunGame.h"
#include "tests/engine/net/SmtpPeer.h"
#include "tests/engine/platform/WindowFixture.h"

namespace {

using engine::GameObject;
using windowtest::At;
using windowtest::Ink;
using windowtest::Rgb;

Rgb ToRgb(engine::Color c) {
  auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

int Distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class WindowedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::RequireDisplay();
    if (IsSkipped() || HasFailure()) return;
    dir_ = testing::TempDir() + "lanerunner-window-game-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.dataDir = dir_;
    o.quiet = true;
    o.seed = 5;
    o.hostAdsInLog = true;  // the desktop host's covers would hide what is tested
    session_ = std::make_unique<app::Session>(o, true);
    // Frames of exactly 1/60 s, so a test sees the same game every time.
    session_->engine().UseRealClock(false);
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Open(const char* scene, int frames) {
    engine::SceneManager::LoadScene(scene);
    Frames(frames);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->window()->RunFrame();
  }
  std::shared_ptr<engine::Texture2D> Frame() { return session_->window()->Capture(); }

  static engine::ui::Rect RectOf(const char* name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return {};
    return engine::ui::ScreenRect(static_cast<engine::RectTransform*>(go->transform()));
  }
  static Ink InkIn(const engine::Texture2D& frame, engine::ui::Rect r,
                   const std::function<bool(Rgb)>& test) {
    return windowtest::Find(frame, test, static_cast<int>(r.x), static_cast<int>(r.y),
                            static_cast<int>(r.x + r.width), static_cast<int>(r.y + r.height));
  }

  void Mouse(Uint32 type, engine::Vector2 at) {
    windowtest::PushMouse(session_->window()->windowId(), type, at);
  }

  // A tap of the left mouse button on the middle of the object, as a player's click.
  void Tap(const char* name) { Tap(GameObject::Find(name)); }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::ui::Rect r =
        engine::ui::ScreenRect(static_cast<engine::RectTransform*>(go->transform()));
    engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, centre);
    Frames(2);
  }
  // What SDL sends while an input method composes (SDL_TEXTEDITING) and when it commits or
  // a key types (SDL_TEXTINPUT).
  void Text(Uint32 type, const char* text, int caret = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTEDITING) {
      e.edit.windowID = session_->window()->windowId();
      std::snprintf(e.edit.text, sizeof e.edit.text, "%s", text);
      e.edit.start = caret;
    } else {
      e.text.windowID = session_->window()->windowId();
      std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::string dir_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(WindowedGame, TheMenuShowsItsButtonsWithChineseCaptions) {
  Open("menu", 5);
  GameObject* play = GameObject::Find("PlayButton");
  ASSERT_NE(play, nullptr);
  const Rgb face = ToRgb(play->GetComponent<engine::Image>()->color());
  engine::ui::Rect r = RectOf("PlayButton");
  ASSERT_GT(r.width, 100);
  std::shared_ptr<engine::Texture2D> frame = Frame();
  // The button's face where no caption is: its left end, half way up.
  EXPECT_TRUE(windowtest::Near(
      At(*frame, static_cast<int>(r.x + 12), static_cast<int>(r.y + r.height / 2)), face, 4));

  // The caption is drawn from a font that has the glyphs: a dense caption inks the face much
  // more than one of single strokes (a font without them would draw the same boxes for both).
  auto caption = play->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
  ASSERT_EQ(caption->text(), "开始游戏");
  auto ink = [&] {
    Frames(1);
    return InkIn(*Frame(), r, [&](Rgb p) { return Distance(p, face) > 120; }).count;
  };
  int dense = ink();
  caption->SetText("一一一一");
  int strokes = ink();
  caption->SetText("");
  int none = ink();
  EXPECT_GT(dense, 1500);
  EXPECT_LT(strokes * 2, dense);
  EXPECT_GT(strokes, none);
  EXPECT_LT(none, 20);
}

TEST_F(WindowedGame, TheRunShowsItsLanesTheFogAheadAndTheHud) {
  Open("main", 90);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  std::shared_ptr<engine::Texture2D> frame = Frame();
  const int colours = [&] {
    std::set<int> seen;
    for (int y = 0; y < frame->height(); y += 7)
      for (int x = 0; x < frame->width(); x += 7) {
        Rgb c = At(*frame, x, y);
        seen.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
      }
    return static_cast<int>(seen.size());
  }();
  EXPECT_GT(colours, 200) << "a frame of the run has many colours, not a blank";

  // The side lanes' floor, seen where the camera projects it: drawn again with nothing on the
  // track and no runner in the way, without the bend (so that the projection is the plain
  // one) and with the side lanes' material turned pure green, the left lane shows green near
  // the runner and fades into the fog colour the farther it lies.
  for (GameObject* block : GameObject::FindGameObjectsWithTag("Blocks")) block->SetActive(false);
  for (engine::Transform* part : player->transform()->children())
    part->gameObject()->SetActive(false);
  for (const auto& m : content::art::CurvedMaterials()) m->SetVector("_QOffset", {0, 0, 0, 0});
  GameObject* floor = GameObject::Find("Floor");
  ASSERT_NE(floor, nullptr);
  std::shared_ptr<engine::Material> sideLanes;
  for (engine::Transform* t : floor->transform()->children())
    if (t->gameObject()->name() == "Lane" && t->localPosition().x < -1)
      sideLanes = t->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  ASSERT_NE(sideLanes, nullptr);
  const Rgb fog = ToRgb(sideLanes->GetColor("_Color"));
  const engine::Color tint = sideLanes->GetColor("_Tint");
  sideLanes->SetColor("_Tint", {0, 1, 0, 1});
  std::shared_ptr<engine::Texture2D> plain = Frame();
  sideLanes->SetColor("_Tint", tint);  // the material is the process's, shared by every run

  engine::Vector3 p = player->transform()->position();
  auto mean = [&](engine::Vector3 at) {
    Rgb sum;
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx, ++n) {
        Rgb c = At(*plain, static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
      }
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
  };
  int firstFromFog = -1, lastFromFog = 1 << 30;
  for (float ahead : {6.f, 40.f, 90.f, 160.f}) {
    Rgb seen = mean(camera->WorldToScreenPoint({p.x - 2, 0, p.z + ahead}));
    int fromFog = Distance(seen, fog);
    std::string shown =
        std::to_string(seen.r) + ", " + std::to_string(seen.g) + ", " + std::to_string(seen.b);
    EXPECT_LT(fromFog, lastFromFog) << ahead << " ahead: " << shown;
    if (ahead == 6.f) {
      EXPECT_TRUE(seen.g > 140 && seen.r < 100 && seen.b < 100)
          << "the left lane 6 ahead: " << shown;
    }
    if (firstFromFog < 0) firstFromFog = fromFog;
    lastFromFog = fromFog;
  }
  EXPECT_LT(lastFromFog * 2, firstFromFog) << "far ahead the lane has faded well into the fog";

  // The HUD over the world: the distance in white digits, its Chinese caption in gold.
  auto* caption = GameObject::Find("DistanceCaption")->GetComponent<engine::Text>();
  const Rgb gold = ToRgb(caption->color());
  EXPECT_GT(InkIn(*frame, RectOf("distance"), [](Rgb c) { return c.brightness() > 740; }).count,
            400);
  auto goldInk = [&](const engine::Texture2D& f) {
    return InkIn(f, RectOf("DistanceCaption"), [&](Rgb c) { return Distance(c, gold) < 40; }).count;
  };
  const int dense = goldInk(*frame);
  EXPECT_GT(dense, 150);
  // Drawn with the glyphs themselves: single strokes ink far less (missing glyphs would draw the
  // same boxes for both).
  ASSERT_EQ(caption->text(), "分数");
  caption->SetText("一一");
  Frames(1);
  EXPECT_LT(goldInk(*Frame()) * 2, dense);
}

TEST_F(WindowedGame, AClickOnTheMenusPlayButtonStartsARun) {
  Open("menu", 5);
  engine::ui::Rect r = RectOf("PlayButton");
  engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  Mouse(SDL_MOUSEBUTTONDOWN, centre);
  Frames(1);
  Mouse(SDL_MOUSEBUTTONUP, centre);
  for (int i = 0; i < 120 && !GameObject::Find("GameControll"); ++i) Frames(1);
  ASSERT_NE(GameObject::Find("GameControll"), nullptr) << "no run started";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "main");
}

TEST_F(WindowedGame, TheStartScreenLoadsTheMenuAndEachClickReachesTheHostAsItsRoleSays) {
  Open("start", 5);
  ASSERT_TRUE(GameObject::Find("StartHomePanel"));
  session_->host()->TakeCalls();
  auto methods = [&] {
    std::vector<std::string> out;
    for (auto& c : session_->host()->TakeCalls()) out.push_back(c.method);
    return out;
  };
  Tap("StartButton");
  EXPECT_TRUE(GameObject::Find("StartLoadingPanel"));
  for (int i = 0; i < 400 && !GameObject::Find("StartPausePanel"); ++i) Frames(1);
  ASSERT_TRUE(GameObject::Find("StartPausePanel")) << "the menu did not come in";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "menu");
  methods();
  // The confirm button of the start canvas lies over the menu; what a click reaches then is
  // the menu's, through the same pointer path.
  using V = std::vector<std::string>;
  struct Case {
    const char* button;
    V calls;
  } cases[] = {{"StartPauseButton", {}},
               {"ShopButton", {"ShowADOnAnyWhere"}},
               {"RightArrow", {"ShowADOnPlay"}},
               {"CloseStoreButton", {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}},
               {"MagnetButton", {"ShowVideo"}}};
  for (const Case& c : cases) {
    Tap(c.button);
    EXPECT_EQ(methods(), c.calls) << c.button;
  }
}

// The pause panel's 继续游戏 takes no press in its first two seconds, and looks it: dimmed, then
// as bright as the live button it becomes.
TEST_F(WindowedGame, ThePausePanelsContinueButtonLooksLockedUntilItCanBePressed) {
  Open("start", 5);
  Open("menu", 5);
  session_->engine().PostHostMessage({"Zelk_PausePanelManager", "ShowTip", "记得休息"});
  Frames(2);
  Zelk_PausePanelManager* manager = Zelk_PausePanelManager::instance.get();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(
      engine::ui::Click(manager->TipPanel->GetComponentInChildren<engine::Button>()->gameObject()),
      "");
  Frames(2);
  engine::Button* cont = manager->PausePanel->GetComponentInChildren<engine::Button>();
  ASSERT_TRUE(cont && cont->isActiveAndEnabled());
  const engine::ui::Rect r =
      engine::ui::ScreenRect(static_cast<engine::RectTransform*>(cont->transform()));
  auto brightness = [&] {
    std::shared_ptr<engine::Texture2D> frame = Frame();
    const Ink all = InkIn(*frame, r, [](Rgb) { return true; });
    double sum = 0;
    for (int y = all.minY; y <= all.maxY; ++y)
      for (int x = all.minX; x <= all.maxX; ++x) sum += At(*frame, x, y).brightness();
    return sum / all.count;
  };
  ASSERT_FALSE(cont->IsInteractable());
  const double locked = brightness();
  Frames(130);  // past its two seconds
  ASSERT_TRUE(cont->IsInteractable());
  const double live = brightness();
  EXPECT_LT(locked, live * 0.7) << "locked " << locked << ", live " << live;
}

TEST_F(WindowedGame, AMouseDragIsASwipe) {
  Open("main", 30);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  auto* controller = player->GetComponent<Controller>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->curPosition, 0);
  engine::Vector2 centre{640, 360};
  Mouse(SDL_MOUSEBUTTONDOWN, centre);
  Frames(1);
  Mouse(SDL_MOUSEMOTION, centre + engine::Vector2{150, 0});
  Frames(1);
  Mouse(SDL_MOUSEMOTION, centre + engine::Vector2{320, 0});
  Frames(1);
  Mouse(SDL_MOUSEBUTTONUP, centre + engine::Vector2{320, 0});
  Frames(40);
  EXPECT_GT(controller->curPosition, 0) << "a drag to the right changes to the right lane";
  EXPECT_NEAR(player->transform()->position().x, 2, 0.3);
}

// The state hash a scenario's "print hash" shows now.
std::string HashNow(app::Session& session) {
  std::ostringstream out;
  engine::ScenarioRunner runner(out);
  session.RegisterCommands(runner);
  EXPECT_TRUE(runner.RunLine("print hash")) << runner.lastError();
  return nlohmann::json::parse(out.str())["hash"].get<std::string>();
}

// What a player does in the window, recorded, plays back headless to the very same state.
TEST_F(WindowedGame, ARecordedSessionReplaysHeadlessToTheSameStateHash) {
  const std::string file = dir_ + "-recording.txt";
  session_.reset();
  app::Options o;
  o.dataDir = dir_;
  o.quiet = true;
  o.seed = 11;
  o.scene = "main";
  o.record = file;
  session_ = std::make_unique<app::Session>(o, true);
  ASSERT_TRUE(session_->StartRecording());
  engine::SceneManager::LoadScene("main");
  session_->window()->RunFrame(false);
  Frames(30);
  // Swipes right and up, then the up key (a jump), at uneven times, as a person plays.
  const engine::Vector2 centre{640, 360};
  for (const engine::Vector2 by : {engine::Vector2{320, 0}, engine::Vector2{0, 200}}) {
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    Frames(2);
    Mouse(SDL_MOUSEMOTION, centre + by * 0.4f);
    Frames(1);
    Mouse(SDL_MOUSEMOTION, centre + by);
    Mouse(SDL_MOUSEBUTTONUP, centre + by);
    Frames(37);
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = session_->window()->windowId();
  key.key.keysym.sym = SDLK_UP;
  key.key.keysym.scancode = SDL_SCANCODE_UP;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  Frames(1);
  key.type = SDL_KEYUP;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  Frames(120);
  auto* controller = GameObject::FindWithTag("Player")->GetComponent<Controller>();
  ASSERT_GT(controller->curPosition, 0) << "the swipe to the right was played";
  const std::string hash = HashNow(*session_);
  session_.reset();

  std::ifstream in(file);
  const std::string recording{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(recording.find("\n# Recorded by lanerunner "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nseed 11\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nclock set "), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nstart main\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" key up down\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nprint hash\n"), std::string::npos) << recording;

  // On another run, without a window, from a data folder of its own.
  const std::string playDir = dir_ + "-playback";
  FILE* p = popen((std::string(LANERUNNER_BINARY) + " --headless --quiet --data-dir " + playDir +
                   " --script " + file + " 2>&1")
                      .c_str(),
                  "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) output.append(buf.data(), n);
  EXPECT_EQ(pclose(p), 0) << output;
  std::filesystem::remove_all(playDir);
  std::filesystem::remove(file);
  EXPECT_NE(output.find("\"hash\":\"" + hash + "\""), std::string::npos)
      << "window: " << hash << "\n"
      << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
}

// A player's launch in a window says on stderr only what went wrong: a machine without a sound
// device gets one line about it (ALSA's own dozen lines go to the log), and neither the window's
// nor the host's info lines.
TEST(WindowedLaunch, PrintsOneLineForAMissingSoundDeviceAndNoInfoLines) {
  windowtest::RequireDisplay();
  if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
  const std::string dir = testing::TempDir() + "lanerunner-quiet-" + std::to_string(::getpid());
  const std::string log = dir + ".log";
  std::filesystem::remove_all(dir);
  // ALSA's failed open leaves what it allocated behind at exit: not the game's to free.
  FILE* p = popen(
      ("env -u SDL_AUDIODRIVER LSAN_OPTIONS=detect_leaks=0 " + std::string(LANERUNNER_BINARY) +
       " --frames 90 --host-ads log --data-dir " + dir + " --log " + log + " 2>&1 >/dev/null")
          .c_str(),
      "r");
  ASSERT_NE(p, nullptr);
  const std::string stderrText = apptest::ReadAll(p);
  EXPECT_EQ(pclose(p), 0) << stderrText;
  std::ifstream in(log);
  const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(dir);
  std::filesystem::remove(log);
  EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
  size_t audioLines = 0;
  std::istringstream lines(stderrText);
  for (std::string line; std::getline(lines, line);)
    if (line.find("audio") != std::string::npos) ++audioLines;
  EXPECT_LE(audioLines, 1u) << stderrText;
  for (const char* info : {"host: ", "window 1280x720", "广告管理器已就绪"}) {
    EXPECT_EQ(stderrText.find(info), std::string::npos) << info << "\n" << stderrText;
    EXPECT_NE(whole.find(info), std::string::npos) << info << " is not in the log file";
  }
}

// The game's peak resident memory, in MB, over a launch with these arguments (in a window of
// the test's display, with a data folder of its own); the exit status in *status.
long PeakMegabytes(const std::string& args, int* status) {
  const std::string dir = testing::TempDir() + "lanerunner-peak-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  // Sound plays nowhere; the software driver's leftovers at exit are not what this measures.
  const std::string cmd = "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 exec " +
                          std::string(LANERUNNER_BINARY) + " --quiet --host-ads log --data-dir " +
                          dir + " " + args + " >/dev/null 2>&1";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  rusage usage{};
  wait4(pid, &st, 0, &usage);
  std::filesystem::remove_all(dir);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return usage.ru_maxrss / 1024;
}

// A scenario in the window is a session of the window: it draws and shows every frame, so the
// driver lets go of what each frame held, as it does for a player's session of as many frames.
TEST(WindowScenarios, TakeNoMoreMemoryThanASessionOfAsManyFrames) {
  windowtest::RequireDisplay();
  if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
  const std::string script =
      testing::TempDir() + "lanerunner-frames-" + std::to_string(::getpid()) + ".txt";
  std::ofstream(script) << "frames 900\n";
  int sessionStatus = -1, scenarioStatus = -1;
  const long session = PeakMegabytes("--fps 0 --frames 900", &sessionStatus);
  const long scenario = PeakMegabytes("--fps 0 --script " + script, &scenarioStatus);
  std::filesystem::remove(script);
  ASSERT_EQ(sessionStatus, 0);
  ASSERT_EQ(scenarioStatus, 0);
  EXPECT_LE(scenario, session + 16) << "a session of 900 frames: " << session << " MB";
}

// Frames of a scenario in the window come as its virtual clock's do, 60 a second, unless a pace
// is asked for; the window's events are read, but what a person does in it goes nowhere, and
// closing it ends the scenario.
TEST(WindowScenarios, ArePacedAtTheClocksRateReadTheWindowsEventsAndEndWhenItCloses) {
  windowtest::RequireDisplay();
  if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
  const std::string dir =
      testing::TempDir() + "lanerunner-window-script-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/start.txt";
  std::ofstream(script) << "frames 20\n"
                           "expect object StartHomePanel activeSelf true\n"
                           "expect object StartLoadingPanel activeSelf false\n";
  struct Case {
    const char* what;
    int fps;  // -1: not asked
    std::function<void(engine::platform::WindowApp&)> meanwhile;
    int status, rate;
  } cases[] = {
      {"a click on the start button", -1,
       [](engine::platform::WindowApp& w) {
         for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
           SDL_Event e{};
           e.type = type;
           e.button.windowID = w.windowId();
           e.button.button = SDL_BUTTON_LEFT;
           e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
           e.button.x = 640;
           e.button.y = 719 - 150;
           SDL_PushEvent(&e);
         }
       },
       0, 60},
      {"as fast as it can, the window closed", 0,
       [](engine::platform::WindowApp&) {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       },
       1, 0},
  };
  for (const Case& c : cases) {
    app::Options o;
    o.dataDir = dir + "/data";
    o.quiet = true;
    o.script = script;
    o.fps = c.fps;
    app::Session session(o, true);
    EXPECT_EQ(session.window()->frameRate(), c.rate) << c.what;
    c.meanwhile(*session.window());
    EXPECT_EQ(session.Run(), c.status) << c.what;
    EXPECT_EQ(engine::Time::frameCount(), c.status == 0 ? 21 : 0) << c.what;
  }
  std::filesystem::remove_all(dir);
}

// What --screenshot and the scenario command write: the last frame, whole, as PNG.
TEST(GameScreenshots, TheOptionAndTheScenarioCommandWriteTheFrameAsPng) {
  windowtest::RequireDisplay();
  if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
  std::string dir = testing::TempDir() + "lanerunner-shots-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/shot.txt") << "frames 10\nscreenshot " << dir << "/by-command.png\n";
  struct Case {
    const char* name;
    std::function<void(app::Options&)> ask;
    std::string file;
  } cases[] = {
      {"option",
       [&](app::Options& o) {
         o.frames = 10;
         o.screenshot = dir + "/by-option.png";
       },
       dir + "/by-option.png"},
      {"command", [&](app::Options& o) { o.script = dir + "/shot.txt"; }, dir + "/by-command.png"},
  };
  for (auto& c : cases) {
    app::Options o;
    o.dataDir = dir + "/data";
    o.quiet = true;
    o.hostAdsInLog = true;
    c.ask(o);
    {
      app::Session session(o, true);
      ASSERT_EQ(session.Run(), 0) << c.name;
    }
    SDL_Surface* png = IMG_Load(c.file.c_str());
    ASSERT_NE(png, nullptr) << c.name << ": " << IMG_GetError();
    EXPECT_EQ(png->w, 1280) << c.name;
    EXPECT_EQ(png->h, 720) << c.name;
    // The menu, not an empty frame: many colours across the picture.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(rgba, nullptr);
    std::set<uint32_t> colours;
    for (int y = 0; y < rgba->h; y += 7)
      for (int x = 0; x < rgba->w; x += 7)
        colours.insert(static_cast<const uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x]);
    EXPECT_GT(colours.size(), 50u) << c.name;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

TEST_F(WindowedGame, TheFeedbackFormTakesTicksAndTextTypedThroughAnInputMethodAndMailsIt) {
  smtptest::PeerOptions peerOptions;
  peerOptions.password = "desktop-auth-code";  // the code the shipped host profile gives
  smtptest::SmtpPeer peer(peerOptions);
  MailSettings mail = MailSettings::Current();
  mail.smtpHost = "localhost";
  mail.smtpPort = peer.port();
  mail.caBundle = peer.ca();
  MailSettings::Set(mail);

  Open("menu", 5);
  Tap("FeedbackButton");
  GameObject* window = GameObject::Find("FeedbackWindow");
  ASSERT_NE(window, nullptr) << "the menu's button opens the form";
  auto* form = window->GetComponent<SendEmail>();
  ASSERT_EQ(form->QuestionToggleList.size(), form->QuestionList.size());
  Tap(form->QuestionToggleList[1]->gameObject());
  Tap(form->QuestionToggleList[3]->gameObject());
  EXPECT_FALSE(form->QuestionToggleList[0]->isOn());
  EXPECT_TRUE(form->QuestionToggleList[1]->isOn());
  EXPECT_TRUE(form->QuestionToggleList[3]->isOn());

  Tap("ContectText");
  auto* field = GameObject::Find("ContectText")->GetComponent<engine::InputField>();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE) << "a focused field turns SDL's text input on";
  Text(SDL_TEXTEDITING, "pai hang", 8);
  Frames(2);
  EXPECT_EQ(field->composition(), "pai hang");
  EXPECT_EQ(field->text(), "");
  // The composition is drawn, underlined, in the field.
  engine::ui::Rect box = RectOf("ContectText");
  auto dark = [](Rgb p) { return p.brightness() < 200; };
  EXPECT_GT(InkIn(*Frame(), box, dark).count, 150) << "the composition's letters and its line";
  Text(SDL_TEXTINPUT, "排行榜打不开");
  Text(SDL_TEXTEDITING, "");
  Frames(2);
  EXPECT_EQ(field->text(), "排行榜打不开");
  EXPECT_EQ(field->composition(), "");

  Tap("SendEmailButton");
  Frames(4);
  EXPECT_NE(GameObject::Find("ThanksPanel"), nullptr);
  EXPECT_TRUE(peer.Mails().empty()) << "the first send only fetches the code";
  Tap("ThanksOkButton");
  EXPECT_EQ(GameObject::Find("FeedbackWindow"), nullptr);
  EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE) << "no field, no text input";
  Tap("FeedbackButton");
  Tap("SendEmailButton");
  Frames(4);

  auto mails = peer.Mails();
  ASSERT_EQ(mails.size(), 1u);
  const std::string body = smtptest::Lines(mails[0]["body"]);
  EXPECT_NE(body.find("·1.看完广告没有获得奖励\n·2.金币、道具或存档丢失\n"), std::string::npos)
      << body;
  EXPECT_TRUE(body.ends_with("其他问题：\n排行榜打不开")) << body;
  // The thanks panel is on the screen: its gold title is drawn.
  const Rgb gold = ToRgb(GameObject::Find("ThanksTitle")->GetComponent<engine::Text>()->color());
  EXPECT_GT(
      InkIn(*Frame(), RectOf("ThanksTitle"), [&](Rgb p) { return Distance(p, gold) < 60; }).count,
      300);
  MailSettings::Set(MailSettings::Defaults());
}
