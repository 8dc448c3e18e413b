/*
 * Checks text and picture requests against an HTTP server whose handlers run in the test process,
 * and the parsing of HTTP dates. A request makes progress as the engine steps, so most tests start
 * one, alternate steps with short sleeps until it finishes, and then read its result, status,
 * text, error or texture. The paths the peer answers are set up in one place and shared by the
 * fixture and the test that outlives its engine. Tests that depend on an engine being gone or
 * absent do without the fixture.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/image/PictureCodec.h"
#include "engine/net/HttpDate.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/net/HttpPeer.h"

namespace {

using engine::WebRequest;
using Result = engine::WebRequest::Result;

// Steps frames until the request has finished; real time passes between them so the peer can
// answer. The bound only keeps a broken build from hanging.
void RunUntilDone(engine::Engine& e, const std::shared_ptr<WebRequest>& r) {
  // Running out of time raises no failure here: the loop just ends, and the caller's own
  // expectations then report the unfinished request.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
    e.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A 3 x 2 picture whose lower-left pixel is red and upper-right one blue.
std::string SamplePng() {
  engine::Texture2D t("sample", 3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.SetPixel(x, y, engine::Color{0, 1, 0, 1});
  // Row 0 is the bottom one. Marking two opposite corners in different colours on a green ground
  // shows up a picture that is flipped or mirrored on its way through the PNG.
  t.SetPixel(0, 0, engine::Color{1, 0, 0, 1});
  t.SetPixel(2, 1, engine::Color{0, 0, 1, 1});
  return *engine::EncodePng(t);
}

// A picture big enough to be decoded on a thread of its own: a gradient from red at the bottom
// to blue at the top.
std::string LargePng() {
  engine::Texture2D t("large", 700, 500);
  // Dividing by 499, the last row's index, makes row 0 exactly {1, 0, 0} and row 499 exactly {0,
  // 0, 1}, so the tests can compare the corner pixels without a tolerance.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 700; ++x) t.SetPixel(x, y, engine::Color{1 - y / 499.f, 0, y / 499.f, 1});
  return *engine::EncodePng(t);
}

// The peer is passed in beside the server because the handler for /hold has to call back into it.
void Routes(nettest::HttpPeer& peer, httplib::Server& s) {
  s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(SamplePng(), "image/png");
  });
  s.Get("/large.png", [](const httplib::Request&, httplib::Response& res) {
    // Encoded at the first request and kept for the process. Initialising a local static is
    // thread-safe, so it does not matter which server thread gets here first.
    static const std::string png = LargePng();
    res.set_content(png, "image/png");
  });
  // 20,000 x 20,000 pixels (1.6 GB as a texture) in a file of 50 kB.
  s.Get("/bomb.png", [](const httplib::Request&, httplib::Response& res) {
    static const std::string png = *engine::EncodeBlankPng(20000, 20000, 1);
    res.set_content(png, "image/png");
  });
  s.Get("/time", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Tue, 22 Dec 2026 23:59:00 GMT", "text/plain");
  });
  s.Get("/chinese", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("第1天: 奖励 + 300金币", "text/plain; charset=utf-8");
  });
  s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  // The client has to follow this to /time: the test expects status 200 and the date, not the
  // redirect itself.
  s.Get("/moved",
        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/time"); });
  s.Get("/long", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100, 'x'), "text/plain");
  });
  // For tests that need a request still unanswered: one lets it time out after 0.3 s, one aborts
  // it after a frame, and one destroys the engine under it.
  s.Get("/hold", [&peer](const httplib::Request&, httplib::Response& res) {
    peer.Hold();
    res.set_content("too late", "text/plain");
  });
  // The digits in the path become the status, so /status/404 answers 404 with a body. A 301 from
  // here carries no Location header, which leaves the client nothing to follow.
  s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("status page", "text/plain");
  });
}

class Web : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Declared after the engine and so destroyed before it.
  nettest::HttpPeer peer{Routes};
};

TEST_F(Web, AnAnswerWithASuccessStatusGivesItsTextAsReceived) {
  struct Case {
    const char* path;
    std::string text;
  } cases[] = {{"/time", "Tue, 22 Dec 2026 23:59:00 GMT"},
               {"/chinese", "第1天: 奖励 + 300金币"},
               {"/empty", ""},
               {"/moved", "Tue, 22 Dec 2026 23:59:00 GMT"}};
  for (auto& c : cases) {
    auto r = WebRequest::Get(peer.Url(c.path));
    // Get only starts the request. Even a fast local answer must not finish it before a step has
    // run.
    EXPECT_FALSE(r->isDone()) << "nothing happens until the frame polls";
    RunUntilDone(engine, r);
    EXPECT_EQ(r->result(), Result::Success) << c.path << ": " << r->error();
    EXPECT_EQ(r->responseCode(), 200) << c.path;
    EXPECT_EQ(r->text(), c.text) << c.path;
    EXPECT_EQ(r->error(), "") << c.path;
  }
}

TEST_F(Web, ErrorStatusesAreFailuresThatKeepTheirStatusAndBody) {
  for (int status : {204, 301, 404, 500, 503}) {
    auto r = WebRequest::Get(peer.Url("/status/" + std::to_string(status)));
    RunUntilDone(engine, r);
    // 204 is the one success in the list. HTTP allows it no body, so the checks for the "status
    // page" text below cannot apply to it.
    if (status == 204) {
      EXPECT_TRUE(r->succeeded()) << "2xx without a body is still an answer";
      continue;
    }
    EXPECT_EQ(r->result(), Result::ProtocolError) << status;
    EXPECT_EQ(r->responseCode(), status);
    EXPECT_EQ(r->error(), "HTTP " + std::to_string(status));
    EXPECT_EQ(r->text(), "status page");
  }
}

TEST_F(Web, NoAnswerIsAConnectionErrorWithTheReason) {
  struct Case {
    const char* name;
    std::string url;
    double timeout;
    const char* reason;  // part of libcurl's message
  } cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::RefusedPort()) + "/time", 10,
       "connect"},
      {"timeout", peer.Url("/hold"), 0.3, "Timeout"},
      {"not_http", "file:///etc/hostname", 10, "Unsupported protocol"},
      {"malformed", "http://", 10, "URL"},
  };
  for (auto& c : cases) {
    auto r = WebRequest::Get(c.url, {.timeoutSeconds = c.timeout});
    // The 0.3 s limit of the timeout case is far below the 30 s bound of the loop, so it is the
    // request that gives up first.
    RunUntilDone(engine, r);
    EXPECT_EQ(r->result(), Result::ConnectionError) << c.name;
    // Status 0 means that no answer came. The test that aborts during decoding relies on the same
    // value to see when one has.
    EXPECT_EQ(r->responseCode(), 0) << c.name;
    EXPECT_EQ(r->text(), "") << c.name;
    EXPECT_NE(r->error().find(c.reason), std::string::npos) << c.name << ": " << r->error();
  }
}

TEST_F(Web, ABodyOverTheLimitFailsTheRequest) {
  // The body is 100 bytes long: a limit of 10 fails it although the status is 200, and a limit of
  // exactly 100 lets it through, so the limit is inclusive.
  auto r = WebRequest::Get(peer.Url("/long"), {.maxBytes = 10});
  RunUntilDone(engine, r);
  EXPECT_EQ(r->result(), Result::ProtocolError);
  EXPECT_EQ(r->error(), "the answer is longer than 10 bytes");
  auto fits = WebRequest::Get(peer.Url("/long"), {.maxBytes = 100});
  RunUntilDone(engine, fits);
  EXPECT_TRUE(fits->succeeded()) << fits->error();
}

TEST_F(Web, APictureComesAsATextureNamedByItsUrl) {
  auto r = WebRequest::GetTexture(peer.Url("/picture.png"));
  RunUntilDone(engine, r);
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  ASSERT_NE(r->texture(), nullptr);
  EXPECT_EQ(r->texture()->name(), peer.Url("/picture.png"));
  EXPECT_EQ(r->texture()->width(), 3);
  EXPECT_EQ(r->texture()->height(), 2);
  EXPECT_EQ(r->texture()->GetPixel(0, 0), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(r->texture()->GetPixel(2, 1), (engine::Color{0, 0, 1, 1}));
}

// The kind of failure tells how far the request got: no answer, an answer with an error status, or
// a good answer that holds no picture. The status is judged before the body, so a 404 whose text
// is no picture either still reports "HTTP 404".
TEST_F(Web, APictureThatDoesNotComeIsAFailureWithoutTexture) {
  struct Case {
    const char* name;
    std::string url;
    Result result;
    const char* reason;
  } cases[] = {
      {"missing", peer.Url("/status/404"), Result::ProtocolError, "HTTP 404"},
      {"server error", peer.Url("/status/500"), Result::ProtocolError, "HTTP 500"},
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::RefusedPort()) + "/a.png",
       Result::ConnectionError, "connect"},
      {"a text", peer.Url("/chinese"), Result::DataProcessingError, "not a picture"},
      {"no body", peer.Url("/empty"), Result::DataProcessingError, "no bytes"},
  };
  for (auto& c : cases) {
    auto r = WebRequest::GetTexture(c.url);
    RunUntilDone(engine, r);
    EXPECT_EQ(r->result(), c.result) << c.name;
    EXPECT_FALSE(r->succeeded()) << c.name;
    EXPECT_EQ(r->texture(), nullptr) << c.name;
    EXPECT_NE(r->error().find(c.reason), std::string::npos) << c.name << ": " << r->error();
  }
}

TEST_F(Web, ALargePictureIsDecodedAwayFromTheFramesAndArrivesWhole) {
  auto r = WebRequest::GetTexture(peer.Url("/large.png"));
  RunUntilDone(engine, r);
  ASSERT_EQ(r->result(), Result::Success) << r->error();
  ASSERT_NE(r->texture(), nullptr);
  EXPECT_EQ(r->texture()->width(), 700);
  EXPECT_EQ(r->texture()->height(), 500);
  EXPECT_EQ(r->texture()->GetPixel(0, 0), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(r->texture()->GetPixel(699, 499), (engine::Color{0, 0, 1, 1}));
}

// A renderer that holds textures of at most `side` pixels a side.
class SmallRenderer : public engine::NullFrameRenderer {
 public:
  explicit SmallRenderer(int side) : side_(side) {}
  int maxTextureSide() const override { return side_; }

 private:
  int side_;
};

// The lower limit decides and is the one named in the error. With 500 for the request and 600 for
// the renderer, the 700 x 500 picture fails on its width against 500; its height just fits. The
// 699 case is over by a single pixel.
TEST_F(Web, APictureLargerThanTheRequestOrTheRendererTakesFailsAtItsHeader) {
  SmallRenderer renderer(600);
  struct Case {
    const char* name;
    const char* path;
    int maxSide;
    engine::FrameRenderer* renderer;
    std::string reason;
  } cases[] = {
      {"a bomb", "/bomb.png", 4096, nullptr,
       "the picture is 20000 x 20000 pixels, larger than the 4096 a side the request takes"},
      {"the request's own limit", "/large.png", 699, nullptr,
       "the picture is 700 x 500 pixels, larger than the 699 a side the request takes"},
      {"the renderer's", "/large.png", 4096, &renderer,
       "the picture is 700 x 500 pixels, larger than the 600 a side the renderer can hold"},
      {"the lower of the two", "/large.png", 500, &renderer,
       "the picture is 700 x 500 pixels, larger than the 500 a side the request takes"},
  };
  auto& render = engine.module<engine::RenderSystem>();
  for (auto& c : cases) {
    if (c.renderer) render.SetRenderer(c.renderer);
    auto r = WebRequest::GetTexture(peer.Url(c.path), {.maxPictureSide = c.maxSide});
    RunUntilDone(engine, r);
    // The renderer is a local of this test while the engine belongs to the fixture and outlives
    // it, so the engine must let go of it. This also keeps it out of the next case.
    render.SetRenderer(nullptr);
    EXPECT_EQ(r->result(), Result::DataProcessingError) << c.name;
    EXPECT_EQ(r->texture(), nullptr) << c.name;
    EXPECT_EQ(r->error(), c.reason) << c.name;
  }
}

TEST_F(Web, APictureAbortedWhileItDecodesStaysFailed) {
  auto r = WebRequest::GetTexture(peer.Url("/large.png"));
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The status is kept once the last byte has come; a picture this large is then decoding.
  while (r->responseCode() == 0 && std::chrono::steady_clock::now() < giveUp) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A request that is already done would leave nothing to abort, and the rest of the test would
  // prove nothing.
  ASSERT_FALSE(r->isDone()) << "decoded at once: " << r->error();
  r->Abort();
  EXPECT_EQ(r->result(), Result::ConnectionError);
  // Gives the decoding thread time to finish, and the frames after it a chance to deliver the
  // picture. That late result must neither replace the error nor set a texture.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int i = 0; i < 5; ++i) engine.Step();
  EXPECT_EQ(r->error(), "aborted");
  EXPECT_EQ(r->texture(), nullptr);
}

TEST_F(Web, ATextRequestForAPictureKeepsItsBytesAndMakesNoTexture) {
  auto r = WebRequest::Get(peer.Url("/picture.png"));
  RunUntilDone(engine, r);
  ASSERT_TRUE(r->succeeded()) << r->error();
  // Compares the whole byte string, zero bytes included, with a fresh encoding. This counts on
  // EncodePng giving the same bytes for the same picture.
  EXPECT_EQ(r->text(), SamplePng());
  EXPECT_EQ(r->texture(), nullptr);
}

// Waits for the request in a routine and notes what it saw when it resumed.
class Fetcher : public engine::Behaviour {
 public:
  // Must be set before the first step: Start hands over to Fetch, which reads it at once.
  std::string url;
  bool resumed = false;
  bool doneWhenResumed = false;
  std::string text;
  void Start() override { StartRoutine(Fetch()); }
  engine::Routine Fetch() {
    // The shared pointer lives in the coroutine's frame, so the request is still held when the
    // routine resumes and reads it.
    auto r = WebRequest::Get(url);
    co_await engine::WaitForRequest(r);
    resumed = true;
    doneWhenResumed = r->isDone();
    text = r->text();
  }
};

TEST_F(Web, ARoutineWaitsForTheRequestAndResumesOnTheFrameClock) {
  auto* f = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
  f->url = peer.Url("/chinese");
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The request is local to the routine and out of reach for RunUntilDone, so the loop watches the
  // flag that the routine sets.
  while (!f->resumed && std::chrono::steady_clock::now() < giveUp) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(f->resumed);
  EXPECT_TRUE(f->doneWhenResumed);
  EXPECT_EQ(f->text, "第1天: 奖励 + 300金币");
}

TEST_F(Web, AnAbortedRequestFails) {
  auto r = WebRequest::Get(peer.Url("/hold"));
  engine.Step();
  r->Abort();
  // Abort takes effect at once, without waiting for another step.
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "aborted");
  engine.Step();
  EXPECT_EQ(r->error(), "aborted") << "a late poll changes nothing";
}

TEST(WebEngineGone, ARequestInFlightFailsWhenItsEngineStops) {
  nettest::HttpPeer peer{Routes};
  // Declared outside the block so that the request outlives the engine and can still be asked how
  // it ended.
  std::shared_ptr<WebRequest> orphan;
  {
    engine::Engine engine;
    orphan = WebRequest::Get(peer.Url("/hold"));
    engine.Step();
  }
  EXPECT_EQ(orphan->result(), Result::ConnectionError);
  EXPECT_EQ(orphan->error(), "the engine stopped");
}

// With no engine to step it, the request must be finished, with its reason, by the time Get
// returns.
TEST(WebWithoutEngine, FailsAtOnce) {
  auto r = WebRequest::Get("http://127.0.0.1:1/");
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "no engine runs the request");
}

TEST(HttpDate, ReadsTheFormsServersSendAsUtc) {
  using namespace std::chrono;
  const sys_seconds want = sys_days{year{2026} / December / 22} + hours{23} + minutes{59};
  // The same instant in several spellings: surrounding white space, a two-digit year, no zone at
  // all, and an offset. The last one lies on the next day, but 00:59 less the hour of +0100 is
  // 23:59 on the 22nd.
  for (const char* text : {"Tue, 22 Dec 2026 23:59:00 GMT", "  Tue, 22 Dec 2026 23:59:00 GMT\r\n",
                           "Tuesday, 22-Dec-26 23:59:00 GMT", "Tue Dec 22 23:59:00 2026",
                           "Wed, 23 Dec 2026 00:59:00 +0100"}) {
    auto t = engine::ParseHttpDate(text);
    ASSERT_TRUE(t.has_value()) << text;
    EXPECT_EQ(*t, want) << text;
  }
  // Text that is no HTTP date gives an empty result instead of some default time. That includes an
  // ISO 8601 date, although it names a valid moment.
  for (const char* text : {"", "   ", "OK", "now", "2026-12-22T23:59:00Z", "<html>503</html>"})
    EXPECT_FALSE(engine::ParseHttpDate(text).has_value()) << '"' << text << '"';
}

}  // namespace
