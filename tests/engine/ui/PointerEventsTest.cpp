/*
 * Plays pointer and touch input into a running engine and compares what the handlers wrote into a
 * shared journal with the exact expected sequence. The fixture lays two logging rectangles on a
 * canvas, and the tests add buttons, lists or broken handlers of their own where they need them.
 * Input passes from the queue through a frame step to the raycast and on to a handler, which adds
 * a line such as "A.down". TakeJournal hands over the lines written since the last take, so a test
 * can check several gestures one after another. Two tables drive the parameterized tests, one of
 * gestures and one of drag distances.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

using engine::EventSystem;
using engine::InputEvent;
using engine::PointerEventData;
using uitest::GameObject;
using uitest::Journal;
using uitest::PointerLog;
using uitest::RectTransform;
using uitest::Vector2;
using Strings = std::vector<std::string>;

namespace {

// Follows drags and writes them into the journal as "<object>.begin/drag/end".
class DragLog : public engine::Behaviour, public engine::DragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Journal().push_back(name() + ".begin"); }
  void OnDrag(PointerEventData&) override { Journal().push_back(name() + ".drag"); }
  void OnEndDrag(PointerEventData&) override { Journal().push_back(name() + ".end"); }
};

// Each test gets a fresh canvas with A and B on it. The shared journal carries the object's name
// in each line, which is how an expectation tells which of the two was reached.
class PointerEvents : public uitest::UIFixture {
 protected:
  void SetUp() override {
    // The canvas comes first because both rectangles hang under its transform, and an enabled
    // canvas also brings the event system.
    canvas_ = MakeCanvas("Canvas");
    // A (100,100 100x50) and B (300,100 100x50) side by side.
    a_ = MakeRect("A", canvas_->transform(), {100, 100, 100, 50});
    // The image is what a raycast can hit; the PointerLog on the same object then receives the
    // events and writes them down.
    a_->AddComponent<engine::Image>();
    a_->AddComponent<PointerLog>();
    b_ = MakeRect("B", canvas_->transform(), {300, 100, 100, 50});
    b_->AddComponent<engine::Image>();
    b_->AddComponent<PointerLog>();
  }
  engine::Canvas* canvas_ = nullptr;
  GameObject* a_ = nullptr;
  GameObject* b_ = nullptr;
};

// Gesture stores a function that takes Gestures&, while Gestures is parameterized by Gesture. The
// forward declaration breaks that circle.
class Gestures;

// One row of the gesture table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct Gesture {
  const char* name;
  std::function<void(Gestures&)> play;
  // The full expected sequence, in order. An empty list states that no handler may hear anything.
  Strings journal;
};

// The first two are the centres of their rectangles: A spans x 100 to 200 and y 100 to 150, which
// gives (150, 125), and B starts 200 further right. The third point lies outside both.
constexpr Vector2 kOnA{150, 125}, kOnB{350, 125}, kNowhere{700, 500};

// The table's lambdas are not members of the fixture, so the input helpers they call have to be
// made public here.
class Gestures : public PointerEvents, public ::testing::WithParamInterface<Gesture> {
 public:
  using PointerEvents::Move;
  using PointerEvents::Press;
  using PointerEvents::Queue;
  using PointerEvents::Release;
  using PointerEvents::Tap;
  // Queued input has no effect until a frame runs, so a gesture built from Queue or Touch has to
  // call this itself.
  void StepFrame() { engine_.Step(); }
  // Only queues the event. The finger number must be the same for the down and the up of one
  // touch.
  void Touch(InputEvent::Kind kind, Vector2 at, int finger) {
    engine_.input().Queue({kind, at, finger});
  }
};

// Runs once for each row of the table. The whole journal is compared, so an extra, missing or
// misplaced event fails the row just as a wrong one does.
TEST_P(Gestures, AClickNeedsTheReleaseOverThePressedObject) {
  GetParam().play(*this);
  EXPECT_EQ(TakeJournal(), GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gestures,
                         ::testing::Values(Gesture{"tap",
                                                   [](Gestures& g) { g.Tap(kOnA); },
                                                   {"A.down", "A.up", "A.click"}},
                                           Gesture{"down_and_up_in_one_frame",
                                                   [](Gestures& g) {
                                                     // Both events wait in the queue before the single
                                                     // step. A system that looked only at the button's
                                                     // state at the end of the frame would see no press
                                                     // at all.
                                                     g.Queue(InputEvent::Kind::PointerDown, kOnA);
                                                     g.Queue(InputEvent::Kind::PointerUp, kOnA);
                                                     g.StepFrame();
                                                   },
                                                   {"A.down", "A.up", "A.click"}},
                                           Gesture{"released_over_another_object",
                                                   [](Gestures& g) {
                                                     // The up goes to A, which took the press, even
                                                     // though the pointer is over B by then. B hears
                                                     // nothing because it was never pressed.
                                                     g.Press(kOnA);
                                                     g.Release(kOnB);
                                                   },
                                                   {"A.down", "A.up"}},
                                           Gesture{"released_over_nothing",
                                                   [](Gestures& g) {
                                                     g.Press(kOnA);
                                                     g.Release(kNowhere);
                                                   },
                                                   {"A.down", "A.up"}},
                                           Gesture{"left_and_came_back",
                                                   [](Gestures& g) {
                                                     // The click is decided at the release, so leaving A
                                                     // in between does not cancel it. A has no drag
                                                     // handler either, so the 200 units of travel hand
                                                     // the press to nobody.
                                                     g.Press(kOnA);
                                                     g.Move(kOnB);
                                                     g.Move(kOnA);
                                                     g.Release(kOnA);
                                                   },
                                                   {"A.down", "A.up", "A.click"}},
                                           Gesture{"pressed_elsewhere_released_over",
                                                   [](Gestures& g) {
                                                     // With no pressed object there is nobody to send an
                                                     // up to, and A stays silent although the release
                                                     // lands on it.
                                                     g.Press(kNowhere);
                                                     g.Release(kOnA);
                                                   },
                                                   {}},
                                           Gesture{"first_touch_is_the_primary_pointer",
                                                   [](Gestures& g) {
                                                     // The finger number is deliberately not 0: the first
                                                     // touch must act as the primary pointer whatever its
                                                     // number is.
                                                     g.Touch(InputEvent::Kind::TouchDown, kOnB, 3);
                                                     g.StepFrame();
                                                     g.Touch(InputEvent::Kind::TouchUp, kOnB, 3);
                                                     g.StepFrame();
                                                   },
                                                   {"B.down", "B.up", "B.click"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PointerEvents, APressBubblesToTheNearestHandlerAndNoFurther) {
  // A label (no handler) on a button inside A (a pointer handler): the button takes the click.
  engine::Button* button = MakeButton("Button", a_->transform(), {0, 0, 100, 50});
  // The label has an image of its own and covers part of the button, so it is the label that the
  // raycast hits first and the search for a handler starts there.
  MakeImage("Label", button->transform(), {10, 10, 50, 20});
  // Child rectangles are placed relative to their parent. The label starts at 100 + 0 + 10 = 110
  // on both axes, so (115, 115) lies within the label, the button and A at once.
  Tap({115, 115});
  EXPECT_EQ(TakeJournal(), (Strings{"Button.onClick"})) << "A, above the button, hears nothing";

  // A disabled button is no handler: the press goes on up to A.
  button->SetEnabled(false);
  Tap({115, 115});
  EXPECT_EQ(TakeJournal(), (Strings{"A.down", "A.up", "A.click"}));

  // A non-interactable button still takes the press, and swallows it.
  button->SetEnabled(true);
  // The button is enabled again before this, since a disabled one would let the press through to A
  // and hide the effect of this flag.
  button->SetInteractable(false);
  Tap({115, 115});
  EXPECT_EQ(TakeJournal(), Strings{});
}

// The journal is read once, after three attempts. Only the first may leave an entry, so the single
// line at the end also proves the other two silent.
TEST_F(PointerEvents, AButtonClicksOnlyWhileInteractableAndActive) {
  engine::Button* button = MakeButton("Play", canvas_->transform(), {500, 300, 100, 50});
  Tap({550, 325});
  button->SetInteractable(false);
  Tap({550, 325});
  button->SetInteractable(true);
  Press({550, 325});
  // The button has already taken the press here. Going inactive before the release must cost it
  // the click, although the pointer never moved.
  button->gameObject()->SetActive(false);
  Release({550, 325});
  EXPECT_EQ(TakeJournal(), (Strings{"Play.onClick"}));
}

TEST_F(PointerEvents, APointerOverAGraphicIsOverTheUI) {
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr) << "an enabled canvas brings the event system";
  Press(kOnA);
  EXPECT_TRUE(es->IsPointerOverGameObject());
  EXPECT_EQ(es->pointerRaycast().gameObject.get(), a_);
  Release(kNowhere);
  EXPECT_FALSE(es->IsPointerOverGameObject());
  // Only the raycast flag changes; the object stays active and keeps its handler, so the flag
  // alone decides the answer below.
  a_->GetComponent<engine::Image>()->SetRaycastTarget(false);
  Press(kOnA);
  EXPECT_FALSE(es->IsPointerOverGameObject())
      << "a graphic that takes no raycast is not in the way";
}

TEST_F(PointerEvents, AHoveringMouseIsOverWhatIsUnderItInTheFrameItIsAskedIn) {
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  Move(kOnB);  // no button down
  EXPECT_TRUE(es->IsPointerOverGameObject());
  EXPECT_EQ(es->pointerRaycast().gameObject.get(), b_);
  // The UI changes under a mouse that stays put; then the mouse goes to A.
  b_->SetActive(false);
  // No input is queued for this frame. The raycast must be made again anyway, because a result
  // kept from the last move would still name B.
  engine_.Step();
  EXPECT_FALSE(es->IsPointerOverGameObject());
  Move(kOnA);
  EXPECT_EQ(es->pointerRaycast().gameObject.get(), a_);
  EXPECT_EQ(TakeJournal(), Strings{}) << "hovering presses nothing";
}

TEST_F(PointerEvents, AnEventHandlerThatThrowsIsLoggedAndTheOthersRun) {
  // Overrides the down handler only, so the up and the click of the same tap run without an
  // exception.
  class Throws : public engine::Behaviour {
   public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("broken handler"); }
  };
  GameObject* c = MakeRect("C", canvas_->transform(), {500, 100, 100, 50});
  c->AddComponent<engine::Image>();
  // Added before the PointerLog so that, when components are called in the order they were added,
  // the exception comes before the handler that must still run.
  c->AddComponent<Throws>();
  c->AddComponent<PointerLog>();
  // The capture has to exist before the tap, or the logged exception would not be in it.
  engine::ScopedLogCapture log;
  Tap({550, 125});
  EXPECT_EQ(TakeJournal(), (Strings{"C.down", "C.up", "C.click"}));
  EXPECT_TRUE(log.Contains("broken handler"));
}

struct DragCase {
  const char* name;
  // Distance added to the y coordinate between press and release.
  float moveBy;
  Strings journal;
};

class Dragging : public PointerEvents, public ::testing::WithParamInterface<DragCase> {};

// A list (drag handler) holding a row (pointer handler): a drag past the threshold moves the
// list and takes the press from the row, so the row gets its up at once and no click.
TEST_P(Dragging, ADragPastTheThresholdTakesThePressFromAnotherHandler) {
  GameObject* list = MakeRect("List", canvas_->transform(), {100, 300, 300, 200});
  list->AddComponent<engine::Image>();
  list->AddComponent<DragLog>();
  GameObject* row = MakeRect("Row", list->transform(), {0, 0, 300, 50});
  row->AddComponent<engine::Image>();
  row->AddComponent<PointerLog>();

  // The list spans y 300 to 500 and the row its first 50 units, so the press at y 320 is inside
  // both and the row, as the child, takes it.
  Press({200, 320});
  Move({200, 320 + GetParam().moveBy});
  Release({200, 320 + GetParam().moveBy});
  EXPECT_EQ(TakeJournal(), GetParam().journal);
}

// The move ends at y 325 or y 350. The longer one starts the drag, takes the press from the row
// and already reports the first drag step; only the end waits for the release.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dragging,
    ::testing::Values(DragCase{"below_threshold", 5, {"Row.down", "Row.up", "Row.click"}},
                      DragCase{"past_threshold",
                               30,
                               {"Row.down", "List.begin", "Row.up", "List.drag", "List.end"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
