#include "content/sandbox/SandboxScene.h"

#include <cmath>
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "host/calls/ZelkADManager.h"

namespace content {
namespace {

// Logs the direction of every swipe of the primary pointer and echoes host messages.
class SandboxProbe : public engine::Behaviour {
 public:
  void Start() override { engine::Log::Info("sandbox ready"); }
  void Update() override {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
      auto p = Input::mousePosition();
      from_ = {p.x, p.y};
    }
    if (Input::GetMouseButtonUp(0)) {
      auto p = Input::mousePosition();
      engine::Vector2 d = engine::Vector2(p.x, p.y) - from_;
      if (glm::length(d) < engine::Screen::width() / 15.f) return;
      const char* dir =
          std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "right" : "left") : (d.y > 0 ? "up" : "down");
      engine::Log::Info(std::string("swipe ") + dir);
    }
  }
  void Echo(const std::string& text) { engine::Log::Info("echo: " + text); }
  // Asks the host for a rewarded video; the reward is a log line.
  void AskReward() {
    ZelkADManager::ShowVideo([] { engine::Log::Info("sandbox reward granted"); });
  }
  LANERUNNER_OPERATIONS(SandboxProbe, Echo, AskReward)

 private:
  engine::Vector2 from_{0, 0};
};

}  // namespace

void RegisterSandbox() {
  engine::SceneManager::Register(
      "sandbox", -1, [] { engine::GameObject::Create("Sandbox")->AddComponent<SandboxProbe>(); });
}

}  // namespace content
