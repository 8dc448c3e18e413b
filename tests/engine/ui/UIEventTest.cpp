/*
 * Checks UIEvent, which keeps two kinds of receivers: authored calls, stored as a target and an
 * operation name, and run-time listeners, which are functions removed by token. Invoking runs the
 * authored calls first and then the listeners, and a failing receiver is logged without stopping
 * the rest. Counter is the authored target, and its operations write into the journal so that
 * order and arguments can be compared. The last test covers what Instantiate does with both kinds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UITestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/UIEvent.h"

using engine::EventToken;
using engine::UIEvent;
using uitest::GameObject;
using uitest::Journal;
using uitest::RectTransform;
using Strings = std::vector<std::string>;

namespace {

// A scene behaviour that authored calls target by operation name.
class Counter : public engine::Behaviour {
 public:
  // Written in front of each entry. It is kept apart from the object's name so that a test can
  // relabel a copy.
  std::string label;
  void Hit() { Journal().push_back(label + ".Hit"); }
  void Say(const std::string& text) { Journal().push_back(label + ".Say:" + text); }
  // A coroutine that gives up control before it writes, so its entry cannot appear during the
  // Invoke that started it.
  engine::Routine Later() {
    co_await engine::NextFrame();
    Journal().push_back(label + ".Later");
  }
  // Lists the operations by the names that authored calls use. NoSuchOperation is not among them,
  // which the failure test below relies on.
  LANERUNNER_OPERATIONS(Counter, Hit, Say, Later)
};

class UIEvents : public uitest::UIFixture {
 protected:
  Counter* MakeCounter(const std::string& label, engine::Transform* parent = nullptr) {
    auto* c = GameObject::Create(label, parent)->AddComponent<Counter>();
    c->label = label;
    return c;
  }
};

// The four additions are deliberately interleaved. The result shows two groups, each keeping its
// own order, rather than one list in order of addition.
TEST_F(UIEvents, AuthoredCallsRunBeforeRunTimeListenersEachInTheOrderAdded) {
  Counter* counter = MakeCounter("counter");
  UIEvent<> e;
  e.AddListener([] { Journal().push_back("first"); });
  e.AddPersistentCall(counter, "Hit");
  e.AddListener([] { Journal().push_back("second"); });
  e.AddPersistentCall(counter, "Say", "fixed");
  e.Invoke();
  EXPECT_EQ(TakeJournal(), (Strings{"counter.Hit", "counter.Say:fixed", "first", "second"}));
}

TEST_F(UIEvents, AnAuthoredCallCanTakeTheEventValueAsText) {
  Counter* counter = MakeCounter("counter");
  UIEvent<bool> toggled;
  // A dynamic call passes on the value given to Invoke, turned into text: false becomes "false"
  // and 0.25f becomes "0.25".
  toggled.AddPersistentDynamicCall(counter, "Say");
  UIEvent<float> slid;
  slid.AddPersistentDynamicCall(counter, "Say");
  // This call carries its own argument, so it says "fixed wins" while the dynamic call on the same
  // event says 0.25.
  slid.AddPersistentCall(counter, "Say", "fixed wins");
  UIEvent<std::string> typed;
  typed.AddPersistentDynamicCall(counter, "Say");
  toggled.Invoke(false);
  slid.Invoke(0.25f);
  typed.Invoke("Ann");
  EXPECT_EQ(TakeJournal(), (Strings{"counter.Say:false", "counter.Say:0.25",
                                    "counter.Say:fixed wins", "counter.Say:Ann"}));
}

TEST_F(UIEvents, ListenersAreRemovedByTokenAndRemovalDuringAnInvocationTakesEffectAtOnce) {
  UIEvent<int> e;
  EventToken second;
  // The lambda holds second by reference because that token is assigned only after this listener
  // is added. By the time of Invoke it is set, and the first listener removes the second before
  // its turn comes.
  EventToken first = e.AddListener([&](int v) {
    Journal().push_back("first " + std::to_string(v));
    e.RemoveListener(second);
    e.AddListener([](int w) { Journal().push_back("added " + std::to_string(w)); });
  });
  second = e.AddListener([](int v) { Journal().push_back("second " + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_EQ(TakeJournal(), (Strings{"first 1"})) << "removed: not called; added: waits";

  EXPECT_TRUE(e.RemoveListener(first));
  // RemoveListener empties the token it is given, so a repeated removal finds nothing and returns
  // false.
  EXPECT_FALSE(first) << "the token is spent";
  EXPECT_FALSE(e.RemoveListener(first));
  // Only the listener added during the first invocation is left. The first listener ran once, so
  // there is one such entry, with the new value 2.
  e.Invoke(2);
  EXPECT_EQ(TakeJournal(), (Strings{"added 2"}));

  UIEvent<int> other;
  EventToken foreign = other.AddListener([](int) {});
  EXPECT_FALSE(e.RemoveListener(foreign)) << "a token of another event removes nothing here";
  // The one counted is the added listener, which the foreign token did not touch.
  EXPECT_EQ(e.listenerCount(), 1u);
}

TEST_F(UIEvents, RemoveAllListenersKeepsTheAuthoredCalls) {
  Counter* counter = MakeCounter("counter");
  UIEvent<> e;
  e.AddPersistentCall(counter, "Hit");
  e.AddListener([] { Journal().push_back("listener"); });
  e.RemoveAllListeners();
  e.Invoke();
  EXPECT_EQ(TakeJournal(), (Strings{"counter.Hit"}));
  EXPECT_EQ(e.GetPersistentEventCount(), 1);
}

// Three receivers fail in different ways: a destroyed target, an unknown operation and a listener
// that throws. A working receiver is placed after the failures in each group, to show that both
// groups run to their end.
TEST_F(UIEvents, AFailingReceiverIsLoggedAndTheOthersStillRun) {
  Counter* counter = MakeCounter("counter");
  Counter* doomed = MakeCounter("doomed");
  UIEvent<> e;
  e.AddPersistentCall(doomed, "Hit");
  e.AddPersistentCall(counter, "NoSuchOperation");
  e.AddListener([] { throw std::runtime_error("listener broke"); });
  e.AddPersistentCall(counter, "Hit");
  e.AddListener([] { Journal().push_back("after the throw"); });
  engine::Destroy(doomed->gameObject());
  // A frame passes after Destroy so that the target is really gone when the event is invoked.
  engine_.Step();

  engine::ScopedLogCapture log;
  e.Invoke();
  EXPECT_EQ(TakeJournal(), (Strings{"counter.Hit", "after the throw"}));
  EXPECT_TRUE(log.Contains("listener broke"));
  EXPECT_TRUE(log.Contains("no operation NoSuchOperation"));
  EXPECT_TRUE(log.Contains("target of Hit is gone"));
}

TEST_F(UIEvents, AnAuthoredRoutineRunsOnItsTarget) {
  Counter* counter = MakeCounter("counter");
  UIEvent<> e;
  e.AddPersistentCall(counter, "Later");
  e.Invoke();
  EXPECT_TRUE(Journal().empty());
  // The routine waits for the next frame, so the journal is empty right after Invoke and filled
  // once frames have run.
  engine_.RunFrames(2);
  EXPECT_EQ(TakeJournal(), (Strings{"counter.Later"}));
}

TEST_F(UIEvents, InstantiateCopiesAuthoredCallsWithTheirTargetsRemappedButNoRunTimeListener) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::Button* original = MakeButton("Row", canvas->transform(), {0, 0, 100, 50});
  Counter* inside = MakeCounter("inside", original->transform());
  Counter* outside = MakeCounter("outside");
  // One target lies inside the copied subtree and one outside. The first must be replaced by its
  // copy, while the second stays shared by both buttons.
  original->onClick.AddPersistentCall(inside, "Hit");
  original->onClick.AddPersistentCall(outside, "Hit");

  auto* copy = engine::Instantiate(original, canvas->transform());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->onClick.GetPersistentEventCount(), 2);
  Counter* copiedInside = copy->GetComponentInChildren<Counter>();
  ASSERT_NE(copiedInside, nullptr);
  EXPECT_EQ(copy->onClick.GetPersistentCall(0).target.get(), copiedInside);
  EXPECT_EQ(copy->onClick.GetPersistentCall(1).target.get(), outside);
  EXPECT_EQ(copy->onClick.listenerCount(), 0u);
  // A label of its own tells the copied counter's entries from those of the original.
  copiedInside->label = "copied inside";

  copy->onClick.Invoke();
  EXPECT_EQ(TakeJournal(), (Strings{"copied inside.Hit", "outside.Hit"}))
      << "the copy calls the copied target, never the original's, nor the original's listener";
  // The original still has the listener that MakeButton added, hence Row.onClick after its two
  // authored calls.
  original->onClick.Invoke();
  EXPECT_EQ(TakeJournal(), (Strings{"inside.Hit", "outside.Hit", "Row.onClick"}));
}

}  // namespace
