/*
 * Checks the desktop runtime that plays the quick-game platform for the game: its JSON profile,
 * the pictures it serves over loopback HTTP and the delayed answers to login and exit. The profile
 * supplies the answers and the pictures that PictureUrl turns into addresses. Two kinds of time
 * are in play: picture requests finish in real time, so Finish sleeps between frames, while
 * answers are counted in engine frames and need the runtime handed to the DesktopQuickGameClock
 * module.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/host/QuickGame.h"
#include "engine/net/WebRequest.h"
#include "sim/DesktopQuickGame.h"

namespace {

TEST(QuickGameProfile, BadProfilesAreRefusedNamingTheFileAndTheFault) {
  // Faults give the full path to the setting, list index included, as in nativeAd.ads[0].titel.
  // Unknown keys are errors, so a misspelt setting cannot pass silently as one left out.
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{ not json", "not JSON"},
      {"[1]", "must be an object"},
      {R"({"logn": {}})", "unknown setting \"logn\""},
      {R"({"login": {"answer": "maybe"}})", "\"login.answer\" must be one of"},
      {R"({"login": {"code": "7"}})", "\"login.code\" must be a whole number"},
      {R"({"exit": {"answer": "fail", "reason": "x"}})", "unknown setting \"exit.reason\""},
      {R"({"nativeAd": {"ads": []}})", "\"nativeAd.ads\" must be a list of ads"},
      {R"({"nativeAd": {"ads": [{"adId": "a", "titel": "x"}]}})",
       "unknown setting \"nativeAd.ads[0].titel\""},
      {R"({"nativeAd": {"ads": [{"imgUrlList": "a.png"}]}})", "\"nativeAd.ads[0]\""},
      {R"({"rewardAd": {"display": "skipped"}})", "\"rewardAd.display\" must be one of"},
      {R"({"rewardAd": {"videoSeconds": -1}})", "must be a number of seconds"},
      {R"({"pictures": {"a/b.png": {}}})", "one path segment"},
      {R"({"pictures": {"a.png": {"width": 0}}})", "must be 1 to 2048"},
      {R"({"pictures": {"a.png": {"colors": ["#fff", "#000000"]}}})", "must be a colour"},
      {R"({"ads": "hide"})", "\"ads\" must be one of"},
  };
  for (auto& c : cases) {
    try {
      sim::QuickGameProfile::Parse(c.text, "qg.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("quick-game runtime profile qg.json: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << c.text << "\n" << what;
    }
  }
  EXPECT_THROW(sim::QuickGameProfile::Load("/no/such/profile.json"), std::runtime_error);
}

TEST(QuickGameProfile, TheShippedProfileReadsAndNamesOnlyPicturesTheRuntimeHas) {
  auto p =
      sim::QuickGameProfile::Load(std::string(LANERUNNER_DATA_ROOT) + "/quickgame-default.json");
  ASSERT_FALSE(p.nativeAds.empty());
  for (const auto& ad : p.nativeAds) {
    // Ads refer to pictures by name, and a name missing from the profile's pictures is answered
    // with 404, so the ad would show without its image.
    EXPECT_TRUE(p.pictures.count(ad.icon)) << ad.icon;
    for (const auto& url : ad.imgUrlList) EXPECT_TRUE(p.pictures.count(url)) << url;
  }
  EXPECT_EQ(p.login.kind, "success");
  EXPECT_EQ(p.rewardDisplay.kind, "ended");
}

// Steps frames, letting real time pass, until the request is done.
void Finish(engine::Engine& e, const std::shared_ptr<engine::WebRequest>& r) {
  // The deadline keeps a request that never completes from hanging the test; the caller's own
  // checks on the request then fail instead.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
    e.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(DesktopQuickGame, ServesItsPicturesOverLoopbackAndNothingElse) {
  engine::Engine e;
  sim::QuickGameProfile p = sim::QuickGameProfile::Default();
  p.pictures = {{"a.png", {40, 20}}};
  auto runtime = std::make_shared<sim::DesktopQuickGame>(p);
  const std::string url = runtime->PictureUrl("a.png");
  // rfind with position 0 tests only the start of the address, which leaves the port open.
  EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  // A full address is not a picture name and comes back unchanged.
  EXPECT_EQ(runtime->PictureUrl("https://cdn.example/x.png"), "https://cdn.example/x.png");
  auto served = engine::WebRequest::GetTexture(url);
  // This name is not in the profile yet, hence the 404 below; the same name is served once
  // SetProfile has brought it in.
  auto missing = engine::WebRequest::GetTexture(runtime->PictureUrl("b.png"));
  Finish(e, served);
  Finish(e, missing);
  ASSERT_TRUE(served->succeeded()) << served->error();
  EXPECT_EQ(served->texture()->width(), 40);
  EXPECT_EQ(served->texture()->height(), 20);
  EXPECT_EQ(missing->responseCode(), 404);
  // A profile changed at run time serves its own pictures.
  p.pictures = {{"b.png", {8, 8}}};
  runtime->SetProfile(p);
  auto now = engine::WebRequest::GetTexture(runtime->PictureUrl("b.png"));
  Finish(e, now);
  EXPECT_TRUE(now->succeeded()) << now->error();
}

TEST(DesktopQuickGame, AnswersInTheFrameAfterItsDelayAndInTheOrderAsked) {
  engine::Engine e;
  sim::QuickGameProfile p = sim::QuickGameProfile::Default();
  // Half a second is 30 frames at 60 a second. The checks after 29 and 31 frames sit one frame
  // either side of it, so an answer that comes early or late is caught.
  p.answerSeconds = 0.5;
  auto runtime = std::make_shared<sim::DesktopQuickGame>(p);
  e.module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
  std::vector<std::string> answers;
  runtime->GameLogin(
      1, "app", [&](const std::string&) { answers.push_back("login"); }, {},
      [&] { answers.push_back("login complete"); });
  // Asked second with the same delay, so its answer must come after both login callbacks. The
  // callbacks left empty here must not trip the runtime.
  runtime->ExitApplication(
      {}, {}, [&] { answers.push_back("exit complete"); }, std::nullopt);
  e.RunFrames(29);
  EXPECT_TRUE(answers.empty());
  e.RunFrames(2);
  EXPECT_EQ(answers, (std::vector<std::string>{"login", "login complete", "exit complete"}));
  EXPECT_TRUE(e.quitRequested()) << "a successful exit ends the game";
}

}  // namespace
