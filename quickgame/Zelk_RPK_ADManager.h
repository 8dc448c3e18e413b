#pragma once
// The quick-game build's one persistent manager between the game and the quick-game runtime.
// At start-up it initialises the runtime and creates the banner, native and rewarded ads, fills
// the privacy policy with the publisher's name and mailbox, runs the privacy-consent gate with
// its welcome splash and recolours its own panels. It logs the player in and out, shows tips,
// shows native ads in its own panel with their downloaded pictures, and pays a reward only for
// a video watched to the end. Every step goes to the diagnostic log (print).
//
// The first manager stays for the whole process; one placed in a later scene removes itself.
// Shared state is static, as the rest of the game reads it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/host/QuickGame.h"
#include "engine/render/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/SavedKeys.h"
#include "quickgame/RPK_AdLog.h"
#include "quickgame/companyList.h"

class Zelk_RPK_ADManager : public engine::Behaviour {
 public:
  Zelk_RPK_ADManager();
  Zelk_RPK_ADManager(const Zelk_RPK_ADManager&) = default;

  // ---- configuration (scene values) ----
  std::string AppID = "105712683";
  companyList CompanyName = companyList::公司名称;
  std::vector<std::string> EmailList;  // row i: the mailbox of companyList row i
  std::string BannerID, NativeID, RewardID;
  bool LandScapeBanner = false;
  bool UseSimpleStylePanel = true;
  int32_t OutlineSize = 5;
  engine::Color TextWithOutline{1, 1, 1, 1};
  engine::Color Panel{0, 0, 1, 1};
  engine::Color DarkColor{0, 0, 1, 1};
  engine::Color LightColor{0, 0, 1, 1};
  std::vector<engine::Ref<engine::GameObject>> WhiteList, DarkList, LightList;
  std::shared_ptr<engine::Sprite> WelSprite;
  // A downloaded picture with a longer side is refused at its header, as a failed fetch (the
  // renderer's own limit applies too when it is lower): its texture would take side² x 4 bytes.
  int MaxPictureSide = 4096;

  // ---- scene references ----
  engine::Ref<engine::GameObject> Wel;
  engine::Ref<engine::GameObject> PrivacyPanel;
  engine::Ref<engine::GameObject> ConfirmAndRejectButton;
  engine::Ref<engine::GameObject> ConfirmButton;
  engine::Ref<engine::Toggle> ReadingFinishToggle;
  engine::Ref<engine::Text> PrivacyText;
  std::optional<std::string> PrivacyTextAsset;  // the policy template
  engine::Ref<engine::GameObject> TipPanel;
  engine::Ref<engine::Text> TipText;
  engine::Ref<engine::GameObject> NativeADPanel;
  engine::Ref<engine::Text> NativeADTitle;
  engine::Ref<engine::Text> NativeButtonText;
  engine::Ref<engine::Image> NativeADIcon;
  engine::Ref<engine::Image> NativeADImage;
  std::string NativeADId;  // the native ad on show

  // ---- constants ----
  static constexpr const char* Test_Banner_ID = "testw6vs28auh3";
  static constexpr const char* Test_Native_ID = "testu7m3hc4gvm";
  static constexpr const char* Test_Reward_ID = "testx9dtjwj8hp";
  static constexpr const PlainKey& Key_ConfirmPrivacy = saved::Key_ConfirmPrivacy;

  // ---- process-wide state ----
  static inline engine::Ref<Zelk_RPK_ADManager> instance;
  static inline bool IsLogined = false;
  static inline std::shared_ptr<engine::QuickGame::NativeAd> NativeAD;
  static inline std::optional<engine::QuickGameNativeAdResult> NativeADResult;
  static inline bool NeedDisPlayNativeAD = false;
  static inline bool NativeImageWorkeIsPrepared = false;
  static inline bool RewardADIsInited = false;
  static inline bool RewardADIsLoaded = false;
  static inline bool RewardADNeedDisPlay = false;
  static inline std::function<void()> _rewardCallback;

  static bool inited() { return bool(instance); }
  // Read straight from the plain settings store: 1 given, 0 (or nothing) not.
  static bool UserConfirmPrivacy();
  static void UserConfirmPrivacy(bool value);

  // ---- start-up, privacy, login (quick-game start-up) ----
  void Awake() override;  // the creation step
  void Start() override;
  void OnDestroy() override;
  void CompanyStartWork();
  void PrivacyStartWork();
  engine::Routine WelWork();
  void RPK_PanelColorStartWork();
  void InitAD();
  void OnPrivacy_Confirm();
  void OnPrivacy_Reject();
  void OnPrivacy_ConfirmWork();
  void OnPrivacy_Close();
  // Runs the continuation once the player is logged in (at once when already logged in).
  static void RPK_Login(std::function<void()> value);
  static void RPK_LogOut();
  static void VespExit();
  // Asks the runtime to end the game, as reject and log-out do, with their three log lines.
  static void ExitApplication();
  static void ShowTipe(const std::string& info);

  static void print(const std::string& info);
  static void print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus);
  static void print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus,
                    const std::string& AdverID);
  static void print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus,
                    int32_t AdErrorCode, const std::string& AdErrorData);

  // ---- ads ----
  void InitBannerAd();
  void InitNativeAd();
  static void InitRewardAd();
  engine::Routine BannerCarousel(int _delay);

  static void ShowNative(const std::string& InstanceName);
  static void ShowTestNative();
  static void ShowTestTable();
  static void ShowADOnPlay();
  static void ShowADOnAnyWhere();
  static void ShowADOnStart();
  static void ShowADOnSetting();
  static void ShowADOnFinish();
  static void ShowADOnPause();
  static void ShowADOnBack();

  using SpriteList = std::vector<std::shared_ptr<engine::Sprite>>;
  void DisplayNativeAD(const engine::QuickGameNativeAdResult& res);
  void NativeImageWorke(const engine::QuickGameNativeAdResult& res);
  // Fetches the pictures one after another; FollowStep gets them in URL order, an empty entry
  // for each that failed.
  engine::Routine DisplayADImage(std::vector<std::string> urlList,
                                 std::function<void(const SpriteList&)> FollowStep);
  void OnNativeClosed();
  void OnNativeADClicked();
  void OnNativeDownloadButton();

  // Pays `value` once a video is watched to the end; a reward still pending is dropped.
  static void ShowVideo(std::function<void()> value);
  static void ShowReward();
  static void LoadReward();
  static void DisplayReward();

  // Host messages of the runtime's rewarded ad.
  void RPK_RewardAD_Create_Success(const std::string& res);
  void RPK_RewardAD_Create_Fail(const std::string& res);
  void RPK_RewardAD_Create_Complate(const std::string& res);
  void RPK_RewardAD_OnLoad();
  void RPK_RewardAD_OnDisplayError(const std::string& res);
  void RPK_RewardAD_OnClose(const std::string& res);

  // The runtime's entry points as this build declares them.
  static void RTCreateBannerAd(const std::string& adUnitId, const std::string& objectName);
  static void RTCreateBannerAdLandScape(const std::string& adUnitId, const std::string& objectName);
  static void RTOnBannerLoad();
  static void RTCreateRewardAd(const std::string& adUnitId, const std::string& objectName);
  static void RTOnRewardLoad();
  static void RTOnRewardDisplay();
  static void RTOnNativeShow(const std::string& adId);
  static void RTOnNativeClick(const std::string& adId);
  static void RTOnNativeDownload(const std::string& adId);
  static void RTEnterTheGame(const std::string& adId);
  static void RTExitTheGame(const std::string& adId);

  LANERUNNER_OPERATIONS(Zelk_RPK_ADManager, CompanyStartWork, PrivacyStartWork, WelWork,
                        RPK_PanelColorStartWork, InitAD, OnPrivacy_Confirm, OnPrivacy_Reject,
                        OnPrivacy_ConfirmWork, OnPrivacy_Close, RPK_LogOut, VespExit, InitBannerAd,
                        InitNativeAd, InitRewardAd, ShowTestNative, ShowTestTable, ShowADOnPlay,
                        ShowADOnAnyWhere, ShowADOnStart, ShowADOnSetting, ShowADOnFinish,
                        ShowADOnPause, ShowADOnBack, OnNativeClosed, OnNativeADClicked,
                        OnNativeDownloadButton, ShowReward, LoadReward, DisplayReward,
                        RPK_RewardAD_Create_Success, RPK_RewardAD_Create_Fail,
                        RPK_RewardAD_Create_Complate, RPK_RewardAD_OnLoad,
                        RPK_RewardAD_OnDisplayError, RPK_RewardAD_OnClose)

 private:
  // A new scene closes the native ad of the one before, or forgets its show that waits.
  void OnSceneLoaded();
  // Which loaded native ad the panel shows and whose pictures it holds or fetches, by the
  // number of its load: one fetch and one report of its show per ad.
  static inline uint64_t nativeLoads_ = 0;
  static inline uint64_t nativeResultLoad_ = 0;
  static inline uint64_t nativePicturesLoad_ = 0;
  static inline uint64_t nativeShownLoad_ = 0;
  static inline bool nativeCreateFailed_ = false;
  // A video is on show: a request meanwhile only changes the reward it pays.
  static inline bool rewardShowing_ = false;
  engine::EventToken sceneLoaded_;
  // False, with a log line naming the reference, when a scene reference is not set.
  bool Has(bool set, const char* reference) const;
};
