/*
 * Checks the QuickGame bridge and the reading of its JSON answers into records. Calls go from the
 * static QuickGame functions to whichever runtime has been set, and the runtime's texts come back
 * to the caller's callbacks as decoded records. A recording runtime notes the calls that get
 * through, and a log capture holds what is written about those that do not. The tests cover three
 * states: no runtime, a runtime that is not initialised (before Init or after Teardown), and an
 * initialised one. The last two tests call the decoder directly and need no runtime.
 */
#include "engine/host/QuickGame.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::QuickGame;

// A runtime that notes what reaches it and answers at once with the texts it is given.
class Recording : public engine::QuickGameRuntime {
 public:
  // Compared as a whole list, so a missing, extra or misplaced call fails the test.
  std::vector<std::string> calls;
  // Replaced case by case in the test of malformed answers.
  std::string loginAnswer = R"({"playerId":"p-1","displayName":"玩家","playerLevel":3})";

  void Init() override { calls.push_back("init"); }
  void GameLogin(int32_t, const std::string& appId, Answer success, Answer,
                 Done complete) override {
    calls.push_back("gameLogin " + appId);
    // Callers pass {} for callbacks they do not want, so each is tested before it is called. It
    // runs inside the call, which lets tests check the result straight afterwards without stepping
    // an engine.
    if (success) success(loginAnswer);
    if (complete) complete();
  }
  void ExitApplication(Done, Done fail, Done, const std::optional<std::string>&) override {
    calls.push_back("exitApplication");
    // Reports failure every time, so that the fail path of the bridge is exercised as well as the
    // success path.
    if (fail) fail();
  }
  void Teardown() override { calls.push_back("teardown"); }
  std::shared_ptr<NativeAd> CreateNativeAd(const std::string& id, Answer created, Answer,
                                           Done) override {
    calls.push_back("createNativeAd " + id);
    if (created) created(R"({"code":0})");
    // No ad object is made: the test that gets this far looks only at the recorded call and the
    // created answer.
    return nullptr;
  }
  // Knows a single entry point, so that any other name stands for one the runtime lacks.
  bool HasEntryPoint(std::string_view name) const override { return name == "RTOnBannerLoad"; }
  void CallEntryPoint(std::string_view name, const std::vector<std::string>&) override {
    calls.push_back(std::string(name));
  }
};

class QuickGameBridge : public ::testing::Test {
 protected:
  // The runtime is set through a static call and would outlast the test, so it is taken away for
  // the next one.
  ~QuickGameBridge() override { QuickGame::SetRuntime(nullptr); }
  // Every operation once, with continuations that note they ran.
  void CallEverything() {
    QuickGame::GameLogin(1, "app", [&](auto&) { answers.push_back("login"); }, {}, {});
    QuickGame::ExitApplication({}, [&] { answers.push_back("exit fail"); }, {});
    QuickGame::CreateNativeAd("n", [&](auto&) { answers.push_back("created"); }, {}, {});
    // Teardown comes last because nothing reaches the runtime after it. An initialised bridge is
    // therefore no longer initialised when this function returns.
    QuickGame::Teardown();
  }
  engine::ScopedLogCapture log;
  std::vector<std::string> answers;
};

TEST_F(QuickGameBridge, WithoutARuntimeEveryOperationSaysItIsNotSupported) {
  QuickGame::Init();
  CallEverything();
  auto ad = QuickGame::CreateNativeAd("n", {}, {}, {});
  ASSERT_NE(ad, nullptr) << "an object that says so itself";
  ad->OnLoad({});
  ad->Load();
  EXPECT_FALSE(QuickGame::Call("RTOnBannerLoad"));
  // Eight lines: one for Init, four from CallEverything, one for the second ad and two from that
  // ad's own methods. The entry point call adds none; its false result is the only sign.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"init not support", "gameLogin not support",
                                      "exitApplication not support", "createNativeAd not support",
                                      "teardown not support", "createNativeAd not support",
                                      "nativeAd.onLoad not support", "nativeAd.load not support"}));
  // Without a runtime no callback runs, not even the one for failure.
  EXPECT_TRUE(answers.empty());
}

TEST_F(QuickGameBridge, BeforeInitAndAfterTeardownCallsOnlyAskForInit) {
  auto runtime = std::make_shared<Recording>();
  QuickGame::SetRuntime(runtime);
  CallEverything();
  // One line for each of the four operations in CallEverything, Teardown included.
  EXPECT_EQ(log.Lines(), std::vector<std::string>(4, "please call init()"));
  EXPECT_TRUE(runtime->calls.empty());

  QuickGame::Init();
  QuickGame::Init();
  CallEverything();
  EXPECT_EQ(runtime->calls, (std::vector<std::string>{"init", "gameLogin app", "exitApplication",
                                                      "createNativeAd n", "teardown"}))
      << "init once";
  // Three answers for four operations, as Teardown takes no callback.
  EXPECT_EQ(answers, (std::vector<std::string>{"login", "exit fail", "created"}));
  EXPECT_FALSE(QuickGame::initialised());
  runtime->calls.clear();
  log.sink().Clear();
  CallEverything();
  // Entry points too reach a runtime only while it is initialised.
  EXPECT_TRUE(QuickGame::Call("RTOnBannerLoad")) << "the runtime has it";
  EXPECT_FALSE(QuickGame::Call("RTOnRewardLoad")) << "one the runtime lacks";
  EXPECT_TRUE(runtime->calls.empty()) << "torn down";
  // Four lines from CallEverything and one from the two entry point calls.
  EXPECT_EQ(log.Lines(), std::vector<std::string>(5, "please call init()"));
  // A runtime that was torn down can be initialised again without being set anew.
  QuickGame::Init();
  EXPECT_TRUE(QuickGame::Call("RTOnBannerLoad"));
  EXPECT_EQ(runtime->calls, (std::vector<std::string>{"init", "RTOnBannerLoad"}));
}

TEST_F(QuickGameBridge, AnswersAreReadIntoRecordsAndAMalformedOneIsLoggedAndReadAsDefaults) {
  struct Case {
    const char* name;
    std::string json;
    std::string playerId;
    int32_t level;
    // The text expected in brackets in the log line. A fault anywhere discards the whole record:
    // with playerLevel "three", the valid playerId "p-1" is dropped too. Columns count from 1, so
    // for 1e400 column 37 is the number's last digit: 32 characters come before it and it has
    // five.
    std::string fault;  // empty: read
  } cases[] = {
      {"all keys", R"({"playerId":"p-1","playerLevel":3,"_callbackType":0})", "p-1", 3, ""},
      {"missing keys keep their defaults", R"({"displayName":"玩家"})", "", 0, ""},
      {"unknown keys are passed over", R"({"playerId":"p-2","vip":true})", "p-2", 0, ""},
      {"a fraction reads as its whole part", R"({"playerId":"p-4","playerLevel":3.7})", "p-4", 3,
       ""},
      {"not JSON", "success", "", 0, "line 1, column 1: not valid JSON: invalid literal"},
      {"not an object", R"(["p-1"])", "", 0, "not a JSON object"},
      {"a key of the wrong type", R"({"playerId":"p-1","playerLevel":"three"})", "", 0,
       "\"playerLevel\" is not a number from -2147483648 to 2147483647"},
      {"null for a text", R"({"playerId":null})", "", 0, "\"playerId\" is not a text"},
      {"empty", "", "", 0,
       "line 1, column 1: not valid JSON: unexpected end of input; expected '[', '{', or a "
       "literal"},
      // Numbers no field can hold (found by fuzzing: converting them was undefined).
      {"a number beyond 32 bits", R"({"playerId":"p-1","playerLevel":88888888888888888888883})", "",
       0, "\"playerLevel\" is not a number from -2147483648 to 2147483647"},
      {"a fraction beyond 32 bits", R"({"playerId":"p-1","playerLevel":-3.5e12})", "", 0,
       "\"playerLevel\" is not a number from -2147483648 to 2147483647"},
      {"a number beyond a double", R"({"playerId":"p-1","playerLevel":1e400})", "", 0,
       "line 1, column 37: a number is out of range"},
      {"an unread key may hold any number", R"({"playerId":"p-3","ms":1700000000000})", "p-3", 0,
       ""},
  };
  auto runtime = std::make_shared<Recording>();
  QuickGame::SetRuntime(runtime);
  QuickGame::Init();
  for (auto& c : cases) {
    log.sink().Clear();
    runtime->loginAnswer = c.json;
    engine::QuickGameLoginResult got;
    // A marker no case expects, so an empty playerId proves that the callback ran and replaced the
    // record with defaults.
    got.playerId = "untouched";
    QuickGame::GameLogin(1, "app", [&](const engine::QuickGameLoginResult& r) { got = r; }, {}, {});
    EXPECT_EQ(got.playerId, c.playerId) << c.name;
    EXPECT_EQ(got.playerLevel, c.level) << c.name;
    const std::vector<std::string> lines = log.Lines();
    if (c.fault.empty()) {
      EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines[0]);
      // The checks below concern the fault line, which an answer that was read does not have.
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], "quick-game answer gameLogin success is malformed (" + c.fault +
                            "); read as its defaults")
        << c.name;
    // The player's sign-in is not repeated into the log, nor is the library's own text.
    EXPECT_EQ(lines[0].find("p-1"), std::string::npos) << c.name;
    EXPECT_EQ(lines[0].find("json.exception"), std::string::npos) << c.name;
  }
}

TEST(QuickGameRecords, AFaultWithinTheListOfAdsNamesItsPlace) {
  engine::ScopedLogCapture log;
  engine::QuickGameNativeAdResult r;
  // Places count from 0, so the 7 is adList[1].imgUrlList[1]: the second address of the second ad.
  // The first ad is sound, yet the list comes back empty, because one fault drops the whole
  // answer.
  EXPECT_FALSE(engine::DecodeQuickGameAnswer(
      R"({"adList":[{"adId":"a"},{"adId":"b","imgUrlList":["http://x/1.png",7]}]})", "load", r));
  EXPECT_TRUE(r.adList.empty()) << "read as its defaults";
  EXPECT_TRUE(log.Contains("(\"adList[1].imgUrlList[1]\" is not a text)"));
  EXPECT_FALSE(engine::DecodeQuickGameAnswer(R"({"adList":{"adId":"a"}})", "load", r));
  EXPECT_TRUE(log.Contains("(\"adList\" is not a list)"));
  // The capture is not cleared between the three answers, which works because each fault has a
  // text of its own.
  EXPECT_FALSE(engine::DecodeQuickGameAnswer(R"({"adList":["a"]})", "load", r));
  EXPECT_TRUE(log.Contains("(\"adList[0]\" is not an object)"));
}

TEST(QuickGameRecords, ANativeAdLoadReadsItsListOfAds) {
  // This form returns the record itself, where the one in the test above fills a record it is
  // given and returns whether the answer could be read.
  auto r = engine::DecodeQuickGameAnswer<engine::QuickGameNativeAdResult>(
      R"({"adList":[{"adId":"a","title":"标题","icon":"http://x/i.png",
          "imgUrlList":["http://x/1.png","http://x/2.png"],"clickBtnTxt":"下载","creativeType":2}],
          "_callbackId":"9"})",
      "load");
  ASSERT_EQ(r.adList.size(), 1u);
  EXPECT_EQ(r._callbackId, "9");
  EXPECT_EQ(r.adList[0].title, "标题");
  EXPECT_EQ(r.adList[0].imgUrlList, (std::vector<std::string>{"http://x/1.png", "http://x/2.png"}));
  EXPECT_EQ(r.adList[0].creativeType, 2);
  // The answer has no interactionType, so the field keeps its default of 0.
  EXPECT_EQ(r.adList[0].interactionType, 0);
}

}  // namespace
