/*
 * Answers the game's calls to its host from a profile of settings instead of a real host. Parsing
 * lays a JSON text over the defaults and throws at the first entry it does not accept. Invoke
 * records a call, then picks by method name which object and method get a message back. Answer
 * posts that message to the engine at once or parks it in pending_, which Tick empties as real
 * time passes. The profile, the recorded calls, the clock now_ and the parked messages share
 * mutex_, and messages are posted to the engine without holding it.
 */
#include "sim/DesktopHost.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/codec/Json.h"
#include "engine/core/Log.h"
#include "host/calls/HostMethods.h"
#include "sim/AdOverlay.h"
#include "sim/ProfileFile.h"

namespace sim {

namespace {

using nlohmann::json;

// The source, a file path when it comes from Load, leads the message so that whoever edits the
// profile knows which one to mend.
[[noreturn]] void Fault(const std::string& source, const std::string& what) {
  throw std::runtime_error("host profile " + source + ": " + what);
}

// Converts nothing: a number or null is refused rather than turned into text. The key serves only
// the error message, so nested settings pass a dotted one such as "GetServiceEmail." plus the
// answer.
std::string Text(const json& j, const std::string& key, const std::string& source) {
  if (!j.is_string()) Fault(source, "\"" + key + "\" must be a text");
  return j.get<std::string>();
}

bool Flag(const json& j, const std::string& key, const std::string& source) {
  if (!j.is_boolean()) Fault(source, "\"" + key + "\" must be true or false");
  return j.get<bool>();
}

// The result is a set, so repeated names collapse and the list's order is lost. A name the host
// table lacks is an error, which catches a misspelling that would otherwise quietly change
// nothing.
std::set<std::string> MethodList(const json& j, const std::string& key, const std::string& source) {
  if (!j.is_array()) Fault(source, "\"" + key + "\" must be a list of method names");
  const auto& all = HostProfile::AllMethods();
  std::set<std::string> out;
  for (const json& m : j) {
    if (!m.is_string()) Fault(source, "\"" + key + "\" must hold method names (texts)");
    std::string name = m.get<std::string>();
    if (std::find(all.begin(), all.end(), name) == all.end())
      Fault(source, "unknown method \"" + name + "\" in \"" + key + "\"");
    out.insert(name);
  }
  return out;
}

}  // namespace

// Built once, on first use, and handed out by reference from then on.
const std::vector<std::string>& HostProfile::AllMethods() {
  // The stand-in answers every method the game may call, no more.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> names;
    for (const HostMethod& m : HostMethods::All()) names.emplace_back(m.name);
    return names;
  }();
  return all;
}

HostProfile HostProfile::Default() {
  HostProfile p;
  p.methods = {AllMethods().begin(), AllMethods().end()};
  return p;
}

// A file that cannot be read throws just like one with a wrong setting; there is no silent fall
// back to the defaults.
HostProfile HostProfile::Load(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = ReadProfileFile(file, error);
  if (!text) Fault(file.string(), error);
  return Parse(*text, file.string());
}

HostProfile HostProfile::Parse(const std::string& text, const std::string& source) {
  std::string error;
  const std::optional<json> parsed = engine::codec::ParseJson(text, error);
  if (!parsed) Fault(source, error);
  const json& j = *parsed;
  if (!j.is_object()) Fault(source, "must be a JSON object {\"setting\": value, ...}");
  // Starting from the defaults lets a profile name only what differs: an empty object {} gives the
  // default profile.
  HostProfile p = Default();
  for (auto& [key, v] : j.items()) {
    if (key == "methods") {
      // Replaces the full default set, while "without" below takes names away from whatever is
      // there. nlohmann's json walks an object's keys in sorted order, so "methods" comes before
      // "without" wherever they stand in the text.
      p.methods = MethodList(v, key, source);
    } else if (key == "without") {
      for (const std::string& m : MethodList(v, key, source)) p.methods.erase(m);
    } else if (key == "SetEmail") {
      p.setEmail = Text(v, key, source);
    } else if (key == "SetMorGame") {
      p.setMorGame = Text(v, key, source);
    } else if (key == "SetMoreGame") {
      p.setMoreGame = Text(v, key, source);
    } else if (key == "SetPolicy") {
      p.setPolicy = Text(v, key, source);
    } else if (key == "ShowVideo") {
      if (!v.is_object())
        Fault(source, "\"ShowVideo\" must be an object {\"reward\", \"afterSeconds\"}");
      for (auto& [k, w] : v.items()) {
        if (k == "reward") {
          p.videoRewards = Flag(w, "ShowVideo.reward", source);
        } else if (k == "afterSeconds") {
          // The type test must come first, since get<double> on a text would throw the JSON
          // library's own error, without the profile's source in it.
          if (!w.is_number() || w.get<double>() < 0)
            Fault(source, "\"ShowVideo.afterSeconds\" must be a number >= 0");
          p.videoSeconds = w.get<double>();
        } else {
          Fault(source, "unknown setting \"ShowVideo." + k + "\"");
        }
      }
    } else if (key == "purchases") {
      if (!v.is_object()) Fault(source, "\"purchases\" must be an object of method: true/false");
      for (auto& [k, w] : v.items()) {
        // Checked before the assignment because operator[] on the map would add an unknown method
        // instead of refusing it.
        if (!p.purchases.count(k)) Fault(source, "unknown method \"" + k + "\" in \"purchases\"");
        p.purchases[k] = Flag(w, "purchases." + k, source);
      }
    } else if (key == "shopObject") {
      p.shopObject = Text(v, key, source);
    } else if (key == "RealName") {
      p.realName = Text(v, key, source);
      if (p.realName != "none" && p.realName != "notRealName" && p.realName != "notAdult")
        Fault(source, "\"RealName\" must be \"none\", \"notRealName\" or \"notAdult\"");
    } else if (key == "realNameObject") {
      p.realNameObject = Text(v, key, source);
    } else if (key == "GetServiceEmail") {
      if (!v.is_object()) Fault(source, "\"GetServiceEmail\" must be an object of answer: text");
      for (auto& [k, w] : v.items()) {
        const std::string& answer = k;
        // Only the text of an existing answer changes; the list's entries and their order stay,
        // and Invoke sends the answers in that order.
        auto it = std::find_if(p.serviceEmail.begin(), p.serviceEmail.end(),
                               [&](const auto& e) { return e.first == answer; });
        if (it == p.serviceEmail.end())
          Fault(source, "unknown answer \"" + k + "\" in \"GetServiceEmail\"");
        it->second = Text(w, "GetServiceEmail." + k, source);
      }
    } else if (key == "GetPlayerID") {
      p.playerId = Text(v, key, source);
    } else if (key == "getEmailCode") {
      // Null means the host never answers the call, unlike "", which still sends an answer with an
      // empty text.
      if (v.is_null())
        p.emailCode.reset();
      else
        p.emailCode = Text(v, key, source);
    } else if (key == "CleanPackageData") {
      p.cleanPackageAnswers = Flag(v, key, source);
    } else if (key == "ads") {
      p.ads = Text(v, key, source);
      if (p.ads != "show" && p.ads != "log") Fault(source, "\"ads\" must be \"show\" or \"log\"");
    } else if (key == "comment" || key.rfind("_", 0) == 0) {
      // free text for whoever edits the file
    } else {
      // Refusing unknown keys keeps a mistyped setting from being ignored while its default stays
      // in force.
      Fault(source, "unknown method or setting \"" + key + "\"");
    }
  }
  return p;
}

DesktopHost::DesktopHost(HostProfile profile) : profile_(std::move(profile)) {}

bool DesktopHost::HasMethod(std::string_view method) const {
  std::lock_guard lock(mutex_);
  return profile_.methods.count(std::string(method)) != 0;
}

// Takes effect from the next Invoke: a call under way works on its own copy, and messages already
// parked still go out.
void DesktopHost::SetProfile(HostProfile profile) {
  std::lock_guard lock(mutex_);
  profile_ = std::move(profile);
}

// Hands over the recorded calls and leaves the log empty, so a second take returns only what came
// in between.
std::vector<DesktopHost::Call> DesktopHost::TakeCalls() {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  out.swap(calls_);
  return out;
}

std::string DesktopHost::Describe(const Call& call) {
  std::string s = call.method + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    s += (i ? ", \"" : "\"") + call.args[i] + "\"";
  }
  return s + ")";
}

// A delay of zero or less posts right away, and the message is dropped if no engine exists.
// Otherwise it falls due at now_ + delay: with now_ at 10 and a delay of 3, the first Tick at 13
// or later sends it. It locks mutex_ itself, so Invoke calls it only after its own lock is
// released.
void DesktopHost::Answer(std::string object, std::string method, std::string text, double delay) {
  engine::HostMessage m{std::move(object), std::move(method), std::move(text)};
  if (delay <= 0) {
    if (auto* e = engine::Engine::current()) e->PostHostMessage(std::move(m));
    return;
  }
  std::lock_guard lock(mutex_);
  pending_.push_back({now_ + delay, std::move(m)});
}

void DesktopHost::Invoke(std::string_view methodView, const std::vector<std::string>& args) {
  std::string method(methodView);
  // A call with texts the table does not give the method is the game's fault, and a host's
  // method would fail on it: said, and refused.
  if (const HostMethod* m = HostMethods::Find(method); m && !m->Takes(args.size())) {
    // Refused before the log is touched, so such a call never shows up in TakeCalls. A method the
    // table does not know skips this check and is recorded like the others.
    const std::string why =
        method + " takes " + m->TextCountsText() + ", not " + std::to_string(args.size());
    engine::Log::Info("host: refused " + Describe({method, args}) + ": " + why);
    throw engine::HostCallError(why);
  }
  HostProfile p;
  {
    std::lock_guard lock(mutex_);
    // Drops the older half once twice the kept calls are held: amortized constant time.
    if (calls_.size() >= 2 * kKeptCalls)
      calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
    calls_.push_back({method, args});
    // Working on a copy lets the rest run unlocked, which Answer needs, and keeps the settings the
    // same throughout this call.
    p = profile_;
    // Brings the clock up to date so that a delay counts from this call and not from the last
    // Tick.
    if (auto* e = engine::Engine::current()) now_ = e->time().realtime;
  }
  engine::Log::Info("host: " + Describe({method, args}));
  // A text the call did not pass reads as empty, so the branches below need no bounds checks.
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
  // Stays null when ads are switched off, only logged, or no engine runs; the answers are then
  // sent without any cover.
  AdOverlay* overlay = nullptr;
  if (showAds_ && p.ads == "show")
    if (auto* e = engine::Engine::current()) overlay = &e->module<AdOverlay>();

  if (method == "ShowVideo") {
    if (args.empty()) return;
    // With only an object name the host calls back the conventional reward method.
    std::string object = arg(0), answer = args.size() >= 2 ? arg(1) : "RewardCallBack",
                value = arg(2);
    if (overlay) {
      // Fixed when the ad starts: a profile set while the video plays does not change its reward.
      // The callback also holds this, so the host has to outlive the ad on show.
      bool grants = p.videoRewards;
      overlay->Show(AdOverlay::Kind::Video, method, p.videoSeconds,
                    [this, object, answer, value, grants](bool watched) {
                      // A skipped, closed or refused video sends nothing at all; the game gets no
                      // message that it failed.
                      if (watched && grants) Answer(object, answer, value);
                    });
      return;
    }
    if (!p.videoRewards) return;
    // With no cover to count down, the delay takes the place of the video's length.
    Answer(object, answer, value, p.videoSeconds);
  } else if (method == "SetEmail") {
    if (args.size() >= 2)
      Answer(arg(0), arg(1), p.setEmail);
    else
      Answer(arg(0), "SetEmail", p.setEmail);
  } else if (method == "SetMoreGame") {
    Answer(arg(0), args.size() >= 2 ? arg(1) : "setMoreGame", p.setMoreGame);
  } else if (method == "SetPolicy") {
    Answer(arg(0), args.size() >= 2 ? arg(1) : "setPolicy", p.setPolicy);
  } else if (method == "SetMorGame") {
    Answer(arg(0), "SetMorGame", p.setMorGame);
  } else if (method == "charSelect" || method == "capSelect" || method == "knifSelect" ||
             method == "otherSelect") {
    // A purchase set to false is met with silence, not with a refusal.
    if (!p.purchases[method]) return;
    static const std::map<std::string, std::string> answers = {
        {"charSelect", "charSelectCallBack"},
        {"capSelect", "capSelectCallBack"},
        {"knifSelect", "knifSelectCallBaxk"},
        {"otherSelect", "otherSelectCallBack"}};
    // The object comes from the profile because the call's first text is the item, which goes back
    // as the message. A method added to the condition above needs an entry in answers too, or at()
    // throws.
    Answer(p.shopObject, answers.at(method), arg(0));
  } else if (method == "RealName") {
    // The setting's value is itself the name of the method called on the object, which is why
    // Parse accepts just those words.
    if (p.realName != "none") Answer(p.realNameObject, p.realName, "");
  } else if (method == "GetServiceEmail") {
    for (auto& [answer, value] : p.serviceEmail) Answer(arg(0), answer, value);
  } else if (method == "GetPlayerID") {
    Answer(arg(0), args.size() >= 2 ? arg(1) : "SendEmailWork", p.playerId);
  } else if (method == "getEmailCode") {
    if (p.emailCode)
      Answer(arg(0), args.size() >= 2 ? arg(1) : "getEmailCodeCallBack", *p.emailCode);
  } else if (method == "CleanPackageData") {
    if (p.cleanPackageAnswers) Answer("Zelk_LogOutButton", "CleanPackageCallBack", "");
  } else if (method == "adQuit" || method == "VespExit") {
    if (auto* e = engine::Engine::current()) e->RequestQuit();
  }
  // Shown last, after the answers are posted or parked, so they do not wait for the cover to
  // close.
  if (overlay && method != "ShowVideo") overlay->Show(AdOverlay::KindOf(method), method);
}

// Due messages are gathered under the lock and posted after it. They go out in the order they were
// parked, not by due time: one due at 5.0 parked before one due at 4.8 goes first when a Tick at
// 5.1 finds both.
void DesktopHost::Tick(double realSeconds) {
  std::vector<engine::HostMessage> due;
  {
    std::lock_guard lock(mutex_);
    now_ = realSeconds;
    for (auto it = pending_.begin(); it != pending_.end();) {
      // The small allowance absorbs rounding in now_ + delay, which could otherwise hold a message
      // back for one more Tick.
      if (it->due <= realSeconds + 1e-9) {
        due.push_back(std::move(it->message));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (auto* e = engine::Engine::current())
    for (auto& m : due) e->PostHostMessage(std::move(m));
}

}  // namespace sim
