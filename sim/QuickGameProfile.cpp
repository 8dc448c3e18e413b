/*
 * Turns the text of a profile into a QuickGameProfile, or throws with the source and the faulty
 * key in the message. Load() reads the file and hands its text to Parse(), which starts from
 * Default() and overwrites what the text names, so settings left out keep their defaults. Reader
 * does the checks of single values and carries the source name for the messages; Item() reads one
 * native ad.
 */
#include "sim/QuickGameProfile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

using nlohmann::json;

[[noreturn]] void Fault(const std::string& source, const std::string& what) {
  throw std::runtime_error("quick-game runtime profile " + source + ": " + what);
}

// Each method checks the JSON type before it converts, so a wrong value ends in Fault() with the
// key's name. The key passed in serves the message only; the caller has already looked the value
// up.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}
  [[noreturn]] void Fault(const std::string& what) const { sim::Fault(source_, what); }

  void Object(const json& j, const std::string& key) const {
    if (!j.is_object()) Fault("\"" + key + "\" must be an object");
  }
  std::string Text(const json& j, const std::string& key) const {
    if (!j.is_string()) Fault("\"" + key + "\" must be a text");
    return j.get<std::string>();
  }
  int32_t Int(const json& j, const std::string& key) const {
    if (!j.is_number_integer()) Fault("\"" + key + "\" must be a whole number");
    return j.get<int32_t>();
  }
  // Both ends are allowed: 0 and 3600 pass, -0.1 and 3600.5 are refused.
  double Seconds(const json& j, const std::string& key) const {
    if (!j.is_number() || j.get<double>() < 0 || j.get<double>() > 3600)
      Fault("\"" + key + "\" must be a number of seconds from 0 to 3600");
    return j.get<double>();
  }
  std::string OneOf(const json& j, const std::string& key,
                    const std::set<std::string>& kinds) const {
    std::string k = Text(j, key);
    if (!kinds.count(k)) {
      std::string list;
      // The set is sorted, so the message lists the kinds in alphabetical order whatever order the
      // caller wrote: "fail", "none", "success".
      for (const auto& s : kinds) list += (list.empty() ? "\"" : ", \"") + s + "\"";
      Fault("\"" + key + "\" must be one of " + list + ", not \"" + k + "\"");
    }
    return k;
  }
  // An answer: its kind alone, or an object {"answer": kind, "code": n, "data": text}.
  void Answer(const json& j, const std::string& key, const std::set<std::string>& kinds,
              QuickGameProfile::Answer& out) const {
    if (j.is_string()) {
      // The short form changes the kind alone and keeps the code and text that out already held.
      out = {OneOf(j, key, kinds), out.code, out.text};
      return;
    }
    Object(j, key);
    // Each part is optional: {"code": 7} sets the code and leaves the kind at its default.
    for (auto& [k, v] : j.items()) {
      if (k == "answer")
        out.kind = OneOf(v, key + ".answer", kinds);
      else if (k == "code")
        out.code = Int(v, key + ".code");
      else if (k == "data")
        out.text = Text(v, key + ".data");
      else
        Fault("unknown setting \"" + key + "." + k + "\"");
    }
  }
  // The length and digit checks come first because sscanf alone would let through signs, spaces
  // and trailing text. "#FF8000" gives red 1, green 128 / 255, about 0.502, and blue 0; alpha is
  // always 1.
  engine::Color Colour(const json& j, const std::string& key) const {
    std::string t = Text(j, key);
    unsigned r = 0, g = 0, b = 0;
    if (t.size() != 7 || t[0] != '#' ||
        t.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos ||
        std::sscanf(t.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
      Fault("\"" + key + "\" must be a colour \"#RRGGBB\", not \"" + t + "\"");
    return {r / 255.f, g / 255.f, b / 255.f, 1};
  }

 private:
  std::string source_;
};

engine::QuickGameNativeAdItem Item(const Reader& in, const json& j, const std::string& key) {
  in.Object(j, key);
  static const std::set<std::string> known = {
      "adId",         "title",      "desc",    "source",      "icon",         "imgUrlList",
      "videoUrlList", "videoRatio", "logoUrl", "clickBtnTxt", "creativeType", "interactionType"};
  for (auto& [k, v] : j.items())
    if (!known.count(k)) in.Fault("unknown setting \"" + key + "." + k + "\"");
  // A value of the wrong type makes the library throw; the catch turns that into a profile fault
  // that names the ad, such as "nativeAd.ads[1]".
  try {
    return j.get<engine::QuickGameNativeAdItem>();
  } catch (const json::exception& e) {
    in.Fault("\"" + key + "\": " + e.what());
  }
}

}  // namespace

// Settings not assigned here keep the initial values of the struct. The two picture names are the
// ones the ad gives in icon and imgUrlList, so they must be renamed together.
QuickGameProfile QuickGameProfile::Default() {
  QuickGameProfile p;
  p.player.playerId = "desk-20001";
  p.player.displayName = "桌面玩家";
  p.player.playerLevel = 1;
  p.player.isAuth = 1;
  engine::QuickGameNativeAdItem ad;
  ad.adId = "desk-native-1";
  ad.title = "沙漠奔跑者：新赛季开跑";
  ad.desc = "三条赛道，无尽冒险";
  ad.source = "桌面广告";
  ad.icon = "runner-icon.png";
  ad.imgUrlList = {"runner-poster.png"};
  ad.clickBtnTxt = "立即下载";
  ad.creativeType = 2;
  ad.interactionType = 1;
  p.nativeAds = {ad};
  p.pictures["runner-icon.png"] = {128, 128, {0.98f, 0.78f, 0.25f, 1}, {0.86f, 0.36f, 0.08f, 1}};
  p.pictures["runner-poster.png"] = {512, 256, {0.27f, 0.55f, 0.92f, 1}, {0.10f, 0.20f, 0.48f, 1}};
  return p;
}

// The path goes along as the source, so that a fault found in the text names the file too.
QuickGameProfile QuickGameProfile::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fault(file.string(), "cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return Parse(s.str(), file.string());
}

QuickGameProfile QuickGameProfile::Parse(const std::string& text, const std::string& source) {
  const Reader in(source);
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    in.Fault(std::string("not JSON: ") + e.what());
  }
  in.Object(j, "the profile");
  QuickGameProfile p = Default();
  for (auto& [key, v] : j.items()) {
    if (key == "answerSeconds") {
      p.answerSeconds = in.Seconds(v, key);
    } else if (key == "login") {
      // This one section fills two members: the answer goes to login, the player's details to
      // player.
      in.Object(v, key);
      for (auto& [k, w] : v.items()) {
        const std::string name = "login." + k;
        if (k == "answer")
          p.login.kind = in.OneOf(w, name, {"success", "fail", "none"});
        else if (k == "code")
          p.login.code = in.Int(w, name);
        else if (k == "data")
          p.login.text = in.Text(w, name);
        else if (k == "playerId")
          p.player.playerId = in.Text(w, name);
        else if (k == "displayName")
          p.player.displayName = in.Text(w, name);
        else if (k == "playerLevel")
          p.player.playerLevel = in.Int(w, name);
        else if (k == "isAuth")
          p.player.isAuth = in.Int(w, name);
        else
          in.Fault("unknown setting \"" + name + "\"");
      }
    } else if (key == "exit") {
      in.Answer(v, key, {"success", "fail", "none"}, p.exit);
    } else if (key == "nativeAd") {
      in.Object(v, key);
      for (auto& [k, w] : v.items()) {
        const std::string name = "nativeAd." + k;
        if (k == "create") {
          in.Answer(w, name, {"success", "fail"}, p.nativeCreate);
        } else if (k == "load") {
          in.Answer(w, name, {"success", "error", "empty"}, p.nativeLoad);
        } else if (k == "ads") {
          if (!w.is_array() || w.empty()) in.Fault("\"" + name + "\" must be a list of ads");
          // A given list replaces the default ad instead of adding to it. The check above has
          // refused an empty list, so at least one ad remains.
          p.nativeAds.clear();
          for (size_t i = 0; i < w.size(); ++i)
            p.nativeAds.push_back(Item(in, w[i], name + "[" + std::to_string(i) + "]"));
        } else {
          in.Fault("unknown setting \"" + name + "\"");
        }
      }
    } else if (key == "rewardAd") {
      in.Object(v, key);
      for (auto& [k, w] : v.items()) {
        const std::string name = "rewardAd." + k;
        if (k == "create")
          in.Answer(w, name, {"success", "fail"}, p.rewardCreate);
        else if (k == "load")
          in.Answer(w, name, {"success", "none"}, p.rewardLoad);
        else if (k == "display")
          in.Answer(w, name, {"ended", "closed", "error"}, p.rewardDisplay);
        else if (k == "videoSeconds")
          p.videoSeconds = in.Seconds(w, name);
        else
          in.Fault("unknown setting \"" + name + "\"");
      }
    } else if (key == "pictures") {
      in.Object(v, key);
      // Given pictures replace the default ones as well, but an empty object is accepted and
      // leaves none.
      p.pictures.clear();
      for (auto& [name, w] : v.items()) {
        const std::string where = "pictures." + name;
        // The name becomes the path of a URL: a slash would split it into two segments, and "?" or
        // "#" would end the path early.
        if (name.empty() || name.find_first_of("/\\?#") != std::string::npos)
          in.Fault("\"" + where + "\": a picture name is one path segment");
        in.Object(w, where);
        Picture pic;
        for (auto& [k, x] : w.items()) {
          if (k == "width" || k == "height") {
            // The range is checked before the size is stored, so a picture that is drawn from a
            // parsed profile has 1 to 2048 pixels each way.
            int32_t n = in.Int(x, where + "." + k);
            if (n < 1 || n > 2048) in.Fault("\"" + where + "." + k + "\" must be 1 to 2048");
            (k == "width" ? pic.width : pic.height) = n;
          } else if (k == "colors") {
            if (!x.is_array() || x.size() != 2)
              in.Fault("\"" + where + ".colors\" must be two colours");
            pic.from = in.Colour(x[0], where + ".colors");
            pic.to = in.Colour(x[1], where + ".colors");
          } else {
            in.Fault("unknown setting \"" + where + "." + k + "\"");
          }
        }
        p.pictures[name] = pic;
      }
    } else if (key == "ads") {
      p.ads = in.OneOf(v, key, {"show", "log"});
    } else if (key == "comment" || key.rfind('_', 0) == 0) {
      // free text for whoever edits the file
    } else {
      // A misspelt key such as "answerSecond" is reported, not ignored. Free text has its place at
      // the top level: "login.comment" is refused.
      in.Fault("unknown setting \"" + key + "\"");
    }
  }
  return p;
}

}  // namespace sim
