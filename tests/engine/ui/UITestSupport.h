/*
 * Gives UI tests a running engine, helpers to build a scene, and a journal in which handlers
 * record what they hear. A test builds its objects, queues input, steps the engine so that the
 * input is delivered, and then takes the journal to compare it. The journal is shared by the whole
 * test program, so the fixture empties it at the start of each test.
 */
#pragma once
// An engine with an 800x600 screen and builders for UI laid out in canvas units, each rectangle
// given by its lower-left corner and size in its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace uitest {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Rect = RectTransform::Rect;

// A static local in an inline function is one object for the whole program, so each source file
// that includes this header writes to the same list.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes "<object>.down", ".up", ".click" into the journal.
class PointerLog : public engine::Behaviour {
 public:
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("click"); }

 private:
  void Note(const char* what) { Journal().push_back(name() + "." + what); }
};

class UIFixture : public ::testing::Test {
 protected:
  // The journal outlives the fixture. Without clearing, entries that a test left behind would show
  // up in the next one.
  UIFixture() : engine_(Config()) { Journal().clear(); }

  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }

  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0,
                             Transform* parent = nullptr) {
    auto* canvas = GameObject::CreateUI(name, parent)->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
  }

  // With anchors and pivot all at (0,0), the anchored position is the lower-left corner in the
  // parent and the size delta is the full size. {100,100,200,80} thus covers x 100..300 and y
  // 100..180. The cast relies on CreateUI giving the object a RectTransform.
  static GameObject* MakeRect(const std::string& name, Transform* parent, Rect r) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return go;
  }

  static engine::Image* MakeImage(const std::string& name, Transform* parent, Rect r) {
    return MakeRect(name, parent, r)->AddComponent<engine::Image>();
  }

  // A button whose clicks are written into the journal as "<name>.onClick".
  static engine::Button* MakeButton(const std::string& name, Transform* parent, Rect r) {
    engine::Image* image = MakeImage(name, parent, r);
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    // The name is captured by value because the listener lives on after this function returns.
    button->onClick.AddListener([name] { Journal().push_back(name + ".onClick"); });
    return button;
  }

  void Queue(engine::InputEvent::Kind kind, Vector2 at) { engine_.input().Queue({kind, at}); }
  void Press(Vector2 at) {
    Queue(engine::InputEvent::Kind::PointerDown, at);
    engine_.Step();
  }
  void Move(Vector2 at) {
    Queue(engine::InputEvent::Kind::PointerMove, at);
    engine_.Step();
  }
  void Release(Vector2 at) {
    Queue(engine::InputEvent::Kind::PointerUp, at);
    engine_.Step();
  }
  // Takes two frames, one for the press and one for the release.
  void Tap(Vector2 at) {
    Press(at);
    Release(at);
  }

  // Swapping hands over the entries and leaves the journal empty, so a second call in the same
  // test sees only what happened since.
  static std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
  }

  engine::Engine engine_;
};

}  // namespace uitest
