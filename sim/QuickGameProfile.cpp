/*
 * Turns the JSON text of a profile into a QuickGameProfile, and throws a runtime_error at the
 * first setting found to be unknown, of the wrong type or out of range. Parse starts from Default
 * and overwrites only what the text names, so a setting left out keeps its default. Load reads a
 * file and hands its text to Parse, with the path as the source that messages name. Reader holds
 * that source and checks single values, while Item and ReadPicture use it to build an ad and a
 * picture.
 */
#include "sim/QuickGameProfile.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/codec/Json.h"
#include "sim/ProfileFile.h"

namespace sim {

namespace {

using nlohmann::json;

[[noreturn]] void Fault(const std::string& source, const std::string& what) {
  throw std::runtime_error("quick-game runtime profile " + source + ": " + what);
}

// Checks one JSON value at a time and returns it as a C++ value, or throws. The caller passes the
// full dotted path as the key, so a bad code inside the reward ad's load answer is reported as
// "rewardAd.load.code".
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}
  // Qualified, since the member hides the free function of the same name.
  [[noreturn]] void Fault(const std::string& what) const { sim::Fault(source_, what); }

  void Object(const json& j, const std::string& key) const {
    if (!j.is_object()) Fault("\"" + key + "\" must be an object");
  }
  std::string Text(const json& j, const std::string& key) const {
    if (!j.is_string()) Fault("\"" + key + "\" must be a text");
    return j.get<std::string>();
  }
  int32_t Int(const json& j, const std::string& key) const {
    // The parser stores a non-negative whole number as unsigned, so that case is compared as
    // uint64_t first: 18446744073709551615 read as int64_t would become -1 and pass. A number
    // written with a fraction, even 3.0, is neither kind and is refused.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t{INT32_MAX}
                      : j.is_number_integer()
                          ? j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX
                          : false;
    if (!fits) Fault("\"" + key + "\" must be a whole number from -2147483648 to 2147483647");
    return static_cast<int32_t>(j.get<int64_t>());
  }
  std::vector<std::string> Texts(const json& j, const std::string& key) const {
    if (!j.is_array()) Fault("\"" + key + "\" must be a list of texts");
    std::vector<std::string> out;
    // The index goes into the key, so a number in second place is reported as "imgUrlList[1]" at
    // the end of the path. An empty list passes.
    for (size_t i = 0; i < j.size(); ++i)
      out.push_back(Text(j[i], key + "[" + std::to_string(i) + "]"));
    return out;
  }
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
      // A std::set is walked in sorted order, so the message lists the kinds alphabetically:
      // "fail", "none", "success".
      for (const auto& s : kinds) list += (list.empty() ? "\"" : ", \"") + s + "\"";
      Fault("\"" + key + "\" must be one of " + list + ", not \"" + k + "\"");
    }
    return k;
  }
  // An answer: its kind alone, or an object {"answer": kind, "code": n, "data": text}.
  void Answer(const json& j, const std::string& key, const std::set<std::string>& kinds,
              QuickGameProfile::Answer& out) const {
    // The short form "fail" changes only the kind and carries the code and text over from out. The
    // object form likewise leaves alone what it does not name: {"code": 7} keeps the default kind
    // and text.
    if (j.is_string()) {
      out = {OneOf(j, key, kinds), out.code, out.text};
      return;
    }
    Object(j, key);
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
  engine::Color Colour(const json& j, const std::string& key) const {
    std::string t = Text(j, key);
    // The digits are checked before sscanf runs, because %2x by itself would also take blanks, a
    // sign or a 0x prefix. "#FF8000" gives 255, 128 and 0, so red 1, green about 0.502 and blue 0;
    // alpha is always 1.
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
  engine::QuickGameNativeAdItem item;
  using Item = engine::QuickGameNativeAdItem;
  // The three tables pair a JSON key with the member it fills, grouped by the member's type. A new
  // setting of one of these types needs only a row here.
  static const std::pair<const char*, std::string Item::*> texts[] = {
      {"adId", &Item::adId},
      {"title", &Item::title},
      {"desc", &Item::desc},
      {"source", &Item::source},
      {"icon", &Item::icon},
      {"logoUrl", &Item::logoUrl},
      {"clickBtnTxt", &Item::clickBtnTxt}};
  static const std::pair<const char*, std::vector<std::string> Item::*> lists[] = {
      {"imgUrlList", &Item::imgUrlList},
      {"videoUrlList", &Item::videoUrlList},
      {"videoRatio", &Item::videoRatio}};
  static const std::pair<const char*, int32_t Item::*> numbers[] = {
      {"creativeType", &Item::creativeType}, {"interactionType", &Item::interactionType}};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    const std::string name = key + "." + k;
    bool known = false;
    // Looks the current key up in one table and, on a match, stores the checked value through the
    // member pointer. It is called for each table in turn, and a key found in none of them leaves
    // known false, which is a fault.
    auto read = [&](const auto& fields, auto reader) {
      for (auto& [field, member] : fields)
        if (k == field) {
          item.*member = reader(v, name);
          known = true;
        }
    };
    read(texts, [&](const json& x, const std::string& n) { return in.Text(x, n); });
    read(lists, [&](const json& x, const std::string& n) { return in.Texts(x, n); });
    read(numbers, [&](const json& x, const std::string& n) { return in.Int(x, n); });
    if (!known) in.Fault("unknown setting \"" + name + "\"");
  }
  return item;
}

QuickGameProfile::Picture ReadPicture(const Reader& in, const json& j, const std::string& where) {
  in.Object(j, where);
  QuickGameProfile::Picture pic;
  for (auto& [k, x] : j.items()) {
    const std::string name = where + "." + k;
    if (k == "width" || k == "height") {
      (k == "width" ? pic.width : pic.height) = in.Int(x, name);
    } else if (k == "colors") {
      if (!x.is_array() || x.size() != 2) in.Fault("\"" + name + "\" must be two colours");
      pic.from = in.Colour(x[0], name);
      pic.to = in.Colour(x[1], name);
    } else if (k == "bits") {
      // To get a drawn picture the setting is left out: zero, which the code below takes to mean
      // drawn, is refused here.
      pic.bits = in.Int(x, name);
      if (pic.bits != 1 && pic.bits != 8) in.Fault("\"" + name + "\" must be 1 or 8");
    } else if (k == "format") {
      pic.format = in.OneOf(x, name, {"png", "jpeg"});
    } else if (k == "fault") {
      pic.fault = in.OneOf(x, name, {"truncated", "wrong-type"});
    } else {
      in.Fault("unknown setting \"" + name + "\"");
    }
  }
  // The size limit depends on bits, and the keys may come in any order, so width and height can be
  // judged only after the whole object is read. A side left out is checked too, with the value
  // Picture starts it at.
  const int most = pic.bits ? QuickGameProfile::kMaxBlankSide : QuickGameProfile::kMaxDrawnSide;
  for (auto [k, n] : {std::pair{"width", pic.width}, {"height", pic.height}})
    if (n < 1 || n > most)
      in.Fault("\"" + where + "." + k + "\" must be 1 to " + std::to_string(most) +
               (pic.bits ? "" : " (a blank picture, with \"bits\", may be larger)"));
  // Blank pictures go through the PNG encoder whatever their format says, so a JPEG one cannot be
  // honoured.
  if (pic.bits && pic.format != "png") in.Fault("\"" + where + "\": a blank picture is a PNG");
  return pic;
}

}  // namespace

// The ad's icon and image list name the entries put in pictures further down, so a change of name
// has to be made in both places.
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

QuickGameProfile QuickGameProfile::Load(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = ReadProfileFile(file, error);
  if (!text) Fault(file.string(), error);
  return Parse(*text, file.string());
}

QuickGameProfile QuickGameProfile::Parse(const std::string& text, const std::string& source) {
  const Reader in(source);
  std::string error;
  const std::optional<json> parsed = engine::codec::ParseJson(text, error);
  if (!parsed) in.Fault(error);
  const json& j = *parsed;
  if (!j.is_object()) in.Fault("must be a JSON object {\"setting\": value, ...}");
  // Filled in locally and returned only at the end, so a fault halfway through never hands the
  // caller a partly read profile.
  QuickGameProfile p = Default();
  for (auto& [key, v] : j.items()) {
    if (key == "answerSeconds") {
      p.answerSeconds = in.Seconds(v, key);
    } else if (key == "login") {
      // This section feeds two members: the answer goes to p.login and the player's details to
      // p.player. It has to be an object, so the short form that Answer takes does not work here.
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
          // The list replaces the default ad instead of adding to it, and each ad starts from an
          // empty item, so no default title or icon shows through.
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
      // Naming this setting drops the default pictures, so {} leaves none at all.
      p.pictures.clear();
      for (auto& [name, w] : v.items()) {
        const std::string where = "pictures." + name;
        // The name becomes the path of the picture's address, and the server's route matches a
        // single segment: "icons/a.png" would never be found, and a ? or # would end the path
        // early.
        if (name.empty() || name.find_first_of("/\\?#") != std::string::npos)
          in.Fault("\"" + where + "\": a picture name is one path segment");
        p.pictures[name] = ReadPicture(in, w, where);
      }
    } else if (key == "ads") {
      p.ads = in.OneOf(v, key, {"show", "log"});
    } else if (key == "comment" || key.rfind('_', 0) == 0) {
      // free text for whoever edits the file
    } else {
      // A misspelt setting stops the load instead of being passed over. Notes are accepted only at
      // this top level; a "comment" inside "login", say, is an unknown setting.
      in.Fault("unknown setting \"" + key + "\"");
    }
  }
  return p;
}

}  // namespace sim
