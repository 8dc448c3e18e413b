// The manager's creation and start: the diagnostic log's form, the ads it creates, the one
// manager per process, the company text, the privacy gate with its splash, the panel colours.
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using qgtest::QuickGameTest;
using M = Zelk_RPK_ADManager;
using T = RPK_AdType;
using E = RPK_AdEvent;
using S = RPK_AdStatus;

// Checks what the manager does from waking until its panels are up: it initialises the runtime,
// creates its ads, fills in the company text, asks for consent under a timed splash and recolours
// its panels. Scene values are set in the function handed to Start or Restart, which runs on the
// built scene before the manager wakes. Tables of cases that need a new manager go through
// Restart, which clears the static state and starts the scene again. Results are read from the
// log, the panels' active flags and the runtime's recorded calls; reading those calls empties the
// list, so the order of reads matters.
TEST(DiagnosticLog, EachOverloadWritesOneEntryWithTheHeaderAndTheChineseNames) {
  engine::ScopedLogCapture log;
  M::print("广告管理器未初始化");
  M::print(T::登录, E::展示, S::成功);
  M::print(T::原生广告, E::创建, S::触发, "testu7m3hc4gvm");
  M::print(T::激励广告, E::展示, S::失败, -3, "没有视频");
  M::print(T::横幅广告, E::跳转, S::完成);
  // The header itself holds a line break and the typed entries add more, yet each print makes one
  // element of Lines().
  const std::string h = " \nvesp_rpk : 游戏脚本 : ";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             h + "广告管理器未初始化",
                             h + "\n登录 : 展示 : 成功",
                             h + "\n原生广告 : 创建 : 触发\n广告 ID 或接口名称: testu7m3hc4gvm",
                             h + "\n激励广告 : 展示 : 失败\n错误码 : -3\n错误信息 : 没有视频",
                             h + "\n横幅广告 : 跳转 : 完成",
                         }));
}

TEST_F(QuickGameTest, CreationInitialisesTheRuntimeAndCreatesTheThreeAdsWithTheirUnits) {
  struct Case {
    const char* name;
    std::string banner, native, reward;
    bool landscape;
    std::vector<std::string> calls;
  } cases[] = {
      {"empty ids: the ad service's test units",
       "",
       "",
       "",
       false,
       {"init()", "RTCreateBannerAd(\"testw6vs28auh3\", \"Zelk_RPK_ADManager\")",
        "createNativeAd(\"testu7m3hc4gvm\")",
        "RTCreateRewardAd(\"testx9dtjwj8hp\", \"Zelk_RPK_ADManager\")"}},
      {"the build's own units, banner in landscape",
       "b-1",
       "n-2",
       "r-3",
       true,
       {"init()", "RTCreateBannerAdLandScape(\"b-1\", \"Zelk_RPK_ADManager\")",
        "createNativeAd(\"n-2\")", "RTCreateRewardAd(\"r-3\", \"Zelk_RPK_ADManager\")"}},
  };
  for (auto& c : cases) {
    Restart([&](M& m, qgtest::Shell&) {
      m.BannerID = c.banner;
      m.NativeID = c.native;
      m.RewardID = c.reward;
      m.LandScapeBanner = c.landscape;
    });
    std::vector<std::string> calls = Calls();
    // Guards the resize below, which would pad a shorter list with empty strings instead of
    // cutting it.
    ASSERT_GE(calls.size(), 4u) << c.name;
    calls.resize(4);  // the native ad's creation is answered in the next frame
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_FALSE(Mgr().NativeADPanel->activeSelf()) << c.name;
    EXPECT_FALSE(Mgr().TipPanel->activeSelf()) << c.name;
    EXPECT_EQ(M::instance.get(), &Mgr()) << c.name;
    Frames(2);
    // An empty id must be replaced by the test unit for the load as well as for the creation.
    EXPECT_TRUE(
        Logged("nativeAd.load(\"" + (c.native.empty() ? "testu7m3hc4gvm" : c.native) + "\")"))
        << c.name << ": a created native ad preloads";
  }
}

TEST_F(QuickGameTest, AManagerInALaterSceneRemovesItselfBeforeCreatingAnyAd) {
  Start();
  // Kept as a pointer because loading the next scene overwrites shell, after which Mgr() would
  // refer to the second manager.
  M* first = &Mgr();
  Frames(3);
  Calls();
  RegisterScene("later", 1);
  engine::SceneManager::LoadScene("later");
  // The load takes effect at the end of this step, and the new scene starts in the next one.
  engine.Step();
  engine.Step();
  EXPECT_EQ(M::instance.get(), first);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy()) << "the first survives the load";
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no runtime call from the second";
  int managers = 0;
  for (engine::GameObject* go : engine.AllSceneObjects())
    if (go->GetComponent<M>()) ++managers;
  EXPECT_EQ(managers, 1);
}

TEST_F(QuickGameTest, TheCompanyRowFillsThePolicyAndRowZeroLeavesTheTemplateAsWritten) {
  std::array<CompanyTable::Row, CompanyTable::kRows> table;
  // Row zero is skipped and stays blank, as it stands for no company chosen; row 7 becomes 公司7
  // with 1007.
  for (int i = 1; i < CompanyTable::kRows; ++i)
    table[size_t(i)] = {"公司" + std::to_string(i), std::to_string(1000 + i)};
  CompanyTable::Set(table);
  struct Case {
    int row;
    std::string logLine, policy;
  } cases[] = {
      {0, "公司名称：公司名称公司邮箱：公司邮箱",
       "本游戏由公司名称运营。公司名称承诺保护您的隐私，联系：公司邮箱。"},
      {7, "公司名称：公司7公司邮箱：1007",
       "本游戏由公司7运营。公司7承诺保护您的隐私，联系：1007。"},
  };
  for (auto& c : cases) {
    // The row is chosen before waking because the policy is filled in during start-up. Row 7
    // replaces both places where the name stands and the one for the mail, while row zero leaves
    // the placeholders in the policy and in the log line.
    Restart([&](M& m, qgtest::Shell&) { m.CompanyName = companyList{c.row}; });
    EXPECT_TRUE(LoggedEntry(c.logLine)) << c.row;
    EXPECT_EQ(Mgr().PrivacyText->text(), c.policy) << c.row;
  }
  // The table is static and outlives this test's engine, so it is emptied again for the tests that
  // follow.
  CompanyTable::Set({});
}

TEST_F(QuickGameTest, WithoutConsentThePanelAsksForItOverTheFiveSecondSplash) {
  Start();
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf());
  EXPECT_TRUE(Mgr().ReadingFinishToggle->gameObject()->activeSelf());
  EXPECT_FALSE(Mgr().ReadingFinishToggle->isOn());
  EXPECT_TRUE(Mgr().ConfirmAndRejectButton->activeSelf());
  EXPECT_FALSE(Mgr().ConfirmButton->activeSelf());
  EXPECT_TRUE(Mgr().Wel->activeSelf());
  // Real seconds: a frozen game still sees the splash go.
  engine::Time::SetTimeScale(0);
  // At 60 frames a second this is 290 frames, about 4.8 seconds; the 12 further frames below bring
  // it to 302, just past five.
  engine.RunFrames(60 * 5 - 10);
  EXPECT_TRUE(Mgr().Wel->activeSelf());
  engine.RunFrames(12);
  EXPECT_FALSE(Mgr().Wel->activeSelf());
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf()) << "the panel waits for an answer";
}

TEST_F(QuickGameTest, WithConsentSavedThePanelStaysHiddenButTheSplashStillShows) {
  // Saved before the scene starts, since start-up is when the manager picks the form of the panel.
  // The store is in memory and new for each test, so the consent does not leak into others.
  engine::PlayerPrefs::SetInt("Key_ConfirmPrivacy", 1);
  Start();
  EXPECT_FALSE(Mgr().PrivacyPanel->activeSelf());
  // activeSelf reads an object's own flag, so the button can be on while its parent panel is
  // hidden.
  EXPECT_TRUE(Mgr().ConfirmButton->activeSelf()) << "a reopened panel offers only its confirm";
  EXPECT_FALSE(Mgr().ConfirmAndRejectButton->activeSelf());
  EXPECT_TRUE(Mgr().Wel->activeSelf());
  engine.RunFrames(60 * 5 + 2);
  EXPECT_FALSE(Mgr().Wel->activeSelf());
}

TEST_F(QuickGameTest, AgreeCountsOnlyWithTheCheckBoxTicked) {
  Start();
  Mgr().OnPrivacy_Confirm();
  EXPECT_TRUE(Mgr().TipPanel->activeSelf());
  EXPECT_EQ(Mgr().TipText->text(), "请完整阅读隐私政策");
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf());
  // Checks for the key itself, not for a zero, since an agreement without the tick must write
  // nothing at all.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Key_ConfirmPrivacy"));
  EXPECT_FALSE(M::UserConfirmPrivacy());

  Mgr().ReadingFinishToggle->SetIsOn(true);
  // The same call now saves the consent and turns the panel into its reopened form: the check box
  // and the button pair go, and the single confirm button comes.
  Mgr().OnPrivacy_Confirm();
  EXPECT_FALSE(Mgr().PrivacyPanel->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Key_ConfirmPrivacy"), 1);
  EXPECT_FALSE(Mgr().ConfirmAndRejectButton->activeSelf());
  EXPECT_TRUE(Mgr().ConfirmButton->activeSelf());
  EXPECT_FALSE(Mgr().ReadingFinishToggle->gameObject()->activeSelf());
}

TEST_F(QuickGameTest, RejectAsksToLeaveAndLeavesConsentUnsaved) {
  struct Case {
    const char* exit;
    std::vector<std::string> lines;
    bool quits;
  } cases[] = {
      // The fail first: the engine's quit, once asked for, stays asked for.
      {"fail", {"on ExitApplication: fail", "on ExitApplication: complete"}, false},
      {"success", {"on ExitApplication: success", "on ExitApplication: complete"}, true},
  };
  for (auto& c : cases) {
    Profile([&](sim::QuickGameProfile& p) { p.exit.kind = c.exit; });
    Restart();
    // Restart ends by starting the scene, which records the creation calls again; dropping them
    // makes the exit request the first call in the list.
    Calls();
    log.sink().Clear();
    Mgr().OnPrivacy_Reject();
    Frames(1);
    std::vector<std::string> lines;
    // Start-up and the ads write to the same log, so the lines are picked by their prefix, in the
    // order they came.
    for (const std::string& l : log.Lines())
      if (l.rfind("on ExitApplication", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, c.lines) << c.exit;
    EXPECT_EQ(engine.quitRequested(), c.quits) << c.exit;
    EXPECT_FALSE(M::UserConfirmPrivacy()) << c.exit;
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.front(), "exitApplication(\"\")") << c.exit;
    // A successful exit tears the runtime down: it answers nothing more.
    EXPECT_EQ(engine::QuickGame::initialised(), !c.quits) << c.exit;
  }
  log.sink().Clear();
  // The last case was the successful exit, so the runtime is no longer initialised here: the login
  // is answered with the reminder and no call gets through.
  M::RPK_Login([] {});
  EXPECT_TRUE(Logged("please call init()"));
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

// Recolouring the manager's own panels: which parts take which colour.
class PanelColours : public QuickGameTest {
 protected:
  // The four colours differ from each other, from white and from the splash's own colour, so each
  // check below tells which rule painted an object.
  const engine::Color text{0.9f, 0.9f, 0.1f, 1}, panel{0.1f, 0.2f, 0.6f, 0.9f},
      dark{0.3f, 0.3f, 0.3f, 1}, light{1, 0.5f, 0, 1};
  std::shared_ptr<engine::Sprite> picture =
      engine::Sprite::Create(engine::Texture2D::Solid("wel", {1, 0, 0, 1}));
  void StartWith(bool simple) {
    Start([&](M& m, qgtest::Shell& s) {
      m.UseSimpleStylePanel = simple;
      m.TextWithOutline = text;
      m.Panel = panel;
      m.DarkColor = dark;
      m.LightColor = light;
      m.OutlineSize = 3;
      m.WelSprite = picture;
      m.WhiteList = {s.privacyBox->gameObject()};
      // ConfirmButton stands in the dark and the light list to show which one wins, and the null
      // entry shows that an empty slot does not stop the recolouring.
      m.DarkList = {m.ConfirmButton, m.TipText->gameObject(), nullptr};
      m.LightList = {m.ConfirmButton};
    });
  }
};

TEST_F(PanelColours, SimpleStyleRecoloursTheWholeHierarchyWithTheListsAfterwards) {
  StartWith(true);
  EXPECT_TRUE(LoggedEntry("使用极简风格面板，开始按照设定颜色修改。"));
  // Without saved consent ConfirmButton is inactive, and the caption hangs below it, so the search
  // for texts has to include inactive objects.
  EXPECT_EQ(shell.caption->color(), text) << "a text on an inactive object too";
  EXPECT_EQ(shell.outline->effectColor(), text);
  // OutlineSize 3 is used for both axes, giving (3, 3).
  EXPECT_EQ(shell.outline->effectDistance(), engine::Vector2(3, 3));
  EXPECT_EQ(Mgr().TipPanel->GetComponent<engine::Image>()->color(), panel);
  EXPECT_EQ(Mgr().PrivacyText->color(), text);
  EXPECT_EQ(shell.privacyBox->color(), engine::Color::White()) << "white-listed";
  // The text colour would apply to this text as to the others; the dark list is applied after it
  // and wins.
  EXPECT_EQ(Mgr().TipText->color(), dark);
  EXPECT_EQ(Mgr().ConfirmButton->GetComponent<engine::Image>()->color(), light)
      << "the light list comes last";
  EXPECT_EQ(shell.wel->sprite(), picture);
  // The splash had a colour of its own in the scene. It turns white together with the new picture
  // and does not take the panel colour.
  EXPECT_EQ(shell.wel->color(), engine::Color::White());
  // The two images that hold the native ad's pictures are left out of the panel colour, without
  // being on the white list.
  EXPECT_EQ(Mgr().NativeADIcon->color(), engine::Color::White());
  EXPECT_EQ(Mgr().NativeADImage->color(), engine::Color::White());
}

TEST_F(PanelColours, CustomPanelsOnlySaySo) {
  StartWith(false);
  EXPECT_TRUE(LoggedEntry("使用自定义面板，RPK广告管理器将不会修改面板颜色。"));
  EXPECT_FALSE(LoggedEntry("使用极简风格面板，开始按照设定颜色修改。"));
  EXPECT_NE(shell.caption->color(), text);
  // This is the outline's own starting offset; applying OutlineSize would have made it (3, 3).
  EXPECT_EQ(shell.outline->effectDistance(), engine::Vector2(1, -1));
  EXPECT_EQ(Mgr().TipPanel->GetComponent<engine::Image>()->color(), engine::Color::White());
  EXPECT_EQ(shell.wel->sprite(), nullptr) << "the splash keeps its own picture";
  EXPECT_EQ(shell.wel->color(), (engine::Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST_F(QuickGameTest, AMissingReferenceStopsOnlyTheStepThatNeedsIt) {
  Start([](M& m, qgtest::Shell&) {
    m.PrivacyText = nullptr;
    m.TipPanel = nullptr;
  });
  EXPECT_TRUE(Logged("PrivacyText is not set"));
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf()) << "the privacy gate still runs";
  // The call is static and reaches the scene through the current manager; with no tip panel it
  // logs the lack and returns.
  M::ShowTipe("x");
  EXPECT_TRUE(Logged("the tip panel is not set"));
}

}  // namespace

namespace {

TEST_F(QuickGameTest, ABuildWithoutTheRuntimeStartsAndOnlyTheReportingEntryPointsSaySo) {
  // Must come before Start, because the manager calls init while it starts; the fixture's
  // constructor had already installed a runtime.
  engine::QuickGame::SetRuntime(nullptr);
  Start();
  EXPECT_TRUE(Logged("init not support"));
  EXPECT_TRUE(Logged("createNativeAd not support"));
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf()) << "the start-up goes on";
  struct Case {
    const char* name;
    std::function<void()> call;
    bool says;
  } cases[] = {
      {"RTCreateBannerAd", [] { M::RTCreateBannerAd("b", "o"); }, false},
      {"RTCreateBannerAdLandScape", [] { M::RTCreateBannerAdLandScape("b", "o"); }, false},
      {"RTOnBannerLoad", [] { M::RTOnBannerLoad(); }, false},
      {"RTCreateRewardAd", [] { M::RTCreateRewardAd("r", "o"); }, false},
      {"RTOnRewardLoad", [] { M::RTOnRewardLoad(); }, false},
      {"RTOnRewardDisplay", [] { M::RTOnRewardDisplay(); }, false},
      {"RTOnNativeShow", [] { M::RTOnNativeShow("a"); }, true},
      {"RTOnNativeClick", [] { M::RTOnNativeClick("a"); }, true},
      {"RTOnNativeDownload", [] { M::RTOnNativeDownload("a"); }, true},
      {"RTEnterTheGame", [] { M::RTEnterTheGame("a"); }, true},
      {"RTExitTheGame", [] { M::RTExitTheGame("a"); }, true},
  };
  for (auto& c : cases) {
    log.sink().Clear();
    c.call();
    // The banner and reward calls stay silent, while the native-ad and game calls log their own
    // name, as in "RTOnNativeShow not support". Comparing the whole log also catches any extra
    // line.
    EXPECT_EQ(log.Lines(), c.says ? std::vector<std::string>{std::string(c.name) + " not support"}
                                  : std::vector<std::string>{})
        << c.name;
  }
  log.sink().Clear();
  bool ran = false;
  M::RPK_Login([&] { ran = true; });
  // Gives a late answer the chance to arrive: the login must neither run its callback nor set
  // IsLogined, and it must log just the one line.
  Frames(10);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"gameLogin not support"});
  EXPECT_FALSE(ran);
  EXPECT_FALSE(M::IsLogined);
}

}  // namespace

namespace {

TEST_F(QuickGameTest, ARotatingBannerWaitsFiveRealSecondsThenLoadsAtItsPace) {
  Start();
  Frames(2);
  // Drops the calls made at start-up, so the loop below sees just what the carousel asks for.
  Calls();
  Mgr().StartRoutine(Mgr().BannerCarousel(2), "BannerCarousel");
  // The entry is there before a frame has passed, so the routine runs up to its first wait as soon
  // as it is started.
  EXPECT_TRUE(LoggedEntry("\n横幅广告 : 加载 : 触发"));
  engine::Time::SetTimeScale(0);  // real seconds: a paused game's banner still turns
  std::vector<int64_t> loads;
  // These 600 frames are ten seconds. The first wait is five seconds whatever the argument, then
  // the 2 passed in sets the pace: loads at 5, 7 and 9, with the next at 11 falling outside.
  for (int frame = 1; frame <= 60 * 10; ++frame) {
    engine.Step();
    // Reading the calls in each frame empties the list, so a load is counted once and under the
    // frame that made it.
    for (const std::string& c : Calls())
      if (c == "RTOnBannerLoad()") loads.push_back(frame);
  }
  ASSERT_EQ(loads.size(), 3u) << "at 5, 7 and 9 seconds";
  // Five seconds are 300 frames and two seconds are 120; a wait ends on a frame boundary, hence
  // the tolerance of two frames.
  EXPECT_NEAR(double(loads[0]), 300, 2);
  EXPECT_NEAR(double(loads[1] - loads[0]), 120, 2);
  EXPECT_NEAR(double(loads[2] - loads[1]), 120, 2);
}

}  // namespace
