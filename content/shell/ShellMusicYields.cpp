/*
 * Pauses the shell's music while the component is enabled, looking the source up afresh each time
 * because the manager may be absent.
 */
#include "content/shell/ShellMusicYields.h"

#include "engine/audio/AudioSource.h"
#include "progress/Zelk_BgmManager.h"

namespace content {

namespace {
engine::AudioSource* ShellMusic() {
  return Zelk_BgmManager::instance ? Zelk_BgmManager::instance->_aud.get() : nullptr;
}
}  // namespace

void ShellMusicYields::OnEnable() {
  engine::AudioSource* music = ShellMusic();
  if (!music || !music->isPlaying()) return;
  music->Pause();
  // Remembers that the pause was made here, so music that was already silent is not resumed.
  paused_ = true;
}

void ShellMusicYields::OnDisable() {
  if (!paused_) return;
  paused_ = false;
  if (engine::AudioSource* music = ShellMusic()) music->UnPause();
}

void PlaceShellMusicYields() {
  engine::GameObject::Create("ShellMusicYields")->AddComponent<ShellMusicYields>();
}

}  // namespace content
