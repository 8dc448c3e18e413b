#include "content/compliance/ComplianceGuards.h"

#include <string>

#include "compliance/Anti_addiction.h"
#include "compliance/BadWordTest.h"
#include "content/ui/Widgets.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kCover{0, 0, 0, 0.82f};
constexpr Color kBox{0.12f, 0.10f, 0.09f, 1};
constexpr Color kTitle{1, 0.86f, 0.3f, 1};
constexpr Color kExit{0.78f, 0.24f, 0.2f, 1};

// A panel over the whole screen that takes every press, so nothing of the game beneath can be
// reached; its only button asks the host to exit.
GameObject* BlockingPanel(Anti_addiction* guard, const std::string& name, const char* title,
                          const char* message) {
  GameObject* panel = ui::Panel(guard->gameObject(), name, ui::Fill(), kCover);
  GameObject* box = ui::Panel(panel, name + "Box", {{0.5f, 0.5f}, {0, 0}, {760, 440}}, kBox);
  ui::Outlined(ui::Label(box, name + "Title", {{0.5f, 1}, {0, -40}, {680, 60}}, title, 44, kTitle));
  engine::Text* text =
      ui::Label(box, name + "Message", {{0.5f, 0.5f}, {0, 20}, {660, 200}}, message, 30);
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text->SetLineSpacing(1.3f);
  ui::MakeButton(box, name + "ExitButton", {{0.5f, 0}, {0, 40}, {260, 80}}, "退出游戏", kExit,
                 guard, "VespExit");
  panel->SetActive(false);
  return panel;
}

}  // namespace

void PlacePlayTimeGuard() {
  // Above every other canvas of the game, the shell's start, pause and tip panels (32767)
  // included: a blocked player reaches nothing but the exit button.
  GameObject* root = ui::Canvas("Anti_addiction", 40000);
  auto* guard = root->AddComponent<Anti_addiction>();
  guard->notRealNamePanel = BlockingPanel(guard, "notRealNamePanel", "实名认证",
                                          "您尚未完成实名认证。"
                                          "根据国家相关规定，未实名认证的用户无法进行游戏，"
                                          "游戏将退出。");
  guard->notAdultPanel = BlockingPanel(guard, "notAdultPanel", "防沉迷提示",
                                       "根据国家相关规定，未成年人仅可在周五、周六、周日"
                                       "和法定节假日的20时至21时进行游戏。"
                                       "当前为非游戏时段，游戏将退出。");
}

void PlaceBadWordFilter() { GameObject::Create("BadWordTestManager")->AddComponent<BadWordTest>(); }

}  // namespace content
