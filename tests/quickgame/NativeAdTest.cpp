// The native ad: shown in the manager's own panel with the pictures the game downloads from the
// runtime's picture server (a real loopback HTTP server), closed, and loaded again.
#include <atomic>

#include "engine/image/PictureCodec.h"
#include "tests/engine/net/HttpPeer.h"
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using qgtest::QuickGameTest;
using M = Zelk_RPK_ADManager;

engine::QuickGameNativeAdItem Ad(const std::string& id, const std::string& title,
                                 const std::string& icon, std::vector<std::string> images) {
  engine::QuickGameNativeAdItem ad;
  ad.adId = id;
  ad.title = title;
  ad.icon = icon;
  ad.imgUrlList = std::move(images);
  // The button text carries the id, so the panel tests can tell whose button is on show.
  ad.clickBtnTxt = "下载 " + id;
  return ad;
}

// Starts with a runtime that has two ads to give, handed out in order, one for each successful
// load. A test that calls Profile() again changes only the fields it names and keeps the rest.
class NativeAd : public QuickGameTest {
 protected:
  NativeAd() {
    Profile([](sim::QuickGameProfile& p) {
      p.nativeAds = {Ad("ad-1", "第一条", "icon.png", {"poster.png"}),
                     Ad("ad-2", "第二条", "icon.png", {"poster.png"})};
      p.pictures = {{"icon.png", {64, 64}}, {"poster.png", {300, 150}}};
    });
  }
  // Looks in the captured log, so it turns false again once the log is cleared. The entry is
  // written after failed downloads too: it means that fetching is over, not that there are
  // pictures.
  bool PicturesReady() { return LoggedEntry("原生广告图片素材就绪"); }
  static std::pair<int, int> Size(const engine::Image* image) {
    // A slot without a sprite gives 0 x 0, so comparing sizes also tells whether there is a
    // picture at all.
    const auto& s = image->sprite();
    return s ? std::pair{s->texture->width(), s->texture->height()} : std::pair{0, 0};
  }
};

TEST_F(NativeAd, AShowWhileAnAdIsLoadedOpensThePanelAtOnceWithThePicturesFetchedAfterLoading) {
  Start();
  // No show has been asked for yet: Start() alone loads the first ad and fetches its pictures.
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  EXPECT_EQ(Size(Mgr().NativeADIcon.get()), (std::pair{64, 64}));
  EXPECT_EQ(Size(Mgr().NativeADImage.get()), (std::pair{300, 150}));
  EXPECT_TRUE(Mgr().NativeADImage->enabled());
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf()) << "loading alone shows nothing";
  Calls();
  log.sink().Clear();

  M::ShowADOnPause();
  EXPECT_TRUE(Mgr().NativeADPanel->activeSelf());
  EXPECT_EQ(Mgr().NativeADTitle->text(), "第一条");
  EXPECT_EQ(Mgr().NativeButtonText->text(), "下载 ad-1");
  EXPECT_EQ(Mgr().NativeADId, "ad-1");
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnNativeShow(\"ad-1\")"});
  EXPECT_TRUE(LoggedEntry("\n原生广告 : 展示 : 触发\n广告 ID 或接口名称: ShowADOnPause"));
  EXPECT_TRUE(LoggedEntry("\n原生广告 : 展示 : 完成"));
  EXPECT_FALSE(M::NativeImageWorkeIsPrepared);
  // The pictures were fetched after the load, so a running fetch here would be a second one for
  // the same ad.
  for (const std::string& r : Mgr().RunningRoutines())
    EXPECT_NE(r, "DisplayADImage") << "no second fetch";
}

TEST_F(NativeAd, AShowWhileLoadingWaitsForTheLoadAndThePicturesFollow) {
  Start();
  // Without a wait after Start() the show meets a load still under way, which is the case wanted
  // here.
  ASSERT_FALSE(M::NativeADResult) << "the preload is still on its way";
  M::ShowADOnSetting();
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf());
  EXPECT_TRUE(M::NeedDisPlayNativeAD);
  // The preload brings ad-1 and the show's own load ad-2. Both have arrived by the time the panel
  // is seen open, hence the second title.
  ASSERT_TRUE(Until([&] { return Mgr().NativeADPanel->activeSelf(); }));
  // The show asked for a load of its own beside the preload; while it waits, each ad that
  // arrives is shown, the later over the earlier.
  EXPECT_EQ(Mgr().NativeADTitle->text(), "第二条");
  EXPECT_EQ(Mgr().NativeADIcon->sprite(), nullptr) << "the pictures are still on their way";
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  EXPECT_EQ(Size(Mgr().NativeADIcon.get()), (std::pair{64, 64}));
  EXPECT_EQ(Size(Mgr().NativeADImage.get()), (std::pair{300, 150}));
}

TEST_F(NativeAd, AClosedAdIsNeverShownAgainTheNextShowWaitsForAFreshOne) {
  Profile([](sim::QuickGameProfile& p) {
    // A third ad is needed because this test uses up three: ad-1 on show, ad-2 from the preload
    // after the close, and ad-3 for the next show.
    p.nativeAds.push_back(Ad("ad-3", "第三条", "icon.png", {"poster.png"}));
  });
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  M::ShowADOnPause();
  ASSERT_EQ(Mgr().NativeADTitle->text(), "第一条");
  Calls();
  // Closing hides the panel, empties the picture slots, forgets the ad and at once asks for
  // another. The checks below follow all four.
  Mgr().OnNativeClosed();
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf());
  EXPECT_EQ(Mgr().NativeADIcon->sprite(), nullptr);
  EXPECT_FALSE(Mgr().NativeADImage->enabled());
  EXPECT_FALSE(M::NativeADResult);
  EXPECT_EQ(Calls(), std::vector<std::string>{"nativeAd.load(\"testu7m3hc4gvm\")"}) << "preload";
  M::ShowADOnBack();
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf()) << "not the closed one";
  ASSERT_TRUE(Until([&] { return Mgr().NativeADPanel->activeSelf(); }));
  // The preload after the close brought ad-2, the show's own load ad-3; the later one shows.
  EXPECT_EQ(Mgr().NativeADTitle->text(), "第三条");
  EXPECT_EQ(Mgr().NativeADId, "ad-3");
}

TEST_F(NativeAd, APictureThatCannotBeFetchedLeavesItsSlotEmptyAndTheFlowGoesOn) {
  // A port that refuses connections gives a failure before any HTTP answer, in contrast to the
  // icon, which gets a 404 from the running picture server.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(nettest::RefusedPort()) + "/poster.png";
  Profile([&](sim::QuickGameProfile& p) {
    p.nativeAds = {Ad("ad-1", "第一条", "missing.png", {refused})};
  });
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  const std::string missing = runtime->PictureUrl("missing.png");
  EXPECT_TRUE(LoggedEntry("网络图片：" + missing + "\n获取失败")) << "a 404";
  EXPECT_TRUE(LoggedEntry("网络图片：" + refused + "\n获取失败")) << "a refused connection";
  EXPECT_EQ(Mgr().NativeADIcon->sprite(), nullptr);
  EXPECT_EQ(Mgr().NativeADImage->sprite(), nullptr);
  EXPECT_TRUE(Mgr().NativeADImage->enabled()) << "enabled all the same";
  // Both pictures are missing, and still the ad counts as loaded and can be shown.
  M::ShowTestNative();
  EXPECT_TRUE(Mgr().NativeADPanel->activeSelf());
  EXPECT_EQ(Mgr().NativeADTitle->text(), "第一条");
}

TEST_F(NativeAd, AnAdWithoutALargePictureShowsItsIconAndAFailedSlot) {
  Profile([](sim::QuickGameProfile& p) { p.nativeAds = {Ad("ad-1", "只有图标", "icon.png", {})}; });
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  EXPECT_EQ(Size(Mgr().NativeADIcon.get()), (std::pair{64, 64}));
  EXPECT_EQ(Mgr().NativeADImage->sprite(), nullptr);
  // With no large picture in the list the address is empty, so nothing stands between the colon
  // and the line break.
  EXPECT_TRUE(LoggedEntry("网络图片：\n获取失败"));
}

TEST_F(NativeAd, AFailedCreationOnlyLogsTheRuntimesCodeAndText) {
  Profile([](sim::QuickGameProfile& p) { p.nativeCreate = {"fail", 40003, "广告位不存在"}; });
  Start();
  M::ShowADOnStart();
  // Some frames for the answer to arrive. Waiting with Until() would not do, since the panel is
  // expected to stay closed.
  Frames(5);
  EXPECT_TRUE(LoggedEntry("\n原生广告 : 创建 : 失败\n错误码 : 40003\n错误信息 : 广告位不存在"));
  EXPECT_TRUE(LoggedEntry("\n原生广告 : 创建 : 完成"));
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf());
  EXPECT_TRUE(M::NeedDisPlayNativeAD) << "the show stays pending";
}

TEST_F(NativeAd, ALoadWithoutAnAdOnlyLogsAndAPendingShowWaitsForALaterLoad) {
  struct Case {
    const char* name;
    sim::QuickGameProfile::Answer load;
    std::string entry;
  } cases[] = {
      {"load fails",
       {"error", 1004, "无广告返回"},
       "\n原生广告 : 加载 : 失败\n错误码 : 1004\n错误信息 : 无广告返回"},
      {"load brings no ad", {"empty"}, "原生广告没有可展示的内容，跳过。"},
  };
  for (auto& c : cases) {
    // Set before Restart(), so the preload at the start already gets this answer.
    Profile([&](sim::QuickGameProfile& p) { p.nativeLoad = c.load; });
    Restart();
    M::ShowADOnStart();
    Frames(5);
    EXPECT_TRUE(LoggedEntry(c.entry)) << c.name;
    EXPECT_FALSE(Mgr().NativeADPanel->activeSelf()) << c.name;
    EXPECT_FALSE(M::NativeADResult) << c.name;
    EXPECT_TRUE(M::NeedDisPlayNativeAD) << c.name;
    // The platform has ads again: the show that waited is served by the next load.
    Profile([](sim::QuickGameProfile& p) { p.nativeLoad.kind = "success"; });
    M::ShowADOnStart();
    ASSERT_TRUE(Until([&] { return Mgr().NativeADPanel->activeSelf(); })) << c.name;
    // Still the first ad: the loads that failed or came back empty took none from the list.
    EXPECT_EQ(Mgr().NativeADTitle->text(), "第一条") << c.name;
  }
}

TEST_F(NativeAd, ThePanelsAdAreaAndDownloadButtonReportTheAdOnShow) {
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  M::ShowADOnFinish();
  ASSERT_TRUE(Until([&] { return Mgr().NativeADPanel->activeSelf(); }));
  Calls();
  // Called directly in place of clicks on the panel. Both reports must name the ad on show.
  Mgr().OnNativeADClicked();
  Mgr().OnNativeDownloadButton();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"RTOnNativeClick(\"ad-1\")",
                                               "RTOnNativeDownload(\"ad-1\")"}));
  EXPECT_TRUE(LoggedEntry("点击了原生广告，此时应当跳转"));
  EXPECT_TRUE(LoggedEntry("点击了下载按钮，此时应当下载"));
}

TEST_F(NativeAd, AnAdOnShowIsReportedOnceHoweverOftenItIsAskedFor) {
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  Calls();
  // The first call opens the panel and reports the ad. The other two find it open and must neither
  // report nor fetch again.
  for (int i = 0; i < 3; ++i) M::ShowADOnSetting();
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnNativeShow(\"ad-1\")"});
  EXPECT_EQ(Mgr().NativeADIcon->sprite() != nullptr, true) << "its pictures stay";
  for (const std::string& r : Mgr().RunningRoutines()) EXPECT_NE(r, "DisplayADImage");
  // Closed, the next ad is reported once again.
  Mgr().OnNativeClosed();
  // Waits for the preload that the close started. The next show then has ad-2 at hand and is
  // reported within the call.
  ASSERT_TRUE(Until([&] { return bool(M::NativeADResult); }));
  Calls();
  M::ShowADOnSetting();
  M::ShowADOnSetting();
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnNativeShow(\"ad-2\")"});
}

TEST_F(NativeAd, EachLoadedAdsPicturesAreFetchedOnceAlsoWhenTheShowWaitedForIt) {
  // Counted by the server's handler on its own thread and read by the test, hence atomic. It and
  // the picture are declared before the server that uses them, so they are destroyed after it.
  std::atomic<int> gets{0};
  const std::string png = *engine::EncodePng(*sim::PictureServer::Draw("p", {64, 64}));
  nettest::HttpPeer peer([&](nettest::HttpPeer&, httplib::Server& s) {
    // Any path gets the same picture, so icon and poster both count and neither fails.
    s.Get(R"(/(.+))", [&](const httplib::Request&, httplib::Response& res) {
      ++gets;
      res.set_content(png, "image/png");
    });
  });
  Profile([&](sim::QuickGameProfile& p) {
    p.nativeAds = {Ad("ad-1", "第一条", peer.Url("/icon.png"), {peer.Url("/poster.png")})};
  });
  Start();
  M::ShowADOnSetting();  // waits for a load
  // An open panel and a ready entry are not enough: with two loads a second fetch may still be
  // running, and counting then would come out short. So no DisplayADImage routine may be left
  // either.
  ASSERT_TRUE(Until([&] {
    if (!Mgr().NativeADPanel->activeSelf() || !PicturesReady()) return false;
    for (const std::string& r : Mgr().RunningRoutines())
      if (r == "DisplayADImage") return false;
    return true;
  }));
  size_t loads = 0;
  for (const std::string& line : log.Lines()) loads += line == Entry("\n原生广告 : 加载 : 成功");
  ASSERT_GE(loads, 1u);
  // The number of loads depends on how preload and show meet, so the expected count is taken from
  // the log: two loads, for example, mean four requests.
  EXPECT_EQ(gets.load(), static_cast<int>(2 * loads)) << "an icon and a poster for each load";
}

TEST_F(NativeAd, ASceneChangeClosesTheAdOnShowAndForgetsAShowThatWaits) {
  // A second scene to change to. The manager has to live on through the change, as the test goes
  // on using it.
  engine::SceneManager::Register("next", 1, [] { engine::GameObject::Create("Ground"); });
  Start();
  ASSERT_TRUE(Until([&] { return PicturesReady(); }));
  M::ShowADOnSetting();
  ASSERT_TRUE(Mgr().NativeADPanel->activeSelf());
  Calls();
  engine::SceneManager::LoadScene("next");
  Frames(1);  // loaded at its end
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf());
  EXPECT_FALSE(M::NativeADResult) << "closed as by its close button";
  EXPECT_EQ(Calls(), std::vector<std::string>{"nativeAd.load(\"testu7m3hc4gvm\")"}) << "preload";
  // A show that waits for its load when the scene changes is not made over the next one.
  ASSERT_TRUE(Until([&] { return bool(M::NativeADResult); }));
  Mgr().OnNativeClosed();
  M::ShowADOnSetting();
  ASSERT_TRUE(M::NeedDisPlayNativeAD);
  engine::SceneManager::LoadScene("next");
  Frames(10);
  // The load did arrive, so the closed panel below comes from the forgotten show and not from a
  // lack of ads.
  EXPECT_TRUE(M::NativeADResult) << "the ad has loaded";
  EXPECT_FALSE(Mgr().NativeADPanel->activeSelf());
}

TEST_F(NativeAd, AFailedCreationIsTriedAgainAtTheNextShow) {
  Profile([](sim::QuickGameProfile& p) { p.nativeCreate = {"fail", 40003, "广告位不存在"}; });
  Start();
  Frames(2);
  // Changed only after the first creation has failed, so the show has to create the ad object
  // itself.
  Profile([](sim::QuickGameProfile& p) { p.nativeCreate = {"success"}; });
  Calls();
  M::ShowADOnStart();
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  // Only the first call is pinned: creating has to come before anything else, and the load that
  // follows is judged by the panel opening.
  EXPECT_EQ(calls.front(), "createNativeAd(\"testu7m3hc4gvm\")");
  ASSERT_TRUE(Until([&] { return Mgr().NativeADPanel->activeSelf(); }));
  EXPECT_EQ(Mgr().NativeADTitle->text(), "第一条");
}

TEST_F(NativeAd, APictureTooLargeCutShortOrMislabelledFailsLikeALostOneAndTheAdStillShows) {
  // A depth of one bit keeps even a huge picture small to send, while its width and height still
  // have to be turned down.
  auto blank = [](int side, int bits) {
    sim::QuickGameProfile::Picture p{side, side};
    p.bits = bits;
    return p;
  };
  // The format says how the picture is really encoded, and the wrong-type fault announces the
  // other one. The reason names the announced type: PNG bytes sent as JPEG are "not a readable
  // JPEG".
  auto broken = [](const char* fault, const char* format) {
    sim::QuickGameProfile::Picture p{64, 64};
    p.fault = fault;
    p.format = format;
    return p;
  };
  struct Case {
    const char* name;
    sim::QuickGameProfile::Picture picture;
    // The longest side the manager accepts. With 200, a picture of 300 x 150 fails by its width
    // alone.
    int maxSide;
    const char* reason;
  } cases[] = {
      // 522 kB of one-bit rows: it crashed the old decoder.
      {"65,535 a side", blank(65535, 1), 4096, "65535 x 65535 pixels, larger than the 4096"},
      {"over the scene's own limit", {300, 150}, 200, "300 x 150 pixels, larger than the 200"},
      {"cut short", broken("truncated", "png"), 4096, "not a readable PNG"},
      {"a PNG that says JPEG", broken("wrong-type", "png"), 4096, "not a readable JPEG"},
      {"a JPEG that says PNG", broken("wrong-type", "jpeg"), 4096, "not a readable PNG"},
  };
  for (auto& c : cases) {
    Profile([&](sim::QuickGameProfile& p) {
      p.nativeAds = {Ad("ad-1", c.name, "bad.png", {"poster.png"})};
      p.pictures = {{"bad.png", c.picture}, {"poster.png", {100, 50}}};
    });
    // Each case gets a fresh manager with its own limit, so no picture or log entry of the case
    // before can satisfy the checks.
    Restart([&](Zelk_RPK_ADManager& m, qgtest::Shell&) { m.MaxPictureSide = c.maxSide; });
    ASSERT_TRUE(Until([&] { return PicturesReady(); })) << c.name;
    const std::string url = runtime->PictureUrl("bad.png");
    EXPECT_TRUE(LoggedEntry("网络图片：" + url + "\n获取失败")) << c.name;
    // The reason is looked for in the whole log and not as one of the manager's entries, which
    // only say that the picture failed.
    EXPECT_TRUE(Logged(url + ": ")) << c.name;
    EXPECT_TRUE(Logged(c.reason)) << c.name;
    EXPECT_EQ(Mgr().NativeADIcon->sprite(), nullptr) << c.name;
    // The poster is within even the limit of 200, so the bad icon must not spoil the picture
    // fetched beside it.
    EXPECT_EQ(Size(Mgr().NativeADImage.get()), (std::pair{100, 50})) << c.name;
    M::ShowTestNative();
    EXPECT_TRUE(Mgr().NativeADPanel->activeSelf()) << c.name;
    EXPECT_EQ(Mgr().NativeADTitle->text(), c.name);
  }
}

TEST_F(QuickGameTest, AShowBeforeAnyManagerOnlySaysTheManagerIsNotReady) {
  // Start() is not called, so there is no manager. Two of the show functions stand for the rest,
  // called through pointers to static members.
  for (auto show : {&M::ShowADOnPlay, &M::ShowADOnAnyWhere}) {
    log.sink().Clear();
    show();
    EXPECT_TRUE(LoggedEntry("广告管理器未初始化"));
    EXPECT_EQ(Calls(), std::vector<std::string>{});
  }
}

}  // namespace
