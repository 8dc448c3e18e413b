/*
 * Turns input events into scenario words and back. EventText writes the line,
 * ScenarioRunner::Split takes it apart, and ParseEventText rebuilds the event from the words. The
 * two functions must stay in step, and kForms with them, since it is the message for words that
 * fit no form.
 */
#include "engine/scenario/InputText.h"

#include <fmt/format.h>

#include "engine/scenario/ScenarioRunner.h"

namespace engine {
namespace {

using Kind = InputEvent::Kind;

constexpr const char* kForms =
    "press X Y | move X Y | release X Y | touch down|move|up FINGER X Y | key NAME "
    "down|up|repeat | text \"TEXT\" | compose CARET SELECTED \"TEXT\"";

// In quotes, as ScenarioRunner::Split reads them back.
std::string Quoted(const std::string& text) {
  // A quote or backslash gets a backslash before it, so a"b is written as "a\"b" and the inner
  // quote does not end the word.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string EventText(const InputEvent& e) {
  // The {} format gives the shortest decimal that reads back as the same float, so no precision
  // may be set here.
  const float x = e.position.x, y = e.position.y;
  switch (e.kind) {
    case Kind::PointerDown:
      return fmt::format("press {} {}", x, y);
    case Kind::PointerMove:
      return fmt::format("move {} {}", x, y);
    case Kind::PointerUp:
      return fmt::format("release {} {}", x, y);
    case Kind::TouchDown:
      return fmt::format("touch down {} {} {}", e.finger, x, y);
    case Kind::TouchMove:
      return fmt::format("touch move {} {} {}", e.finger, x, y);
    case Kind::TouchUp:
      return fmt::format("touch up {} {} {}", e.finger, x, y);
    case Kind::KeyDown:
      // A repeat is a KeyDown with a flag, so it needs a word of its own to survive the round
      // trip.
      return fmt::format("key {} {}", KeyName(e.key), e.repeat ? "repeat" : "down");
    case Kind::KeyUp:
      return fmt::format("key {} up", KeyName(e.key));
    case Kind::TextInput:
      return "text " + Quoted(e.text);
    case Kind::TextEditing:
      return fmt::format("compose {} {} {}", e.start, e.length, Quoted(e.text));
  }
  // Reached only by a kind without a case above; a new kind needs one here and a branch in
  // ParseEventText.
  return {};
}

InputEvent ParseEventText(const std::vector<std::string>& w) {
  const auto usage = [] { return ScenarioError(std::string("an input event is ") + kForms); };
  if (w.empty()) throw usage();
  // The kind is a placeholder: each accepted branch below sets it.
  InputEvent e{Kind::PointerMove};
  // The word count belongs to the match, so "press 5" falls through to the usage error instead of
  // reading past the end.
  if ((w[0] == "press" || w[0] == "move" || w[0] == "release") && w.size() == 3) {
    e.kind = w[0] == "press"  ? Kind::PointerDown
             : w[0] == "move" ? Kind::PointerMove
                              : Kind::PointerUp;
    e.position = {ParseNumber(w[1], "X"), ParseNumber(w[2], "Y")};
  } else if (w[0] == "touch" && w.size() == 5 &&
             (w[1] == "down" || w[1] == "move" || w[1] == "up")) {
    e.kind = w[1] == "down" ? Kind::TouchDown : w[1] == "move" ? Kind::TouchMove : Kind::TouchUp;
    // ParseCount refuses signs and fractions and keeps the value within 0 to 32, so the cast to
    // int loses nothing.
    e.finger = static_cast<int>(ParseCount(w[2], "FINGER", 32));
    e.position = {ParseNumber(w[3], "X"), ParseNumber(w[4], "Y")};
  } else if (w[0] == "key" && w.size() == 3 &&
             (w[2] == "down" || w[2] == "up" || w[2] == "repeat")) {
    // Both "down" and "repeat" become KeyDown; the next line tells them apart.
    e.kind = w[2] == "up" ? Kind::KeyUp : Kind::KeyDown;
    e.repeat = w[2] == "repeat";
    e.key = KeyCodeFromName(w[1]);
    if (e.key == KeyCode::None) throw ScenarioError("unknown key \"" + w[1] + "\"");
  } else if (w[0] == "text" && w.size() == 2) {
    e.kind = Kind::TextInput;
    // Split has already removed the quotes and escapes, so the word is the text itself.
    e.text = w[1];
  } else if (w[0] == "compose" && w.size() == 4) {
    e.kind = Kind::TextEditing;
    e.start = static_cast<int>(ParseCount(w[1], "CARET", 1 << 20));
    e.length = static_cast<int>(ParseCount(w[2], "SELECTED", 1 << 20));
    e.text = w[3];
  } else {
    throw usage();
  }
  return e;
}

}  // namespace engine
