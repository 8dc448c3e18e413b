#include "sim/AdOverlay.h"

#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/calls/HostMethods.h"

namespace sim {

namespace {

using engine::GameObject;
using engine::Vector2;

GameObject* Rect(GameObject* parent, const char* name, Vector2 anchor, Vector2 offset,
                 Vector2 size) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetAnchoredPosition(offset);
  rt->SetSizeDelta(size);
  return go;
}

engine::Text* Caption(GameObject* parent, const char* name, const std::string& text, int size) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  static_cast<engine::RectTransform*>(go->transform())->Stretch();
  auto* t = go->AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  return t;
}

// A button whose click runs fn (the overlay is engine-side, so it binds code, not operations).
GameObject* Button(GameObject* parent, const char* name, const char* caption, Vector2 anchor,
                   Vector2 offset, engine::Color color, std::function<void()> fn) {
  GameObject* go = Rect(parent, name, anchor, offset, {200, 70});
  go->AddComponent<engine::Image>()->SetColor(color);
  go->AddComponent<engine::Button>()->onClick.AddListener(std::move(fn));
  Caption(go, "Text", caption, 30);
  return go;
}

}  // namespace

AdOverlay::Kind AdOverlay::KindOf(const std::string& method) {
  const HostMethod* m = HostMethods::Find(method);
  switch (m ? m->cover : HostCover::None) {
    case HostCover::Interstitial:
      return Kind::Interstitial;
    case HostCover::Native:
      return Kind::Native;
    case HostCover::Video:
      return Kind::Video;
    case HostCover::None:
      break;
  }
  return Kind::Toast;
}

void AdOverlay::Build() {
  if (root_) return;
  GameObject* root = GameObject::CreateUI(kRootName);
  // Above every canvas of the game, the shell's overlays (32767) and the play-time guard's
  // (40000) included: the host's ad activity covers the whole game.
  root->AddComponent<engine::Canvas>()->SetSortingOrder(1000000);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetMatchWidthOrHeight(0.5f);
  engine::DontDestroyOnLoad(root);
  root_ = root;

  // A cover takes the whole screen, as the host's ad activity does on a phone: no touch gets
  // through to the game under it.
  GameObject* backdrop = GameObject::CreateUI("AdBackdrop", root->transform());
  static_cast<engine::RectTransform*>(backdrop->transform())->Stretch();
  backdrop->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
  backdrop->SetActive(false);
  backdrop_ = backdrop;

  GameObject* panel = Rect(root, "AdPanel", {0.5f, 0.5f}, {0, 0}, {760, 460});
  panel->AddComponent<engine::Image>()->SetColor({0.12f, 0.12f, 0.16f, 0.96f});
  title_ = Caption(Rect(panel, "Title", {0.5f, 1}, {0, -20}, {700, 70}), "Text", "", 40);
  body_ = Caption(Rect(panel, "Body", {0.5f, 0.5f}, {0, 10}, {700, 200}), "Text", "", 32);
  Button(panel, "Close", "关闭", {1, 0}, {-20, 20}, {0.8f, 0.3f, 0.2f, 1}, [this] { Close(); });
  skip_ =
      Button(panel, "Skip", "跳过", {0, 0}, {20, 20}, {0.35f, 0.35f, 0.4f, 1}, [this] { Skip(); });
  panel->SetActive(false);
  panel_ = panel;

  GameObject* toast = Rect(root, "Toast", {0.5f, 0}, {0, 40}, {640, 60});
  toast->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.7f});
  toast->GetComponent<engine::Image>()->SetRaycastTarget(false);
  toastText_ = Caption(toast, "Text", "", 28);
  toast->SetActive(false);
  toast_ = toast;
}

bool AdOverlay::showing() const { return panel_ && panel_->activeSelf(); }

void AdOverlay::Show(Kind kind, const std::string& method, double videoSeconds,
                     std::function<void(bool)> done) {
  Build();
  const double now = engine::Time::realtimeSinceStartup();
  if (kind == Kind::Toast) {
    toastText_->SetText("宿主: " + method + "()");
    toast_->SetActive(true);
    toastEnd_ = now + 1.5;
    return;
  }
  if (showing()) {
    // One ad at a time; a video asked for meanwhile is refused as skipped.
    if (done) done(false);
    return;
  }
  // A game may ask for the same ad in every frame; a host shows one and then rests a while.
  if (kind != Kind::Video && now < restUntil_) return;
  kind_ = kind;
  done_ = std::move(done);
  backdrop_->SetActive(true);
  panel_->SetActive(true);
  // The game's activity pauses under the host's: its time stands still until the cover goes.
  engine::Engine::Get().SetApplicationPaused(true);
  skip_->SetActive(kind == Kind::Video);
  videoRunning_ = kind == Kind::Video;
  videoEnd_ = now + videoSeconds;
  const char* what = kind == Kind::Interstitial ? "插屏广告"
                     : kind == Kind::Native     ? "原生广告"
                                                : "激励视频";
  title_->SetText(std::string(what) + " · " + method);
  body_->SetText(kind == Kind::Video ? "" : "这是桌面宿主展示的广告");
}

void AdOverlay::Hide() {
  if (panel_) panel_->SetActive(false);
  if (backdrop_) backdrop_->SetActive(false);
  videoRunning_ = false;
  engine::Engine::Get().SetApplicationPaused(false);
}

void AdOverlay::Close() {
  // Closing a video before its end is the same as skipping it.
  bool rewarded = kind_ == Kind::Video && !videoRunning_;
  if (kind_ != Kind::Video) restUntil_ = engine::Time::realtimeSinceStartup() + kRestSeconds;
  auto done = std::move(done_);
  done_ = nullptr;
  Hide();
  if (done) done(rewarded);
}

void AdOverlay::Skip() {
  videoRunning_ = true;  // not watched to the end
  Close();
}

void AdOverlay::EndOfFrame() {
  const double now = engine::Time::realtimeSinceStartup();
  if (toast_ && toast_->activeSelf() && now >= toastEnd_) toast_->SetActive(false);
  if (!showing() || kind_ != Kind::Video || !videoRunning_) return;
  double left = videoEnd_ - now;
  if (left > 0) {
    body_->SetText("视频播放中… " + std::to_string(static_cast<int>(std::ceil(left))));
    return;
  }
  videoRunning_ = false;
  body_->SetText("奖励已获得");
  Close();
}

}  // namespace sim
