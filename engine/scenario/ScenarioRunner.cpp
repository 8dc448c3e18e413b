/*
 * Plays scenarios: each line names a command, whose handler drives the engine and answers with one
 * JSON line on the output stream. Load or RunLines fills lines_ and resets next_; RunSetup and
 * RunRest then move next_ forward, passing line after line to RunLine. RunLine finds the handler,
 * splits the words and turns a thrown exception into an "ok": false answer, which stops the run.
 * Built-in commands that let time pass go through StepFrame, so a frame hook, when set, replaces
 * the plain engine step. The print and expect commands share one table of printers.
 */
#include "engine/scenario/ScenarioRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>

#include "engine/codec/Chars.h"
#include "engine/codec/Codec.h"
#include "engine/codec/Json.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scenario/InputText.h"
#include "engine/scenario/StateHash.h"
#include "engine/scenario/TypeCommand.h"

namespace engine {

namespace {

// One day of game time: a longer wait in a scenario is a typing mistake, not a test.
constexpr double kMaxSeconds = 86400;
// kMaxSeconds at 60 frames a second, 5,184,000 frames; it bounds the numbers given to frames and
// at.
constexpr int64_t kMaxFrames = 86400 * 60;
// A scenario may play for a day: what "print log" and "expect-log" look back on is bounded.
constexpr size_t kLogLinesKept = 4096;

// Built on the first call, so a describer can be added even from another file's static
// initialiser. The list is shared by every runner in the process.
std::vector<ScenarioRunner::ObjectDescriber>& Describers() {
  static std::vector<ScenarioRunner::ObjectDescriber> d;
  return d;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

void Require(const ScenarioRunner::Args& args, size_t min, size_t max, const std::string& usage) {
  if (args.size() < min || args.size() > max) throw ScenarioError("usage: " + usage);
}

// Throws instead of returning null, so callers use the result unchecked. If several objects share
// the name, the fallback takes the first in the engine's list.
GameObject* FindObject(const std::string& name) {
  GameObject* go = GameObject::Find(name);
  if (!go) {
    // Inactive objects are worth showing too; look through every loaded object.
    for (GameObject* o : Engine::Get().AllSceneObjects())
      if (o->name() == name) return o;
    throw ScenarioError("no object named \"" + name + "\"");
  }
  return go;
}

// The raw text after the first n words (a word may be quoted).
std::string RestAfterWords(const std::string& line, int n) {
  // Follows the same word boundaries as Split but keeps the text as written. For `"My Box" SetText
  // {"a":1}` and n = 2 it returns ` {"a":1}`, leading space included, which the caller trims.
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (quoted) {
        // Skips whatever follows a backslash, so \" does not close the quote. Split unescapes only
        // \" and \\, but the word ends at the same place either way.
        if (c == '\\' && i + 1 < line.size())
          ++i;
        else if (c == '"')
          quoted = false;
      } else if (c == '"') {
        quoted = true;
      } else if (c == ' ' || c == '\t') {
        break;
      }
      ++i;
    }
  }
  return i < line.size() ? line.substr(i) : "";
}

// The value at a dotted path ("a.b.0") of a JSON document, or null when there is none.
const nlohmann::json* At(const nlohmann::json& doc, const std::string& path) {
  // Follows the path one part at a time, by key in an object and by index in an array.
  // "position.1" first finds the array under "position", then its second element.
  const nlohmann::json* at = &doc;
  size_t start = 0;
  // The <= gives a path that ends in a dot one last, empty part to look up, so "a." does not pass
  // for "a".
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part =
        path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (at->is_object()) {
      auto it = at->find(part);
      if (it == at->end()) return nullptr;
      at = &*it;
    } else if (at->is_array()) {
      size_t i = 0;
      auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), i);
      // The whole part must be an index within the array: "1x", "-1" and an empty part all give
      // null.
      if (ec != std::errc() || p != part.data() + part.size() || i >= at->size()) return nullptr;
      at = &(*at)[i];
    } else {
      return nullptr;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at;
}

// Makes an array of x, y and z, so a path reaches the height as "position.1". The floats widen to
// double here, which is one reason expect compares numbers with a tolerance.
nlohmann::json Vec(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

namespace {
// The text as a number, or a message in the user's words.
double ReadNumber(const std::string& text, const char* what) {
  double v = 0;
  auto [p, ec] = codec::FromChars(text.data(), text.data() + text.size(), v);
  // All of the text must be used up, so "12px" is refused. An out-of-range result is let through
  // here because the text is still a well-formed number; the lines below settle its value.
  if (p != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
    throw ScenarioError(
        fmt::format("{} must be a number (such as 12 or -0.5), got \"{}\"", what, text));
  if (ec == std::errc::result_out_of_range) {
    // Too small to tell from 0 is 0; too large is refused below.
    v = std::abs(v) < 1 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return v;
}
}  // namespace

// The range is checked on the double, before narrowing, because converting a double beyond float's
// range is undefined behaviour. Infinity and NaN are refused as well.
float ParseNumber(const std::string& text, const char* what) {
  const double v = ReadNumber(text, what);
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
    throw ScenarioError(
        fmt::format("{} must be a number from -3.4e38 to 3.4e38, got \"{}\"", what, text));
  return static_cast<float>(v);
}

float ParseNumberIn(const std::string& text, const char* what, double min, double max,
                    const char* unit) {
  const double v = ReadNumber(text, what);
  // Both bounds are allowed. Written as a negated "inside" test, it also refuses NaN, which would
  // slip through v < min || v > max.
  if (!(v >= min && v <= max))
    throw ScenarioError(fmt::format("{} must be from {} to {}{}{}, got \"{}\"", what, min, max,
                                    *unit ? " " : "", unit, text));
  return static_cast<float>(v);
}

// Takes digits only: "1.5", "+3" and a leading space fail. "-1" does parse, since the type is
// signed, and is then refused by v < 0; a number too large for 64 bits is refused through ec.
int64_t ParseCount(const std::string& text, const char* what, int64_t max) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 0 || v > max)
    throw ScenarioError(
        fmt::format("{} must be a whole number from 0 to {}, got \"{}\"", what, max, text));
  return v;
}

// Describers run in the order they were added, each time print or expect shows an object, and are
// handed the object and the JSON built so far. Nothing here removes one again.
void ScenarioRunner::AddObjectDescriber(ObjectDescriber describer) {
  Describers().push_back(std::move(describer));
}

// The log is captured from here on, so lines logged before the runner existed are not found by
// expect-log. The built-in handlers keep this pointer, so a runner must stay at its address.
ScenarioRunner::ScenarioRunner(std::ostream& out)
    : out_(out), capture_(std::make_shared<CaptureSink>(kLogLinesKept)) {
  Log::AddSink(capture_);
  RegisterBuiltins();
}

// Undoes the constructor's AddSink, so the log does not go on filling a sink whose runner is gone.
ScenarioRunner::~ScenarioRunner() { Log::RemoveSink(capture_); }

// Registering a name again replaces its usage and handler.
void ScenarioRunner::Register(const std::string& name, std::string usage, Handler handler) {
  commands_[name] = {std::move(usage), std::move(handler)};
}

// With a hook set, the hook runs the frame and returns false when no more can be run; the
// exception then fails the command in progress. Without one the engine is stepped directly.
void ScenarioRunner::StepFrame() {
  if (!runFrame_) {
    Engine::Get().Step();
    return;
  }
  if (!runFrame_()) throw ScenarioError("the window was closed");
}

void ScenarioRunner::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) StepFrame();
}

void ScenarioRunner::RunGameSeconds(double seconds) {
  // Game time may stop for a while (a loading screen's last two seconds) and go on; stopped for
  // a minute of real time it waits for a press (a pause panel, the play-time guard), which the
  // wait itself will never make. Nor does a wait go on for ever at a time scale near 0.
  constexpr double kStillSeconds = 60;
  constexpr int64_t kMaxStepped = 10'000'000;
  // The 1e-9 s of slack absorbs rounding: if the summed frame times reach 0.9999999999 of a 1 s
  // wait, no extra frame runs. A wait of 0 s ends before its first frame.
  const double start = Time::time(), end = start + seconds - 1e-9;
  double still = start, stillSince = Time::realtimeSinceStartup();
  for (int64_t i = 0; Time::time() < end; ++i) {
    if (i == kMaxStepped)
      throw ScenarioError(fmt::format("game time moved on only {:.3f} of {} s in {} frames",
                                      Time::time() - start, seconds, kMaxStepped));
    StepFrame();
    // Any change of game time restarts the real-time clock, so only an unbroken standstill of 60 s
    // ends the wait, not several short ones added up.
    if (Time::time() != still) {
      still = Time::time();
      stillSince = Time::realtimeSinceStartup();
    } else if (Time::realtimeSinceStartup() - stillSince >= kStillSeconds) {
      throw ScenarioError(fmt::format(
          "game time stood still at {:.3f} s for {} s of real time (time scale {}), {:.3f} s "
          "short of the wait; use frames",
          still, kStillSeconds, Time::timeScale(), end - still));
    }
  }
}

// Quotes group characters and need not surround a whole word: a"b c"d is the single word ab cd.
// Outside quotes a backslash is an ordinary character.
ScenarioRunner::Args ScenarioRunner::Split(const std::string& line) {
  Args out;
  std::string cur;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Marks a word even if nothing follows inside the quotes, so "" gives an empty argument and
      // not none.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) out.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (quoted) throw ScenarioError("unterminated quote");
  if (inWord) out.push_back(cur);
  return out;
}

// Parts are kept in the order they were added and handed to HashState each time print hash runs.
void ScenarioRunner::AddHashPart(const std::string& name, std::function<std::string()> part) {
  hashParts_.emplace_back(name, std::move(part));
}

// Plays the whole file in one go. A caller with work to do between the opening lines and the rest
// calls Load, RunSetup and RunRest itself.
bool ScenarioRunner::RunFile(const std::string& path) { return Load(path) && RunRest(); }

// On failure it sets lastError_, writes one JSON line and returns false. Lines read before a
// faulty one stay in lines_, so a caller must not go on to run them.
bool ScenarioRunner::Load(const std::string& path) {
  source_ = path;
  lines_.clear();
  next_ = 0;
  const auto fail = [&](const std::string& why) {
    lastError_ = why;
    out_ << codec::DumpJsonLine({{"ok", false}, {"error", lastError_}}) << "\n";
    return false;
  };
  // The error_code form does not throw for a missing path, which is left to the open below. The
  // folder check comes first because on Linux a folder can open as a stream and then read as
  // empty.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fail(path + " is a folder, not a scenario");
  // Binary mode keeps \r on every platform, and the loop strips it, so both kinds of line ending
  // load alike.
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(fmt::format("cannot read scenario file {}: {}", path, std::strerror(errno)));
  for (std::string l; std::getline(in, l);) {
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    if (lines_.empty() && l.starts_with("\xEF\xBB\xBF")) l.erase(0, 3);
    // Commands echo as JSON, which holds text only: a line that is not UTF-8 is refused whole.
    if (const std::string back = codec::Utf16ToUtf8(codec::Utf8ToUtf16(l)); back != l) {
      // The first byte that the round trip changed, counted from 0, hence the + 1 in the message.
      // The line is not stored yet, so its own number is lines_.size() + 1.
      const size_t at = static_cast<size_t>(
          std::mismatch(l.begin(), l.end(), back.begin(), back.end()).first - l.begin());
      return fail(
          fmt::format("{}, line {}: not UTF-8 text (byte 0x{:02X} at byte {} of the line); "
                      "save the scenario as UTF-8",
                      path, lines_.size() + 1, static_cast<unsigned char>(l[at]), at + 1));
    }
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines_.push_back(std::move(l));
  }
  return true;
}

// Runs the leading lines whose command is listed in setup and leaves next_ at the first other
// command, where RunRest takes over. With setup {seed, screen}, the lines seed, screen, scene,
// seed run up to scene; the second seed belongs to the rest. After a failure next_ stays on the
// failed line, so RunRest would run that line again.
bool ScenarioRunner::RunSetup(const std::vector<std::string>& setup) {
  for (; next_ < lines_.size(); ++next_) {
    const std::string line = Trim(lines_[next_]);
    if (line.empty() || line[0] == '#') continue;
    const std::string name = line.substr(0, line.find_first_of(" \t"));
    if (std::find(setup.begin(), setup.end(), name) == setup.end()) break;
    if (!RunLine(lines_[next_], static_cast<int>(next_ + 1))) return false;
  }
  return true;
}

// Stops at the first failing line without moving next_ past it.
bool ScenarioRunner::RunRest() {
  for (; next_ < lines_.size(); ++next_)
    if (!RunLine(lines_[next_], static_cast<int>(next_ + 1))) return false;
  return true;
}

// Replaces whatever was loaded before; source serves only as the name in error messages.
bool ScenarioRunner::RunLines(const std::vector<std::string>& lines, const std::string& source) {
  source_ = source;
  lines_ = lines;
  next_ = 0;
  return RunRest();
}

// Runs one command. Blank lines and # comments succeed without any output. A lineNumber of 0 or
// less leaves the line number out of both the answer and lastError_.
bool ScenarioRunner::RunLine(const std::string& raw, int lineNumber) {
  std::string line = Trim(raw);
  if (line.empty() || line[0] == '#') return true;
  nlohmann::json echo;
  if (lineNumber > 0) echo["line"] = lineNumber;
  size_t space = line.find_first_of(" \t");
  std::string name = line.substr(0, space);
  std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
  echo["cmd"] = name;
  try {
    // Lookup and splitting happen inside the try, so an unknown command or an open quote is
    // reported like any failure of a handler.
    auto it = commands_.find(name);
    if (it == commands_.end()) {
      std::string known;
      for (auto& [n, c] : commands_) known += (known.empty() ? "" : ", ") + n;
      throw ScenarioError("unknown command \"" + name + "\" (known: " + known + ")");
    }
    Args args = Split(rest);
    // The handler gets the split words and also the text as written, for commands such as message
    // that must keep quotes and spacing.
    nlohmann::json result = it->second.handler(args, rest);
    echo["ok"] = true;
    if (result.is_object())
      for (auto& [k, v] : result.items()) echo[k] = v;
    out_ << codec::DumpJsonLine(echo) << "\n";
    // Flushed after every command, so whoever reads the output sees each answer at once, and a
    // later crash does not lose it.
    out_.flush();
    return true;
  } catch (const std::exception& ex) {
    // lastError_ must make sense on its own and so names source and line; the JSON answer already
    // carries the line as a field.
    lastError_ = (lineNumber > 0 ? fmt::format("{}, line {}: ", source_, lineNumber) : "") +
                 std::string(ex.what());
    echo["ok"] = false;
    echo["error"] = ex.what();
    out_ << codec::DumpJsonLine(echo) << "\n";
    out_.flush();
    return false;
  }
}

void ScenarioRunner::RegisterBuiltins() {
  // Captured by value in the handlers below, which outlive this function; a reference to this
  // local would dangle.
  auto step = [this] { StepFrame(); };
  auto pointer = [step](InputEvent::Kind kind, const Args& args, const char* usage) {
    Require(args, 2, 2, usage);
    InputEvent e{kind};
    e.position = {ParseNumber(args[0], "X"), ParseNumber(args[1], "Y")};
    // Queued before the step, so the event is there for the frame that step runs. The frame number
    // returned is read after it.
    Engine::Get().input().Queue(e);
    step();
    return nlohmann::json{{"frame", Time::frameCount()}};
  };

  Register("scene", "scene NAME", [step](const Args& a, const std::string&) {
    Require(a, 1, 1, "scene NAME");
    // Checked before loading, so a mistyped name fails without running a frame.
    if (!SceneManager::Has(a[0])) throw ScenarioError("no scene named \"" + a[0] + "\"");
    SceneManager::LoadScene(a[0]);
    step();  // the load happens at the end of this frame
    step();  // and the new scene's objects start in this one
    Scene* s = SceneManager::GetActiveScene();
    return nlohmann::json{{"scene", s ? s->name() : ""}, {"frame", Time::frameCount()}};
  });
  Register("frames", "frames N", [this](const Args& a, const std::string&) {
    Require(a, 1, 1, "frames N");
    RunFrames(ParseCount(a[0], "N", kMaxFrames));
    return nlohmann::json{{"frame", Time::frameCount()}, {"time", Time::time()}};
  });
  // The time scale is tested only at the start; if the game stops time later, RunGameSeconds
  // notices. seconds 0 passes even at time scale 0, since it runs no frame.
  Register("seconds", "seconds S", [this](const Args& a, const std::string&) {
    Require(a, 1, 1, "seconds S");
    float s = ParseNumberIn(a[0], "S", 0, kMaxSeconds, "seconds of game time");
    if (s > 0 && Time::timeScale() <= 0)
      throw ScenarioError("game time stands still (time scale 0); use frames");
    RunGameSeconds(s);
    return nlohmann::json{{"frame", Time::frameCount()}, {"time", Time::time()}};
  });
  // Runs frames until an object's world position passes a value (or a timeout in game
  // seconds runs out, which fails the script).
  static constexpr const char* kUntil =
      "until OBJECT x|y|z >=|<= VALUE [TIMEOUT] | until OBJECT active [TIMEOUT]";
  // Both forms test before stepping, so a condition that already holds returns without running a
  // frame, and a TIMEOUT of 0 tests exactly once.
  Register("until", kUntil, [step](const Args& a, const std::string&) {
    const std::string usage = std::string("usage: ") + kUntil;
    if (a.size() >= 2 && a[1] == "active") {
      if (a.size() > 3) throw ScenarioError(usage);
      float timeout =
          a.size() == 3 ? ParseNumberIn(a[2], "TIMEOUT", 0, kMaxSeconds, "seconds") : 60;
      double end = Time::time() + timeout;
      for (int64_t frames = 0;; ++frames) {
        // FindObject would not do here: it also returns inactive objects, and throws when there is
        // none instead of letting the wait go on.
        if (GameObject::Find(a[0]))
          return nlohmann::json{{"frame", Time::frameCount()}, {"time", Time::time()}};
        // The frame limit ends the wait when game time crawls or stands still and end is never
        // reached. With the default 60 s it is 60 * 240 + 600 = 15,000 frames.
        if (Time::time() >= end || frames > static_cast<int64_t>(timeout * 240) + 600)
          throw ScenarioError("\"" + a[0] + "\" is not active after " + std::to_string(timeout) +
                              " s");
        step();
      }
    }
    if (a.size() < 4 || a.size() > 5) throw ScenarioError(usage);
    int axis = a[1] == "x" ? 0 : a[1] == "y" ? 1 : a[1] == "z" ? 2 : -1;
    if (axis < 0 || (a[2] != ">=" && a[2] != "<=")) throw ScenarioError(usage);
    float value = ParseNumber(a[3], "VALUE");
    float timeout = a.size() == 5 ? ParseNumberIn(a[4], "TIMEOUT", 0, kMaxSeconds, "seconds") : 60;
    bool above = a[2] == ">=";
    double end = Time::time() + timeout;
    for (int64_t frames = 0;; ++frames) {
      // Looked up again each frame, as the object may be destroyed or replaced while frames run. A
      // missing object fails the command at once; it is not waited for.
      GameObject* go = FindObject(a[0]);
      float v = go->transform()->position()[axis];
      if (above ? v >= value : v <= value)
        return nlohmann::json{{"frame", Time::frameCount()}, {"time", Time::time()}, {"value", v}};
      if (Time::time() >= end || frames > static_cast<int64_t>(timeout * 240) + 600)
        throw ScenarioError(a[0] + "." + a[1] + " is " + std::to_string(v) + " after " +
                            std::to_string(timeout) + " s, not " + a[2] + " " + a[3]);
      step();
    }
  });
  Register("press", "press X Y", [pointer](const Args& a, const std::string&) {
    return pointer(InputEvent::Kind::PointerDown, a, "press X Y");
  });
  Register("move", "move X Y", [pointer](const Args& a, const std::string&) {
    return pointer(InputEvent::Kind::PointerMove, a, "move X Y");
  });
  Register("release", "release X Y", [pointer](const Args& a, const std::string&) {
    return pointer(InputEvent::Kind::PointerUp, a, "release X Y");
  });
  // Press, move and release take one frame each, from the centre over a quarter of the screen. On
  // a 1080x1920 screen, up goes from (540, 960) to (540, 1440).
  Register("swipe", "swipe up|down|left|right", [step](const Args& a, const std::string&) {
    Require(a, 1, 1, "swipe up|down|left|right");
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vector2 from{w / 2, h / 2}, by{0, 0};
    if (a[0] == "up")
      by = {0, h / 4};
    else if (a[0] == "down")
      by = {0, -h / 4};
    else if (a[0] == "left")
      by = {-w / 4, 0};
    else if (a[0] == "right")
      by = {w / 4, 0};
    else
      throw ScenarioError("usage: swipe up|down|left|right");
    auto& in = Engine::Get().input();
    in.Queue({InputEvent::Kind::PointerDown, from});
    step();
    in.Queue({InputEvent::Kind::PointerMove, from + by});
    step();
    in.Queue({InputEvent::Kind::PointerUp, from + by});
    step();
    return nlohmann::json{{"frame", Time::frameCount()}};
  });
  Register("key", "key NAME down|up", [step](const Args& a, const std::string&) {
    Require(a, 2, 2, "key NAME down|up");
    // Any word other than "down" becomes KeyUp here; the next line then refuses all but "up".
    InputEvent e{a[1] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
    if (a[1] != "down" && a[1] != "up") throw ScenarioError("usage: key NAME down|up");
    e.key = KeyCodeFromName(a[0]);
    if (e.key == KeyCode::None) throw ScenarioError("unknown key \"" + a[0] + "\"");
    Engine::Get().input().Queue(e);
    step();
    return nlohmann::json{{"frame", Time::frameCount()}};
  });
  // The words are still split before this handler runs, so TEXT with an unclosed quote fails the
  // command, although the text is otherwise passed on as written.
  Register("message", "message OBJECT METHOD [TEXT]",
           [step](const Args& a, const std::string& rest) {
             if (a.size() < 2) throw ScenarioError("usage: message OBJECT METHOD [TEXT]");
             // The text is the rest of the line after the method, kept as written (JSON texts carry
             // quotes of their own); a text wholly in quotes is unquoted.
             std::string text = Trim(RestAfterWords(rest, 2));
             // The count of three makes sure that the quotes belong to one word: "a" "b" also
             // begins and ends with a quote, but is two words and stays as written.
             if (text.size() >= 2 && text.front() == '"' && text.back() == '"' && a.size() == 3)
               text = a[2];
             Engine::Get().PostHostMessage({a[0], a[1], text});
             step();
             return nlohmann::json{{"object", a[0]}, {"method", a[1]}, {"text", text}};
           });
  // Searches for the rest of the line as written, so quotes around TEXT are part of what must be
  // found.
  Register("expect-log", "expect-log TEXT", [this](const Args&, const std::string& rest) {
    if (rest.empty()) throw ScenarioError("usage: expect-log TEXT");
    size_t found = 0;
    std::string matched;
    if (!capture_->Contains(rest, logMark_, &found, &matched))
      throw ScenarioError("no log line since the previous expect-log contains \"" + rest + "\"");
    // The next search starts after the matched line, so expectations must follow the log's order,
    // and expecting the same text twice needs two lines. A failed search leaves the mark where it
    // was.
    logMark_ = found + 1;
    return nlohmann::json{{"matched", matched}};
  });
  RegisterPrint("object", [](const Args& a) {
    if (a.size() != 1) throw ScenarioError("usage: print object NAME");
    GameObject* go = FindObject(a[0]);
    nlohmann::json o{{"name", go->name()},
                     {"activeSelf", go->activeSelf()},
                     {"activeInHierarchy", go->activeInHierarchy()},
                     {"tag", go->tag()},
                     {"position", Vec(go->transform()->position())}};
    for (auto& d : Describers()) d(*go, o);
    return nlohmann::json{{"object", o}};
  });
  RegisterPrint("hash", [this](const Args& a) {
    if (!a.empty()) throw ScenarioError("usage: print hash");
    const StateHash h = HashState(hashParts_, hashSkips_);
    return nlohmann::json{{"hash", h.hex}, {"frame", Time::frameCount()}, {"objects", h.objects}};
  });
  // What a recording opens with, so that it replays from the same start.
  Register("seed", "seed N", [](const Args& a, const std::string&) {
    Require(a, 1, 1, "seed N");
    const std::optional<uint64_t> seed = ParseSeed(a[0]);
    if (!seed) throw ScenarioError(fmt::format("N must be {}, got \"{}\"", kSeedRule, a[0]));
    Engine::Get().random().Seed(*seed);
    return nlohmann::json{{"seed", *seed}};
  });
  // Only checks the size and never changes it. The comparison is by text, so the argument must be
  // written exactly like 1080x1920.
  Register("screen", "screen WxH", [](const Args& a, const std::string&) {
    Require(a, 1, 1, "screen WxH");
    const std::string here = fmt::format("{}x{}", Screen::width(), Screen::height());
    if (a[0] != here)
      throw ScenarioError(
          fmt::format("this scenario is for a {} screen and this one is {}: run it with --size {}",
                      a[0], here, a[0]));
    return nlohmann::json{{"screen", here}};
  });
  // "at F EVENT" applies the event in frame F; "at F" runs until frame F has run.
  Register("at", "at FRAME [EVENT]", [this](const Args& a, const std::string&) {
    if (a.empty()) throw ScenarioError("usage: at FRAME [EVENT]");
    const int64_t frame = ParseCount(a[0], "FRAME", kMaxFrames);
    const bool event = a.size() > 1;
    // Parsed before any frame runs, so a mistyped event fails without moving the game on.
    const InputEvent e = event ? ParseEventText(Args(a.begin() + 1, a.end())) : InputEvent{};
    // With the game at frame 4, "at 10 press 5 5" runs frames 5 to 9 and queues the press for
    // frame 10. A second event for frame 10 then runs no frames and queues behind it. The last
    // event takes effect only if a later command runs a frame, as a closing "at 10" does.
    const int64_t until = event ? frame - 1 : frame;
    if (Time::frameCount() > until)
      throw ScenarioError(fmt::format("frame {} has already run (the game is at frame {})", frame,
                                      Time::frameCount()));
    RunFrames(until - Time::frameCount());
    if (event) Engine::Get().input().Queue(e);
    return nlohmann::json{{"frame", Time::frameCount()}};
  });
  RegisterPrint("log", [this](const Args& a) {
    if (!a.empty()) throw ScenarioError("usage: print log");
    return nlohmann::json{{"log", capture_->Lines()}};
  });
  // Checks one field of what "print" shows: expect WHAT [ARGS] FIELD VALUE, with VALUE read
  // as JSON when it is JSON (5, true, 12.5, "text") and as text otherwise.
  Register("expect", "expect WHAT [ARGS] FIELD VALUE", [this](const Args& a, const std::string&) {
    // Three words are the least that leave a valid range for the printer's arguments. In "expect
    // object Box position.1 2.5" the printer gets Box, the field is position.1 and the value 2.5.
    if (a.size() < 3) throw ScenarioError("usage: expect WHAT [ARGS] FIELD VALUE");
    auto it = printers_.find(a[0]);
    if (it == printers_.end()) throw ScenarioError("nothing to expect about \"" + a[0] + "\"");
    nlohmann::json shown = it->second(Args(a.begin() + 1, a.end() - 2));
    const std::string& field = a[a.size() - 2];
    // Parsing without exceptions gives a discarded value for plain text. Split has already removed
    // the outer quotes, so "5" arrives as the number 5; to expect the text 5, write "\"5\"".
    nlohmann::json want = nlohmann::json::parse(a.back(), nullptr, false);
    if (want.is_discarded()) want = a.back();
    // Fields are looked up under the printer's own name, as in {"object": {...}}.
    const nlohmann::json* got = At(shown[a[0]], field);
    if (!got) throw ScenarioError(a[0] + " has no field \"" + field + "\"");
    bool same = *got == want;
    // Numbers may differ by 1e-4, or by that share of the wanted value when it is above 1: 0.0001
    // around 0, 0.02 around 200. This lets a float position match its decimal spelling.
    if (!same && got->is_number() && want.is_number())
      same = std::abs(got->get<double>() - want.get<double>()) <=
             1e-4 * std::max(1.0, std::abs(want.get<double>()));
    if (!same)
      throw ScenarioError(a[0] + " " + field + " is " + got->dump() + ", not " + want.dump());
    return nlohmann::json{{"field", field}, {"value", *got}};
  });
  Register("print", "print WHAT ...", [this](const Args& a, const std::string&) {
    // An empty argument list must not reach a[0]; it ends up in the same message as an unknown
    // name, listing what can be printed.
    auto it = a.empty() ? printers_.end() : printers_.find(a[0]);
    if (it == printers_.end()) {
      std::string known;
      for (auto& [n, f] : printers_) known += (known.empty() ? "" : "|") + n;
      throw ScenarioError("usage: print " + known);
    }
    return it->second(Args(a.begin() + 1, a.end()));
  });
  RegisterTypeCommand(*this);
}

// Serves both print and expect, and replaces an earlier printer of the same name. For expect to
// reach its fields, fn must return them under the key `what`.
void ScenarioRunner::RegisterPrint(const std::string& what,
                                   std::function<nlohmann::json(const Args& args)> fn) {
  printers_[what] = std::move(fn);
}

}  // namespace engine
