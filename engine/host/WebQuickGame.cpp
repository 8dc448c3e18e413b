/*
 * Carries the runtime's calls to the page's bridge script and brings its answers back.
 * Continuations stay on this side in g_continuations, and only their integer ids cross to the
 * page. The page answers by id through the exported functions at the end, which do no more than
 * queue; AfterInput later runs the queued answers and then posts the queued host messages to the
 * current engine.
 */
#include "engine/host/WebQuickGame.h"

#include <emscripten.h>

#include <deque>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

// The bridge script (web/runtime-bridge.js) keeps the page's side: Module.lanerunnerBridge.
// clang-format off
EM_JS(int, lr_qg_available, (), {
  return Module.lanerunnerBridge && Module.lanerunnerBridge.available() ? 1 : 0;
});
// Only lr_qg_available tests that the bridge object exists; this call and those below use it
// directly, so it must be there before they run.
EM_JS(void, lr_qg_init, (), { Module.lanerunnerBridge.init(); });
EM_JS(void, lr_qg_teardown, (), { Module.lanerunnerBridge.teardown(); });
// UTF8ToString copies the text into a JavaScript string during the call, so the C++ buffer need
// not outlive it.
EM_JS(void, lr_qg_login, (int force, const char* appId, int success, int fail, int complete), {
  Module.lanerunnerBridge.gameLogin(force, UTF8ToString(appId), success, fail, complete);
});
// A null pointer arrives as JavaScript null, which keeps "no data" apart from an empty text.
EM_JS(void, lr_qg_exit, (int success, int fail, int complete, const char* data), {
  Module.lanerunnerBridge.exitApplication(success, fail, complete, data ? UTF8ToString(data) : null);
});
EM_JS(int, lr_qg_create_native, (const char* adUnitId, int created, int failed, int complete), {
  return Module.lanerunnerBridge.createNativeAd(UTF8ToString(adUnitId), created, failed, complete);
});
EM_JS(void, lr_qg_native_subscribe, (int ad, int error, int handler), {
  Module.lanerunnerBridge.nativeAdSubscribe(ad, error !== 0, handler);
});
EM_JS(void, lr_qg_native_load, (int ad), { Module.lanerunnerBridge.nativeAdLoad(ad); });
EM_JS(int, lr_qg_has_entry, (const char* name), {
  return Module.lanerunnerBridge.hasEntryPoint(UTF8ToString(name)) ? 1 : 0;
});
// The list crosses as one JSON text, since EM_JS parameters are plain numbers and pointers: two
// texts a and b travel as ["a","b"] and are parsed back into an array.
EM_JS(void, lr_qg_call_entry, (const char* name, const char* argsJson), {
  Module.lanerunnerBridge.callEntryPoint(UTF8ToString(name), JSON.parse(UTF8ToString(argsJson)));
});
// clang-format on

namespace engine {

namespace {

struct Continuation {
  QuickGameRuntime::Answer run;
  bool subscription = false;  // runs for every answer, not once
};

// Main thread only: the page calls in from its event loop, the frame drains.
std::map<int, Continuation> g_continuations;
// Incremented before use, so the first id is 1 and 0 stays free for "no continuation". Ids are not
// handed out again, so a late answer cannot reach a newer continuation.
int g_nextId = 0;
std::deque<std::pair<int, std::string>> g_answers;
std::deque<HostMessage> g_messages;

int Keep(QuickGameRuntime::Answer run, bool subscription = false) {
  if (!run) return 0;  // 0: the page has nothing to call
  g_continuations[++g_nextId] = {std::move(run), subscription};
  return g_nextId;
}

// Stores a Done as an Answer that ignores its text, so the map holds one kind. The lambda takes a
// text and therefore matches only the other overload; this one does not call itself.
int Keep(QuickGameRuntime::Done done) {
  if (!done) return 0;
  return Keep([done = std::move(done)](const std::string&) { done(); });
}

// Holds only the page's number for the ad. The handlers live in g_continuations, so they are not
// tied to this object's lifetime.
class WebNativeAd : public QuickGameRuntime::NativeAd {
 public:
  explicit WebNativeAd(int handle) : handle_(handle) {}
  void OnLoad(QuickGameRuntime::Answer handler) override {
    lr_qg_native_subscribe(handle_, 0, Keep(std::move(handler), true));
  }
  void OnError(QuickGameRuntime::Answer handler) override {
    lr_qg_native_subscribe(handle_, 1, Keep(std::move(handler), true));
  }
  void Load() override { lr_qg_native_load(handle_); }

 private:
  int handle_;
};

}  // namespace

bool WebQuickGameRuntime::Available() { return lr_qg_available() != 0; }

void WebQuickGameRuntime::Init() { lr_qg_init(); }

void WebQuickGameRuntime::GameLogin(int32_t forceLogin, const std::string& appId, Answer success,
                                    Answer fail, Done complete) {
  // The Keep calls may be evaluated in any order, so the ids need not ascend from success to
  // complete; nothing here relies on their order.
  lr_qg_login(forceLogin, appId.c_str(), Keep(std::move(success)), Keep(std::move(fail)),
              Keep(std::move(complete)));
}

void WebQuickGameRuntime::ExitApplication(Done success, Done fail, Done complete,
                                          const std::optional<std::string>& data) {
  lr_qg_exit(Keep(std::move(success)), Keep(std::move(fail)), Keep(std::move(complete)),
             data ? data->c_str() : nullptr);
}

void WebQuickGameRuntime::Teardown() { lr_qg_teardown(); }

std::shared_ptr<QuickGameRuntime::NativeAd> WebQuickGameRuntime::CreateNativeAd(
    const std::string& adUnitId, Answer created, Answer createFailed, Done complete) {
  const int handle = lr_qg_create_native(adUnitId.c_str(), Keep(std::move(created)),
                                         Keep(std::move(createFailed)), Keep(std::move(complete)));
  return std::make_shared<WebNativeAd>(handle);
}

bool WebQuickGameRuntime::HasEntryPoint(std::string_view name) const {
  return lr_qg_has_entry(std::string(name).c_str()) != 0;
}

void WebQuickGameRuntime::CallEntryPoint(std::string_view name,
                                         const std::vector<std::string>& args) {
  // Both temporaries live until the call returns, which is as long as the page reads them. An
  // empty list is sent as [], and dump() throws on a text that is not valid UTF-8.
  lr_qg_call_entry(std::string(name).c_str(), nlohmann::json(args).dump().c_str());
}

void WebQuickGameAnswers::AfterInput() {
  // What a continuation starts may be answered at once; that answer waits for the next frame.
  std::deque<std::pair<int, std::string>> answers;
  answers.swap(g_answers);
  for (auto& [id, text] : answers) {
    auto it = g_continuations.find(id);
    if (it == g_continuations.end()) {
      Log::Warning("quick-game runtime: an answer to continuation " + std::to_string(id) +
                   ", which has already run or never was, is dropped");
      continue;
    }
    // Copied out because erase destroys the entry. Erasing before the run makes a one-shot
    // continuation run at most once, even if it throws: with two answers queued for id 5, the
    // first runs it and the second is logged and dropped.
    QuickGameRuntime::Answer run = it->second.run;
    if (!it->second.subscription) g_continuations.erase(it);
    // A std::exception from one handler is logged here, so the remaining answers and the messages
    // are still delivered.
    try {
      run(text);
    } catch (const std::exception& e) {
      Log::Error(std::string("quick-game runtime: the game failed on an answer: ") + e.what());
    }
  }
  std::deque<HostMessage> messages;
  // Taken after the answers have run, so a message queued during them still goes out in this pass.
  // With no current engine the batch is discarded, not kept for a later one.
  messages.swap(g_messages);
  if (Engine* e = Engine::current())
    for (HostMessage& m : messages) e->PostHostMessage(std::move(m));
}

}  // namespace engine

// The page's way in: an answer to a continuation, or a host message to a scene object.
extern "C" {
// Only queues, so no game code runs inside the page's call. The text is copied, and the page may
// release its buffer once this returns.
EMSCRIPTEN_KEEPALIVE void lanerunner_qg_answer(int id, const char* text) {
  engine::g_answers.emplace_back(id, text ? text : "");
}
EMSCRIPTEN_KEEPALIVE void lanerunner_qg_message(const char* object, const char* method,
                                                const char* text) {
  engine::g_messages.push_back({object ? object : "", method ? method : "", text ? text : ""});
}
}
