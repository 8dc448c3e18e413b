#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/host/QuickGame.h"
#include "engine/image/PictureCodec.h"
#include "engine/net/WebRequest.h"
#include "sim/DesktopQuickGame.h"

namespace {

// The full path of the faulty setting is expected, down to list positions such as
// ads[0].imgUrlList[1]. Several cases sit just past a limit: 65536 is one more than a blank
// picture's largest side, and 4294967296 is 2 to the power 32, which would wrap to 0 if it were
// cut to 32 bits instead of refused. The 1e400 case names column 24, the last digit of a number
// that begins in column 20.
TEST(QuickGameProfile, BadProfilesAreRefusedNamingTheFileAndTheFaultInWords) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{ not json", "line 1, column 4: not valid JSON"},
      {"{\n  \"answerSeconds\": 1e400\n}", "line 2, column 24: the number 1e400 is out of range"},
      {"[1]", "must be a JSON object"},
      {R"({"logn": {}})", "unknown setting \"logn\""},
      {R"({"login": {"answer": "maybe"}})", "\"login.answer\" must be one of"},
      {R"({"login": {"code": "7"}})", "\"login.code\" must be a whole number"},
      {R"({"exit": {"answer": "fail", "reason": "x"}})", "unknown setting \"exit.reason\""},
      {R"({"nativeAd": {"ads": []}})", "\"nativeAd.ads\" must be a list of ads"},
      {R"({"nativeAd": {"ads": [{"adId": "a", "titel": "x"}]}})",
       "unknown setting \"nativeAd.ads[0].titel\""},
      {R"({"nativeAd": {"ads": [{"imgUrlList": "a.png"}]}})",
       "\"nativeAd.ads[0].imgUrlList\" must be a list of texts"},
      {R"({"nativeAd": {"ads": [{"title": 7}]}})", "\"nativeAd.ads[0].title\" must be a text"},
      {R"({"nativeAd": {"ads": [{"imgUrlList": ["a.png", null]}]}})",
       "\"nativeAd.ads[0].imgUrlList[1]\" must be a text"},
      {R"({"nativeAd": {"ads": [{"creativeType": 4294967296}]}})",
       "\"nativeAd.ads[0].creativeType\" must be a whole number from -2147483648"},
      {R"({"login": {"code": 1.5}})", "\"login.code\" must be a whole number"},
      {R"({"rewardAd": {"display": "skipped"}})", "\"rewardAd.display\" must be one of"},
      {R"({"rewardAd": {"videoSeconds": -1}})", "must be a number of seconds"},
      {R"({"pictures": {"a/b.png": {}}})", "one path segment"},
      {R"({"pictures": {"a.png": {"width": 0}}})", "must be 1 to 2048"},
      {R"({"pictures": {"a.png": {"width": 4096}}})", "must be 1 to 2048 (a blank picture"},
      {R"({"pictures": {"a.png": {"width": 65536, "bits": 1}}})", "must be 1 to 65535"},
      {R"({"pictures": {"a.png": {"bits": 2}}})", "\"pictures.a.png.bits\" must be 1 or 8"},
      {R"({"pictures": {"a.png": {"bits": 1, "format": "jpeg"}}})", "a blank picture is a PNG"},
      {R"({"pictures": {"a.png": {"fault": "late"}}})", "\"pictures.a.png.fault\" must be one of"},
      {R"({"pictures": {"a.png": {"colors": ["#fff", "#000000"]}}})", "must be a colour"},
      {R"({"ads": "hide"})", "\"ads\" must be one of"},
  };
  for (auto& c : cases) {
    try {
      sim::QuickGameProfile::Parse(c.text, "qg.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      // rfind with position 0 can match only at the start, so this demands that the message begins
      // with the prefix.
      EXPECT_EQ(what.rfind("quick-game runtime profile qg.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << c.text << "\n" << what;
      EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
  }
  try {
    sim::QuickGameProfile::Load("/no/such/profile.json");
    ADD_FAILURE() << "a missing file read";
  } catch (const std::runtime_error& e) {
    // Compared whole, because here the message ends with the system's own words for a missing
    // file.
    EXPECT_STREQ(e.what(),
                 "quick-game runtime profile /no/such/profile.json: cannot be read: No such file "
                 "or directory");
  }
}

TEST(QuickGameProfile, TheShippedProfileReadsAndNamesOnlyPicturesTheRuntimeHas) {
  auto p =
      sim::QuickGameProfile::Load(std::string(LANERUNNER_DATA_ROOT) + "/quickgame-default.json");
  // Without this an empty list would pass, as the loop below would check nothing.
  ASSERT_FALSE(p.nativeAds.empty());
  for (const auto& ad : p.nativeAds) {
    // An ad names its pictures by their key in the profile; a key missing from the table would
    // give a 404 when the game loads the ad.
    EXPECT_TRUE(p.pictures.count(ad.icon)) << ad.icon;
    for (const auto& url : ad.imgUrlList) EXPECT_TRUE(p.pictures.count(url)) << url;
  }
  EXPECT_EQ(p.login.kind, "success");
  EXPECT_EQ(p.rewardDisplay.kind, "ended");
}

// Steps frames, letting real time pass, until the request is done.
void Finish(engine::Engine& e, const std::shared_ptr<engine::WebRequest>& r) {
  // Gives up after 20 seconds without reporting a failure; the caller notices from the request's
  // state. The steady clock keeps the limit right even if the system time is changed meanwhile.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
    // The request completes as the engine steps, and the short sleep leaves time for the transfer
    // without spinning.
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
  // Only the beginning is fixed, since the port that follows is not known to the test.
  EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  // A full address is handed back as it is; only bare picture names are turned into loopback
  // addresses.
  EXPECT_EQ(runtime->PictureUrl("https://cdn.example/x.png"), "https://cdn.example/x.png");
  auto served = engine::WebRequest::GetTexture(url);
  // Both requests are under way before either is waited for, so the server meets them close
  // together.
  auto missing = engine::WebRequest::GetTexture(runtime->PictureUrl("b.png"));
  Finish(e, served);
  Finish(e, missing);
  // Has to stop the test on failure, because the lines below use the texture.
  ASSERT_TRUE(served->succeeded()) << served->error();
  EXPECT_EQ(served->texture()->width(), 40);
  EXPECT_EQ(served->texture()->height(), 20);
  EXPECT_EQ(missing->responseCode(), 404);
  // A profile changed at run time serves its own pictures.
  p.pictures = {{"b.png", {8, 8}}};
  runtime->SetProfile(p);
  // The same name got a 404 above, so success shows that the new profile has replaced the old
  // table in a runtime already serving.
  auto now = engine::WebRequest::GetTexture(runtime->PictureUrl("b.png"));
  Finish(e, now);
  EXPECT_TRUE(now->succeeded()) << now->error();
}

TEST(DesktopQuickGame, ServesBlankHugeAndBrokenPicturesAsItsProfileSays) {
  sim::QuickGameProfile::Picture drawn{64, 32};
  sim::QuickGameProfile::Picture photo = drawn;
  photo.format = "jpeg";
  // The largest blank picture a profile allows: about 4.29 thousand million pixels, some 512 MiB
  // even at one bit each. The file must still stay below 1 MiB, so it can only be held compressed.
  sim::QuickGameProfile::Picture huge{65535, 65535};
  huge.bits = 1;
  struct Case {
    const char* name;
    sim::QuickGameProfile::Picture picture;
    const char* fault;
    engine::PictureFormat format;
    // A width of 0 marks a picture whose header must not be readable; the format and height of
    // such a case are not looked at.
    int width, height;
    bool decodes;
  } cases[] = {
      {"drawn", drawn, "", engine::PictureFormat::Png, 64, 32, true},
      {"a JPEG", photo, "", engine::PictureFormat::Jpeg, 64, 32, true},
      {"a huge blank", huge, "", engine::PictureFormat::Png, 65535, 65535, false},
      {"cut short", drawn, "truncated", engine::PictureFormat::Png, 64, 32, false},
      {"a PNG that says JPEG", drawn, "wrong-type", engine::PictureFormat::Jpeg, 0, 0, false},
      {"a JPEG that says PNG", photo, "wrong-type", engine::PictureFormat::Png, 0, 0, false},
  };
  for (auto& c : cases) {
    c.picture.fault = c.fault;
    auto file = sim::PictureServer::File("p", c.picture);
    ASSERT_TRUE(file) << c.name;
    EXPECT_LT(file->size(), 1u << 20) << c.name;
    auto header = engine::ReadPictureHeader(*file);
    // A picture cut short still has its whole header, so it passes these checks with 64 by 32 and
    // fails only at decoding.
    if (c.width) {
      ASSERT_TRUE(header) << c.name;
      EXPECT_EQ(header->format, c.format) << c.name;
      EXPECT_EQ(header->width, c.width) << c.name;
      EXPECT_EQ(header->height, c.height) << c.name;
    } else {
      EXPECT_FALSE(header) << c.name << ": the header claims the other format";
    }
    EXPECT_EQ(engine::DecodePicture(*file, "p", nullptr, 4096) != nullptr, c.decodes) << c.name;
  }
}

TEST(DesktopQuickGame, AnswersInTheFrameAfterItsDelayAndInTheOrderAsked) {
  engine::Engine e;
  sim::QuickGameProfile p = sim::QuickGameProfile::Default();
  // Half a second is 30 frames. Nothing may have come after 29, and everything must be there after
  // 31, so the test does not depend on whether the answer falls in frame 30 or 31.
  p.answerSeconds = 0.5;
  auto runtime = std::make_shared<sim::DesktopQuickGame>(p);
  e.module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
  std::vector<std::string> answers;
  runtime->GameLogin(
      1, "app", [&](const std::string&) { answers.push_back("login"); }, {},
      [&] { answers.push_back("login complete"); });
  // Asked in the same frame and due at the same moment as the login, so only the order of asking
  // can decide which is answered first.
  runtime->ExitApplication(
      {}, {}, [&] { answers.push_back("exit complete"); }, std::nullopt);
  e.RunFrames(29);
  EXPECT_TRUE(answers.empty());
  e.RunFrames(2);
  // Within one call the success callback comes before the complete callback.
  EXPECT_EQ(answers, (std::vector<std::string>{"login", "login complete", "exit complete"}));
  EXPECT_TRUE(e.quitRequested()) << "a successful exit ends the game";
}

}  // namespace
