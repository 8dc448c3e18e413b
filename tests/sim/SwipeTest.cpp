/*
 * Feeds key events to the module that turns them into pointer drags, and checks the presses and
 * releases that come out. The test queues keys between engine steps, then PointerFrames steps
 * further and puts each frame's pointer state into words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "sim/Swipe.h"

namespace {

using engine::InputEvent;
using engine::KeyCode;

// What the primary pointer did, frame by frame: "down x,y", "up x,y" or "".
std::vector<std::string> PointerFrames(engine::Engine& e, int frames) {
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) {
    e.Step();
    engine::Vector3 p = engine::Input::mousePosition();
    std::string at =
        std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    if (engine::Input::GetMouseButtonDown(0))
      out.push_back("down " + at);
    else if (engine::Input::GetMouseButtonUp(0))
      out.push_back("up " + at);
    else
      out.push_back("");
  }
  return out;
}

TEST(KeyboardSwipes, EachKeyIsADragFromTheCentreAndKeysPressedMeanwhileFollowInOrder) {
  engine::Engine e;
  e.SetScreenSize(800, 600);
  e.module<sim::KeyboardSwipes>();
  // Left now; D (right) and S (down) while the first swipe is under way.
  e.input().Queue({InputEvent::Kind::KeyDown, {}, 0, KeyCode::LeftArrow});
  e.Step();
  e.input().Queue({InputEvent::Kind::KeyUp, {}, 0, KeyCode::LeftArrow});
  e.input().Queue({InputEvent::Kind::KeyDown, {}, 0, KeyCode::D});
  e.Step();
  e.input().Queue({InputEvent::Kind::KeyDown, {}, 0, KeyCode::S});
  // The first press fell in the steps above, so the record opens with its release. Empty frames
  // are dropped next: order and position are checked, not timing.
  std::vector<std::string> frames = PointerFrames(e, 8);
  std::vector<std::string> pressesAndReleases;
  for (const std::string& f : frames)
    if (!f.empty()) pressesAndReleases.push_back(f);
  // The centre of 800 by 600 is 400,300. Sideways drags move x by 200; the downward one lowers y
  // by 150.
  EXPECT_EQ(pressesAndReleases,
            (std::vector<std::string>{"up 200,300", "down 400,300", "up 600,300", "down 400,300",
                                      "up 400,150"}));
}

}  // namespace
