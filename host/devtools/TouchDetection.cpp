/*
 * Polls keys and touches on each update and sends the findings to the static test panel. A new
 * touch goes from screen point to camera ray to collider to object name; each name is passed to
 * ShowADManager, and the hits are then reported in one text.
 */
#include "host/devtools/TouchDetection.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "host/binding/ShowADManager.h"
#include "host/panels/NativeTestManager.h"

void TouchDetection::Awake() { engine::KeepFirstAcrossLoads(instance, this); }

void TouchDetection::test() {
  std::string names;
  int number = 0;
  for (engine::Camera* camera : engine::Camera::allCameras()) {
    const std::string& name = camera->gameObject()->name();
    engine::Log::Info("Camera " + std::to_string(++number) + " Name:" + name);
    names += name + ";";
  }
  NativeTestManager::ShowTestNative("正在使用的摄像机们为：\n" + names);
}

void TouchDetection::Update() {
  using engine::Input;
  if (Input::GetKeyDown(engine::KeyCode::P)) test();
  // Closing asks for no panel to be made.
  if (Input::GetKeyDown(engine::KeyCode::L) && NativeTestManager::instance)
    NativeTestManager::instance->ClosePanel();
  for (const engine::Touch& touch : Input::touches()) {
    // A held or moving finger is skipped, so one tap is handled once.
    if (touch.phase != engine::TouchPhase::Began) continue;
    std::string hits;
    // The list is copied: a classified click may make or remove cameras.
    const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    for (engine::Camera* camera : cameras) {
      engine::Ray ray = camera->ScreenPointToRay({touch.position.x, touch.position.y, 0});
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, 10) || !hit.collider) continue;
      // A copy, so the string given to ClickEvent stays valid even if the click renames or removes
      // the object.
      const std::string name = hit.collider->gameObject()->name();
      hits += name + ";\n";
      ShowADManager::ClickEvent(name);
    }
    // Touches that hit nothing count too and show an empty list.
    n += 1;
    NativeTestManager::ShowTestNative(std::to_string(n) + "你点击到了这些按钮：\n" + hits);
  }
}
