/*
 * Turns key presses into pointer swipes and feeds them to the engine's input, one event per frame.
 * KeyboardSwipes collects the keys pressed in a frame, starts the oldest waiting swipe when none
 * is under way, and then lets Swipe queue its next event.
 */
#include "sim/Swipe.h"

#include <algorithm>

#include "engine/core/Input.h"

namespace sim {

void Swipe::Start(Way way, const engine::Engine& e) {
  const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  switch (way) {
    case Way::Left:
      // On a 1280x720 screen Left moves by (-320, 0) and Up by (0, 180).
      by_ = {-w / 4, 0};
      break;
    case Way::Right:
      by_ = {w / 4, 0};
      break;
    case Way::Up:
      by_ = {0, h / 4};
      break;  // pointer y grows upwards
    case Way::Down:
      by_ = {0, -h / 4};
      break;
  }
  // Starting over while busy() would lose the release of the swipe under way, so EndOfFrame() asks
  // first.
  frame_ = 0;
}

void Swipe::Step(engine::Engine& e) {
  if (frame_ < 0) return;
  engine::Vector2 centre{e.screenWidth() / 2.f, e.screenHeight() / 2.f};
  using Kind = engine::InputEvent::Kind;
  if (frame_ == 0) e.input().Queue({Kind::PointerDown, centre});
  if (frame_ == 1) e.input().Queue({Kind::PointerMove, centre + by_});
  if (frame_ == 2) e.input().Queue({Kind::PointerUp, centre + by_});
  frame_ = frame_ == 2 ? -1 : frame_ + 1;
}

void KeyboardSwipes::EndOfFrame() {
  using engine::Input;
  using engine::KeyCode;
  struct Binding {
    KeyCode a, b;
    Swipe::Way way;
  };
  static constexpr Binding kKeys[] = {{KeyCode::LeftArrow, KeyCode::A, Swipe::Way::Left},
                                      {KeyCode::RightArrow, KeyCode::D, Swipe::Way::Right},
                                      {KeyCode::UpArrow, KeyCode::W, Swipe::Way::Up},
                                      {KeyCode::DownArrow, KeyCode::S, Swipe::Way::Down}};
  engine::Engine& e = engine::Engine::Get();
  // Under the host's cover the keys swipe nothing: the game is not there to read them.
  if (e.applicationPaused()) return;
  for (const Binding& k : kKeys)
    if ((Input::GetKeyDown(k.a) || Input::GetKeyDown(k.b)) &&
        pendingCount_ < static_cast<int>(std::size(pending_)))
      pending_[pendingCount_++] = k.way;

  if (!swipe_.busy() && pendingCount_ > 0) {
    swipe_.Start(pending_[0], e);
    // The old count marks the end of the range: with 3 waiting, entries 1 and 2 move to 0 and 1,
    // and 2 remain.
    std::shift_left(pending_, pending_ + pendingCount_--, 1);
  }
  swipe_.Step(e);
}

}  // namespace sim
