// The manager's ad flows: banner, native ad with its pictures, rewarded video with the reward
// decision, and the runtime's entry points.
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "quickgame/RewardCallBack.h"
#include "quickgame/Zelk_RPK_ADManager.h"

namespace {

using T = RPK_AdType;
using E = RPK_AdEvent;
using S = RPK_AdStatus;

// An entry point of the runtime. A build without the runtime says so for the entry points that
// report to it, and passes over the others.
void Entry(const char* name, const std::vector<std::string>& args, bool reportsWhenMissing) {
  // Call stands first in the condition so that it runs for each entry point; the flag only decides
  // whether a failed call is logged.
  if (!engine::QuickGame::Call(name, args) && reportsWhenMissing)
    engine::Log::Info(std::string(name) + " not support");
}

}  // namespace

// ---- entry points ----

void Zelk_RPK_ADManager::RTCreateBannerAd(const std::string& adUnitId,
                                          const std::string& objectName) {
  Entry("RTCreateBannerAd", {adUnitId, objectName}, false);
}
void Zelk_RPK_ADManager::RTCreateBannerAdLandScape(const std::string& adUnitId,
                                                   const std::string& objectName) {
  Entry("RTCreateBannerAdLandScape", {adUnitId, objectName}, false);
}
void Zelk_RPK_ADManager::RTOnBannerLoad() { Entry("RTOnBannerLoad", {}, false); }
void Zelk_RPK_ADManager::RTCreateRewardAd(const std::string& adUnitId,
                                          const std::string& objectName) {
  Entry("RTCreateRewardAd", {adUnitId, objectName}, false);
}
void Zelk_RPK_ADManager::RTOnRewardLoad() { Entry("RTOnRewardLoad", {}, false); }
void Zelk_RPK_ADManager::RTOnRewardDisplay() { Entry("RTOnRewardDisplay", {}, false); }
void Zelk_RPK_ADManager::RTOnNativeShow(const std::string& adId) {
  Entry("RTOnNativeShow", {adId}, true);
}
void Zelk_RPK_ADManager::RTOnNativeClick(const std::string& adId) {
  Entry("RTOnNativeClick", {adId}, true);
}
void Zelk_RPK_ADManager::RTOnNativeDownload(const std::string& adId) {
  Entry("RTOnNativeDownload", {adId}, true);
}
void Zelk_RPK_ADManager::RTEnterTheGame(const std::string& adId) {
  Entry("RTEnterTheGame", {adId}, true);
}
void Zelk_RPK_ADManager::RTExitTheGame(const std::string& adId) {
  Entry("RTExitTheGame", {adId}, true);
}

// ---- banner ----

void Zelk_RPK_ADManager::InitBannerAd() {
  print(T::横幅广告, E::创建, S::触发);
  const std::string id = BannerID.empty() ? Test_Banner_ID : BannerID;
  if (LandScapeBanner)
    RTCreateBannerAdLandScape(id, gameObject()->name());
  else
    RTCreateBannerAd(id, gameObject()->name());
}

engine::Routine Zelk_RPK_ADManager::BannerCarousel(int _delay) {
  print(T::横幅广告, E::加载, S::触发);
  // After the first five seconds a banner is requested every `_delay` seconds of real time: with
  // 30, at about 5, 35 and 65 seconds. The loop has no exit of its own and runs as long as the
  // routine does.
  co_await engine::WaitForSecondsRealtime(5);
  for (;;) {
    RTOnBannerLoad();
    co_await engine::WaitForSecondsRealtime(_delay);
  }
}

// ---- native ad ----

void Zelk_RPK_ADManager::InitNativeAd() {
  const std::string id = NativeID.empty() ? Test_Native_ID : NativeID;
  print(T::原生广告, E::创建, S::触发, id);
  // Cleared before the creation call, because the failure answer sets it again.
  nativeCreateFailed_ = false;
  NativeAD = engine::QuickGame::CreateNativeAd(
      id,
      [](const engine::QuickGameNativeAdStatus&) {
        print(T::原生广告, E::创建, S::成功);
        if (NativeAD) NativeAD->Load();
      },
      [](const engine::QuickGameNativeAdStatus& status) {
        print(T::原生广告, E::创建, S::失败, status.code, status.data);
        // The object stands for nothing: the next show creates it again.
        nativeCreateFailed_ = true;
      },
      [] { print(T::原生广告, E::创建, S::完成); });
  // Without an object there is nothing to attach handlers to; ShowNative sees the null pointer and
  // creates again.
  if (!NativeAD) return;
  NativeAD->OnLoad([](const engine::QuickGameNativeAdResult& res) {
    print(T::原生广告, E::加载, S::成功);
    // An answer without an ad has nothing to show: it is not kept, and a show that waits goes
    // on waiting for the next load.
    if (res.adList.empty()) {
      print("原生广告没有可展示的内容，跳过。");
      return;
    }
    NativeADResult = res;
    // Numbers start at 1, so 0 can stand for no ad. Closing an ad zeroes the other counters but
    // not nativeLoads_: after ad 3 is closed the next one is 4, and a late fetch for ad 3 can
    // never match it.
    nativeResultLoad_ = ++nativeLoads_;
    Zelk_RPK_ADManager* m = instance.get();
    if (!m) return;
    // The pictures are fetched even when no show is waiting, so that a later show can find them
    // ready.
    m->NativeImageWorke(res);
    if (NeedDisPlayNativeAD) m->DisplayNativeAD(res);
  });
  NativeAD->OnError([](const engine::QuickGameNativeAdError& error) {
    print(T::原生广告, E::加载, S::失败, error.errCode, error.errMsg);
  });
}

void Zelk_RPK_ADManager::ShowNative(const std::string& InstanceName) {
  print(T::原生广告, E::展示, S::触发, InstanceName);
  Zelk_RPK_ADManager* m = instance.get();
  if (!m) {
    print("广告管理器未初始化");
    return;
  }
  if (!NativeAD || nativeCreateFailed_) m->InitNativeAd();
  // An ad already loaded is shown at once. Otherwise the request is remembered in
  // NeedDisPlayNativeAD, and the load handler shows the ad when it arrives.
  if (NativeADResult) {
    m->DisplayNativeAD(*NativeADResult);
    return;
  }
  NeedDisPlayNativeAD = true;
  if (NativeAD) NativeAD->Load();
}

void Zelk_RPK_ADManager::ShowTestNative() { ShowNative("ShowTestNative"); }
void Zelk_RPK_ADManager::ShowTestTable() { ShowNative("ShowTestChaPing"); }
void Zelk_RPK_ADManager::ShowADOnPlay() { ShowNative("ShowADOnPlay"); }
void Zelk_RPK_ADManager::ShowADOnAnyWhere() { ShowNative("ShowADOnAnyWhere"); }
void Zelk_RPK_ADManager::ShowADOnStart() { ShowNative("ShowADOnStart"); }
void Zelk_RPK_ADManager::ShowADOnSetting() { ShowNative("ShowADOnSetting"); }
void Zelk_RPK_ADManager::ShowADOnFinish() { ShowNative("ShowADOnFinish"); }
void Zelk_RPK_ADManager::ShowADOnPause() { ShowNative("ShowADOnPause"); }
void Zelk_RPK_ADManager::ShowADOnBack() { ShowNative("ShowADOnBack"); }

void Zelk_RPK_ADManager::DisplayNativeAD(const engine::QuickGameNativeAdResult& res) {
  // The runtime hears of each ad on show once, however often it is asked for meanwhile.
  if (nativeShownLoad_ == nativeResultLoad_ && NativeADPanel && NativeADPanel->activeSelf()) {
    print("原生广告正在展示，不再重复展示。");
    return;
  }
  print(T::原生广告, E::展示, S::成功);
  if (res.adList.empty()) return;
  const engine::QuickGameNativeAdItem& item = res.adList.front();
  // Kept for the click and download handlers, which report this id to the runtime.
  NativeADId = item.adId;
  if (Has(bool(NativeADTitle), "NativeADTitle")) NativeADTitle->SetText(item.title);
  if (Has(bool(NativeButtonText), "NativeButtonText")) NativeButtonText->SetText(item.clickBtnTxt);
  RTOnNativeShow(NativeADId);
  if (Has(bool(NativeADPanel), "NativeADPanel")) NativeADPanel->SetActive(true);
  nativeShownLoad_ = nativeResultLoad_;
  // Ready pictures use up the flag. Otherwise NativeImageWorke is asked, which returns at once if
  // the fetch for this load has already begun.
  if (NativeImageWorkeIsPrepared)
    NativeImageWorkeIsPrepared = false;
  else
    NativeImageWorke(res);
  print(T::原生广告, E::展示, S::完成);
}

void Zelk_RPK_ADManager::NativeImageWorke(const engine::QuickGameNativeAdResult& res) {
  if (res.adList.empty()) return;
  // Each ad's pictures are fetched and decoded once: the load's fetch serves its display.
  if (nativePicturesLoad_ == nativeResultLoad_) return;
  // The number is stored before the routine starts, so a second call for the same load stops at
  // the check above. The local copy tells the callback which ad its pictures belong to.
  const uint64_t load = nativePicturesLoad_ = nativeResultLoad_;
  const engine::QuickGameNativeAdItem& item = res.adList.front();
  // An ad without a large picture asks for an empty URL, which fails like any lost picture.
  std::vector<std::string> urls{item.icon,
                                item.imgUrlList.empty() ? std::string() : item.imgUrlList.front()};
  StartRoutine(DisplayADImage(std::move(urls),
                              [this, load](const SpriteList& pictures) {
                                // A later ad's (or none, once closed) goes in the panel instead.
                                if (nativePicturesLoad_ != load) return;
                                // Entry 0 is the icon and entry 1 the large picture, in the order
                                // of `urls`. Both entries exist even after a failed fetch, which
                                // leaves a null sprite.
                                if (NativeADIcon) NativeADIcon->SetSprite(pictures[0]);
                                if (NativeADImage) {
                                  NativeADImage->SetSprite(pictures[1]);
                                  // Closing an ad disables this image, so it has to be enabled
                                  // again for the next one.
                                  NativeADImage->SetEnabled(true);
                                }
                                print("原生广告图片素材就绪");
                                NativeImageWorkeIsPrepared = true;
                              }),
               "DisplayADImage");
}

// Both parameters are taken by value because the routine outlives the call that starts it;
// references to the caller's objects would dangle after the first wait.
engine::Routine Zelk_RPK_ADManager::DisplayADImage(
    std::vector<std::string> urlList, std::function<void(const SpriteList&)> FollowStep) {
  SpriteList pictures;
  pictures.reserve(urlList.size());
  for (const std::string& url : urlList) {
    // With the default limit of 4096 the largest accepted picture takes 4096 x 4096 x 4 bytes,
    // which is 64 MiB.
    std::shared_ptr<engine::WebRequest> request =
        engine::WebRequest::GetTexture(url, {.maxPictureSide = MaxPictureSide});
    co_await engine::WaitForRequest(request);
    if (!request->succeeded()) {
      print("网络图片：" + url + "\n获取失败");
      engine::Log::Warning(url + ": " + request->error());
      // The empty entry keeps the positions aligned: if only the icon fails, the list is {null,
      // large picture}.
      pictures.push_back(nullptr);
    } else {
      pictures.push_back(engine::Sprite::Create(request->texture(), {0.5f, 0.5f}));
    }
  }
  if (FollowStep) FollowStep(pictures);
}

// Dropping the result makes the next show wait for a fresh ad, and zeroing nativePicturesLoad_
// makes a fetch still running discard its pictures.
void Zelk_RPK_ADManager::OnNativeClosed() {
  NativeADResult.reset();
  nativeResultLoad_ = nativePicturesLoad_ = nativeShownLoad_ = 0;
  if (NativeADIcon) NativeADIcon->SetSprite(nullptr);
  if (NativeADPanel) NativeADPanel->SetActive(false);
  if (NativeADImage) NativeADImage->SetEnabled(false);
  // Cleared before the load below, so the next ad is fetched in advance but does not open the
  // panel by itself.
  NeedDisPlayNativeAD = false;
  if (NativeAD) NativeAD->Load();
}

void Zelk_RPK_ADManager::OnSceneLoaded() {
  // An open panel gets the full close, including the load of the next ad. Otherwise only the
  // waiting request is cancelled, and an ad already loaded stays available to the new scene.
  if (NativeADPanel && NativeADPanel->activeSelf())
    OnNativeClosed();
  else
    NeedDisPlayNativeAD = false;
}

void Zelk_RPK_ADManager::OnNativeADClicked() {
  print("点击了原生广告，此时应当跳转");
  RTOnNativeClick(NativeADId);
}

void Zelk_RPK_ADManager::OnNativeDownloadButton() {
  print("点击了下载按钮，此时应当下载");
  RTOnNativeDownload(NativeADId);
}

// ---- rewarded video ----

void Zelk_RPK_ADManager::InitRewardAd() {
  Zelk_RPK_ADManager* m = instance.get();
  if (!m) return;
  // The object's name is handed over with the ad id so that the runtime's RPK_RewardAD_ messages
  // can find this manager.
  RTCreateRewardAd(m->RewardID.empty() ? Test_Reward_ID : m->RewardID, m->gameObject()->name());
}

void Zelk_RPK_ADManager::LoadReward() {
  print(T::激励广告, E::加载, S::触发);
  RTOnRewardLoad();
}

void Zelk_RPK_ADManager::DisplayReward() {
  print(T::激励广告, E::展示, S::触发);
  // Set before the runtime is called, since a display error clears it; set afterwards, it could
  // stay on with no video showing.
  rewardShowing_ = true;
  RTOnRewardDisplay();
}

void Zelk_RPK_ADManager::ShowVideo(std::function<void()> value) {
  // The latest reward replaces the one before. ShowReward called directly leaves whatever is
  // stored here unchanged.
  _rewardCallback = std::move(value);
  ShowReward();
}

void Zelk_RPK_ADManager::ShowReward() {
  print("RPK脚本这边调用激励广告");
  if (!inited()) {
    print("广告管理器未初始化");
    return;
  }
  // Creation counts only once the runtime confirmed it.
  if (!RewardADIsInited) InitRewardAd();
  // One load and one display serve every request until the video closes; the reward is the
  // latest one asked for.
  if (rewardShowing_) {
    print("激励广告正在播放，关闭后发放本次的奖励。");
  } else if (RewardADIsLoaded) {
    print("有现成的激励广告可以直接播放，播放激励广告。");
    DisplayReward();
  } else if (RewardADNeedDisPlay) {
    print("激励广告正在加载，加载完成后播放。");
  } else {
    print("没有现成可以直接播放的激励广告，加载激励广告。");
    // Set before the load so that its answer finds the request. Until then a second request ends
    // in the waiting branch above; once the video plays, a third one only changes the reward.
    RewardADNeedDisPlay = true;
    LoadReward();
  }
}

void Zelk_RPK_ADManager::RPK_RewardAD_Create_Success(const std::string&) {
  print("激励广告创建收到了回调，随便打印点什么。");
  // From here on ShowReward no longer asks for the ad to be created.
  RewardADIsInited = true;
  print(T::激励广告, E::创建, S::成功);
}

void Zelk_RPK_ADManager::RPK_RewardAD_Create_Fail(const std::string& res) {
  auto answer = engine::DecodeQuickGameAnswer<RewardCallBack>(res, "RPK_RewardAD_Create_Fail");
  // RewardADIsInited stays false, so the next ShowReward tries the creation again. An answer
  // without a code is logged with the default -1.
  print(T::激励广告, E::创建, S::失败, answer.code, answer.data);
}

void Zelk_RPK_ADManager::RPK_RewardAD_Create_Complate(const std::string&) {
  print(T::激励广告, E::创建, S::完成);
}

void Zelk_RPK_ADManager::RPK_RewardAD_OnLoad() {
  print("使用了没有参数的回调");
  print(T::激励广告, E::加载, S::成功);
  // A preload that nobody waits for stops here, and the flag lets the next ShowReward play it
  // without delay.
  RewardADIsLoaded = true;
  if (RewardADNeedDisPlay && !rewardShowing_) DisplayReward();
}

void Zelk_RPK_ADManager::RPK_RewardAD_OnDisplayError(const std::string& res) {
  auto answer = engine::DecodeQuickGameAnswer<RewardCallBack>(res, "RPK_RewardAD_OnDisplayError");
  print(T::激励广告, E::展示, S::失败, answer.code, answer.data);
  // Forgotten: a later load (the login's preload, say) must not play a video nobody asked for.
  RewardADNeedDisPlay = false;
  // Lets the next request start a display again instead of being taken as a change of reward for a
  // running video.
  rewardShowing_ = false;
}

void Zelk_RPK_ADManager::RPK_RewardAD_OnClose(const std::string& res) {
  auto answer = engine::DecodeQuickGameAnswer<RewardOnCloseCallBack>(res, "RPK_RewardAD_OnClose");
  print(T::激励广告, E::展示, S::完成);
  rewardShowing_ = false;
  // isEnded defaults to false, so an answer that lacks the key pays nothing.
  if (answer.isEnded) {
    print("用户观看完整视频，准备发放奖励。");
    // The tip never claims a reward that nobody asked for.
    if (engine::RunPending(_rewardCallback)) ShowTipe("奖励已发放!");
  } else {
    print("用户未观看完整视频，不发放奖励。");
    ShowTipe("观看完整视频才可获得奖励哦!");
  }
  print("激励广告被关闭后预加载下一个激励广告。");
  // The closed video is used up, so a request from now on has to wait for the load below. With
  // RewardADNeedDisPlay cleared as well, that load is only a preload and does not start playing on
  // its own.
  RewardADIsLoaded = false;
  RewardADNeedDisPlay = false;
  LoadReward();
}
