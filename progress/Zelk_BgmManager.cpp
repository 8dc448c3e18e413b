/*
 * Switches the background music through the static events BGM_ON and BGM_OFF: Awake subscribes the
 * two handlers, Start then raises the event that matches the saved switch, and each handler saves
 * the new state before it touches the source.
 */
#include "progress/Zelk_BgmManager.h"

#include "engine/core/Log.h"
#include "progress/PlainPrefs.h"

void Zelk_BgmManager::EditorDefaults() {
  transform()->SetLocalPosition({0, 0, 0});
  transform()->SetLocalScale({1, 1, 1});
  transform()->SetLocalRotation(engine::math::Identity());
  gameObject()->SetName("Zelk_BGM Manager");
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
  _aud = source;
  source->SetLoop(true);
  source->SetIgnoreListenerPause(true);
}

void Zelk_BgmManager::Awake() {
  _aud = GetComponent<engine::AudioSource>();
  onToken_ = BGM_ON.Add([this] { BGM_Play(); });
  offToken_ = BGM_OFF.Add([this] { BGM_Stop(); });
  engine::KeepFirstAcrossLoads(instance, this);
}

void Zelk_BgmManager::OnDestroy() {
  BGM_ON.Remove(onToken_);
  BGM_OFF.Remove(offToken_);
}

void Zelk_BgmManager::Start() {
  if (_backGroundMusic && _aud) _aud->SetClip(_backGroundMusic);
  // With nothing saved the default 1 turns the music on. Raising the event, rather than calling
  // BGM_Play, also reaches other subscribers.
  if (PlainPrefs::GetInt(BGM_TYPE, 1) == 1)
    BGM_ON.Raise();
  else
    BGM_OFF.Raise();
}

void Zelk_BgmManager::BGM_Play() {
  engine::Log::Info("BGM 开启");
  PlainPrefs::SetInt(BGM_TYPE, 1);
  if (_aud) _aud->Play();
}

void Zelk_BgmManager::BGM_Stop() {
  engine::Log::Info("BGM 关闭");
  PlainPrefs::SetInt(BGM_TYPE, 0);
  if (_aud) _aud->Pause();
}
