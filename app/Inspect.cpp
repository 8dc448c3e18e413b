/*
 * Reads and changes the saved progress, and describes the running player, for the command line and
 * for scenario scripts. Each saved key is looked up in the catalogue, which tells its type and
 * whether it is stored protected or plain; that choice picks the class every read, write and
 * delete goes through. The same dump serves the prefs command and the scenario's print command.
 * Changes go to the shared store first and count as done only when the store has been saved to
 * disk.
 */
#include "app/Inspect.h"

#include "app/App.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <variant>

#include "compliance/BadWordTest.h"
#include "engine/codec/Codec.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "progress/PlainPrefs.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SavedKeys.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"

namespace app {

namespace {

using nlohmann::ordered_json;

// The stored text of a key as the game reads it, or nullopt when it does not read back.
std::optional<ordered_json> ReadKey(const SavedKey& k, std::string* raw) {
  // Stays empty when decryption fails; the stored text is then already in `raw`, so the caller can
  // show what is damaged.
  std::optional<std::string> text;
  if (k.isProtected) {
    *raw = engine::PlayerPrefs::GetString(ProtectedPrefs::md5(k.key));
    text = ProtectedPrefs::decrypt(*raw);
  } else {
    // Plain keys keep their own type in the store.
    const std::string key(k.key);
    // The entry itself is looked at, not a typed getter, so that a value stored under another type
    // shows up as damaged rather than as a default.
    for (const auto& e : engine::PlayerPrefs::store()->Entries()) {
      if (e.key != key) continue;
      if (k.type == SavedType::Int && std::holds_alternative<int32_t>(e.value))
        return ordered_json(std::get<int32_t>(e.value));
      if (k.type == SavedType::Float && std::holds_alternative<float>(e.value))
        return ordered_json(std::get<float>(e.value));
      if (k.type == SavedType::String && std::holds_alternative<std::string>(e.value)) {
        const std::string& stored = std::get<std::string>(e.value);
        // JSON text must be UTF-8, and dumping other bytes would throw, so such a string is handed
        // back through `raw`.
        if (engine::codec::IsUtf8(stored)) return ordered_json(stored);
        *raw = stored;
        return std::nullopt;
      }
      *raw = "(stored with another type)";
      return std::nullopt;
    }
    // No entry at all: `raw` stays as the caller left it, which is why callers ask Exists first.
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  // A protected value is decrypted to text whatever its type, so numbers are parsed here; text
  // that does not parse counts as damaged.
  switch (k.type) {
    case SavedType::Int:
      if (auto v = engine::codec::ParseInt(*text)) return ordered_json(*v);
      return std::nullopt;
    case SavedType::Float:
      if (auto v = engine::codec::ParseFloat(*text)) return ordered_json(*v);
      return std::nullopt;
    case SavedType::String:
      return ordered_json(*text);
  }
  return std::nullopt;
}

// Lane, ground, roll and routine state of the player in the scene.
nlohmann::json DescribeRunner(const Controller& c) {
  // Only the sign of curPosition picks the name: below zero is left, above zero right, zero
  // centre.
  const char* lane = c.curPosition < 0 ? "left" : c.curPosition > 0 ? "right" : "centre";
  engine::Vector3 p = c.transform()->position();
  return {{"lane", lane},
          {"curPosition", c.curPosition},
          {"position", {p.x, p.y, p.z}},
          {"grounded", c.grounded()},
          {"iRoll", c.iRoll},
          {"gPower", c.gPower},
          {"jumpUsed", c.jumpUsed},
          {"gravity", c.gravity},
          {"routines", c.RunningRoutines()},
          {"animation", c.animationManager ? std::string(AnimationManager::StateName(
                                                 c.animationManager->animationState.state()))
                                           : std::string()}};
}

// Tells a missing key from a damaged one, which ReadKey alone cannot do since both give nullopt.
bool Exists(const SavedKey& k) {
  return k.isProtected ? ProtectedPrefs::HasKey(AsProtectedKey(k))
                       : PlainPrefs::HasKey(AsPlainKey(k));
}

std::string KnownKeys() {
  std::string s;
  for (const SavedKey* k : SavedKeys()) s += (s.empty() ? "" : ", ") + std::string(k->key);
  return s;
}

// A change is done only once it is on disk; else the exit status and the reason say so.
int Saved(const std::string& key, const char* done) {
  // `done` is the past participle for the message, "saved" or "deleted".
  const auto store = engine::PlayerPrefs::store();
  if (store->Save()) return 0;
  std::cerr << "lanerunner: \"" << key << "\" was not " << done << ": " << store->problem() << "\n";
  return 1;
}

}  // namespace

// Keys come out in catalogue order. One damaged value does not stop the dump: it takes an object
// in place of its value and the rest follow.
ordered_json DumpPrefs() {
  ordered_json out = ordered_json::object();
  for (const SavedKey* entry : SavedKeys()) {
    const SavedKey& k = *entry;
    if (!Exists(k)) continue;
    std::string raw;
    auto v = ReadKey(k, &raw);
    // The damage it exists to show may be bytes that are no text.
    out[std::string(k.key)] = v ? *v : ordered_json{{"damaged", engine::codec::Printable(raw)}};
  }
  return out;
}

// The shared run values are always there; the controller's own state is added only when an object
// tagged Player with a Controller exists. A name found in both ends up with the controller's
// value.
ordered_json DescribePlayer() {
  ordered_json out = ordered_json::object();
  for (const RunStatic& s : RunStatics())
    std::visit([&](auto* v) { out[std::string(s.name)] = *v; }, s.value);
  if (engine::GameObject* p = engine::GameObject::FindWithTag("Player"))
    if (auto* c = p->GetComponent<Controller>()) {
      nlohmann::json state = DescribeRunner(*c);
      // The two JSON types differ in how they keep their keys, so each value is carried over as
      // text.
      for (auto& [k, v] : state.items()) out[k] = ordered_json::parse(v.dump());
    }
  return out;
}

// Adds nothing for an object without an Image; an Image without a sprite gets a null "sprite", so
// the two cases can be told apart.
void DescribePicture(const engine::GameObject& go, nlohmann::json& out) {
  if (auto* i = go.GetComponent<engine::Image>()) {
    out["enabled"] = i->enabled();
    const auto& sprite = i->sprite();
    out["sprite"] = sprite ? nlohmann::json{sprite->texture->width(), sprite->texture->height()}
                           : nlohmann::json();
  }
}

void RegisterInspectCommands(engine::ScenarioRunner& runner) {
  runner.RegisterPrint("prefs", [](const engine::ScenarioRunner::Args& a) {
    if (!a.empty()) throw engine::ScenarioError("usage: print prefs");
    // Going through text turns the ordered dump into the plain JSON type the runner takes, which
    // sorts keys by name.
    return nlohmann::json{{"prefs", nlohmann::json::parse(DumpPrefs().dump())}};
  });
  runner.RegisterPrint("player", [](const engine::ScenarioRunner::Args& a) {
    if (!a.empty()) throw engine::ScenarioError("usage: print player");
    return nlohmann::json{{"player", nlohmann::json::parse(DescribePlayer().dump())}};
  });
  // The sensitive-word filter's answer for a text, against the shipped word list.
  runner.RegisterPrint("badword", [](const engine::ScenarioRunner::Args& a) {
    const char* usage = "usage: print badword have|is|isnot TEXT";
    if (a.size() != 2) throw engine::ScenarioError(usage);
    // All three queries share one signature, so the word picks a function; any other word leaves
    // null and ends in the usage error.
    bool (*query)(const std::string&) = a[0] == "have"    ? BadWordTest::HaveBadWord
                                        : a[0] == "is"    ? BadWordTest::IsBadWord
                                        : a[0] == "isnot" ? BadWordTest::IsNotBadWord
                                                          : nullptr;
    if (!query) throw engine::ScenarioError(usage);
    try {
      return nlohmann::json{
          {"badword", {{"query", a[0]}, {"text", a[1]}, {"result", query(a[1])}}}};
    } catch (const BadWordTest::NoWordList& e) {
      // A missing word list is reported as a failure of the scenario command, not as an answer
      // about the text.
      throw engine::ScenarioError(e.what());
    }
  });
}

// `take` runs each time the command does, and its calls are moved into the answer. It has to hand
// over the calls gathered since the last time and forget them, or lists would repeat.
void RegisterHostCalls(engine::ScenarioRunner& runner,
                       std::function<std::vector<HostCall>()> take) {
  runner.Register(
      "host-calls", "host-calls [LABEL]",
      [take = std::move(take)](const engine::ScenarioRunner::Args& a, const std::string&) {
        if (a.size() > 1) throw engine::ScenarioError("usage: host-calls [LABEL]");
        nlohmann::json calls = nlohmann::json::array();
        for (HostCall& c : take())
          calls.push_back({{"method", std::move(c.method)}, {"args", std::move(c.args)}});
        nlohmann::json out{{"calls", std::move(calls)}};
        if (!a.empty()) out["label"] = a[0];
        return out;
      });
}

// The exit status tells the outcomes apart: 0 done, 1 a change refused or not saved, 2 wrong
// usage, an unknown key or an unfit value, 3 a key that is not set, 4 a damaged value.
int RunPrefs(const std::string& action, const std::vector<std::string>& args,
             const OpenedSettings& opened) {
  auto need = [&](size_t n, const char* usage) {
    if (args.size() != n) {
      std::cerr << "usage: lanerunner prefs " << usage << "\n";
      return false;
    }
    return true;
  };
  auto find = [&](const std::string& key) -> const SavedKey* {
    const SavedKey* k = FindSavedKey(key);
    if (!k)
      std::cerr << "lanerunner: unknown key \"" << key << "\"; known keys: " << KnownKeys() << "\n";
    return k;
  };
  if (action == "dump") {
    if (!need(0, "dump")) return 2;
    std::cout << DumpPrefs().dump(2) << "\n";
    return 0;
  }
  if (action == "get") {
    if (!need(1, "get KEY")) return 2;
    const SavedKey* k = find(args[0]);
    if (!k) return 2;
    if (!Exists(*k)) {
      std::cerr << "lanerunner: \"" << args[0] << "\" is not set (readers use " << k->missing
                << ")\n";
      return 3;
    }
    std::string raw;
    auto v = ReadKey(*k, &raw);
    if (!v) {
      std::cerr << "lanerunner: \"" << args[0]
                << "\" is damaged: " << engine::codec::Printable(raw, true) << "\n";
      return 4;
    }
    // A string is printed bare, without JSON quotes and escapes, so a script can use it directly.
    std::cout << (v->is_string() ? v->get<std::string>() : v->dump()) << "\n";
    return 0;
  }
  // Before anything is written: a change that would not last is not made at all.
  const auto refused = [&](const SavedKey& k, const char* done) {
    // A running game refuses every change. The device id matters only for protected keys, so plain
    // ones can still be changed when it cannot be kept.
    std::string why = opened.gameRunning;
    if (why.empty() && k.isProtected && !opened.deviceIdProblem.empty())
      why = "the device id cannot be kept (" + opened.deviceIdProblem +
            "), and a value written under it would not be found again";
    if (why.empty()) return false;
    std::cerr << "lanerunner: \"" << k.key << "\" was not " << done << ": " << why << "\n";
    return true;
  };
  if (action == "set") {
    if (!need(2, "set KEY VALUE")) return 2;
    const SavedKey* k = find(args[0]);
    if (!k) return 2;
    const std::string& value = args[1];
    // Parsing and writing are kept apart: the value is checked first, then `refused`, and only
    // then does the write run. An unfit value therefore gives 2 even while the game is running.
    std::function<void()> write;
    switch (k->type) {
      case SavedType::Int: {
        auto v = engine::codec::ParseInt(value);
        if (!v) {
          std::cerr << "lanerunner: \"" << args[0] << "\" holds a whole number, got \"" << value
                    << "\"\n";
          return 2;
        }
        write = [k, n = *v] {
          k->isProtected ? ProtectedPrefs::SetInt(AsProtectedKey(*k), n)
                         : PlainPrefs::SetInt(AsPlainKey(*k), n);
        };
        break;
      }
      case SavedType::Float: {
        // The game shows these numbers as they are: NaN and infinities would stay on its panels.
        auto v = engine::codec::ParseFloat(value);
        if (!v || !std::isfinite(*v)) {
          std::cerr << "lanerunner: \"" << args[0]
                    << "\" holds a finite number (such as 12.5, at most 3.4e38 either way), got \""
                    << value << "\"\n";
          return 2;
        }
        write = [k, f = *v] {
          k->isProtected ? ProtectedPrefs::SetFloat(AsProtectedKey(*k), f)
                         : PlainPrefs::SetFloat(AsPlainKey(*k), f);
        };
        break;
      }
      case SavedType::String:
        // `value` refers into `args`, which outlives this call of `write`; the closure must not be
        // kept beyond the function.
        write = [k, &value] {
          k->isProtected ? ProtectedPrefs::SetString(AsProtectedKey(*k), value)
                         : PlainPrefs::SetString(AsPlainKey(*k), value);
        };
        break;
    }
    if (refused(*k, "saved")) return 1;
    write();
    return Saved(args[0], "saved");
  }
  if (action == "delete") {
    if (!need(1, "delete KEY")) return 2;
    const SavedKey* k = find(args[0]);
    if (!k) return 2;
    // Whether the key is set is not asked: deleting an absent one goes the same way and still
    // saves the store.
    if (refused(*k, "deleted")) return 1;
    k->isProtected ? ProtectedPrefs::DeleteKey(AsProtectedKey(*k))
                   : PlainPrefs::DeleteKey(AsPlainKey(*k));
    return Saved(args[0], "deleted");
  }
  std::cerr << "usage: lanerunner prefs get KEY | set KEY VALUE | dump | delete KEY\n";
  return 2;
}

}  // namespace app
