#pragma once
// The phone's host application, as a desktop stand-in: it has every method the game calls and
// answers as a real host would, driven by a profile (a JSON file) that says which methods exist
// and what the answers are. Every call it receives is logged as one line.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/HostBridge.h"
#include "sim/HostClock.h"

namespace sim {

struct HostProfile {
  std::set<std::string> methods;  // the methods the host has
  std::string setEmail = "10086";
  std::string setMorGame = "1";
  std::string setMoreGame = "1";
  std::string setPolicy = "1";
  bool videoRewards = true;
  double videoSeconds = 1.0;  // real seconds of the engine clock until the reward
  std::map<std::string, bool> purchases{
      {"charSelect", true}, {"capSelect", true}, {"knifSelect", true}, {"otherSelect", true}};
  std::string shopObject = "ShopManager";
  std::string realName = "none";  // none, notRealName, notAdult
  std::string realNameObject = "Anti_addiction";
  std::vector<std::pair<std::string, std::string>> serviceEmail{
      {"EmailWork1", "客服邮箱："},
      {"EmailWork2", "lanerunner.service"},
      {"EmailWork3", ""},
      {"AppNameWork", "三道跑酷"},
      {"AppChannelWork", "桌面"}};
  std::string playerId = "desktop-player-1";
  std::optional<std::string> emailCode = "desktop-auth-code";
  bool cleanPackageAnswers = true;
  std::string ads = "show";  // "show": visible in the window; "log": in the log only

  // Every method the game may call on a host.
  static const std::vector<std::string>& AllMethods();
  // A cooperative host: what a profile's missing settings mean. The game starts with the
  // shipped profile file of the data folder, which spells the same answers out.
  static HostProfile Default();
  // Reads a profile file; throws std::runtime_error naming the file and the fault.
  static HostProfile Load(const std::filesystem::path& file);
  static HostProfile Parse(const std::string& json, const std::string& source);
};

class DesktopHost : public engine::HostActivity {
 public:
  explicit DesktopHost(HostProfile profile = HostProfile::Default());

  bool HasMethod(std::string_view method) const override;
  void Invoke(std::string_view method, const std::vector<std::string>& args) override;

  void SetProfile(HostProfile profile);
  const HostProfile& profile() const { return profile_; }

  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  // Calls received since the previous TakeCalls(): at least the last kKeptCalls of them, so that
  // a long session nobody reads them in keeps no more than that.
  static constexpr size_t kKeptCalls = 4096;
  std::vector<Call> TakeCalls();
  // One log-style line for a call: method("a", "b").
  static std::string Describe(const Call& call);

  // Delivers answers whose time has come; the app runs it once a frame.
  void Tick(double realSeconds);

  // In a window the host shows its ads (when its profile says "show"): the rewarded video's
  // answer then comes when the video has played to its end, and a skipped video grants
  // nothing.
  void ShowAdsInWindow(bool on) { showAds_ = on; }

 private:
  void Answer(std::string object, std::string method, std::string text, double delay = 0);

  HostProfile profile_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  struct Pending {
    double due;  // < 0: at the next tick
    engine::HostMessage message;
  };
  std::vector<Pending> pending_;
  double now_ = 0;
  bool showAds_ = false;
};

using DesktopHostClock = HostClock<DesktopHost>;

}  // namespace sim
