#include "progress/AudiosManager.h"

#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"

void AudiosManager::Start() {
  instance = this;
  StartRoutine(Background(), "Background");
}

engine::Routine AudiosManager::Background() {
  // A revive makes a new source; the earlier one would otherwise be unmuted by the shield and
  // play on beside it, one more copy of the music for every revive.
  if (sourcebg) sourcebg->Stop();
  co_await engine::WaitForSeconds(0.1);
  go = engine::GameObject::Create("Audio Background");
  sourcebg = go->AddComponent<engine::AudioSource>();
  sourcebg->SetClip(backgroundClip);
  sourcebg->SetVolume(0.5f);
  sourcebg->SetLoop(true);
  if (ProtectedPrefs::HasKey(saved::Mute))
    sourcebg->SetMute(ProtectedPrefs::GetInt(saved::Mute) == 0);
  sourcebg->Play();
}

void AudiosManager::Update() {
  // Until the first music object exists there is nothing to follow.
  if (!sourcebg) return;
  if (Controller::iDie) {
    sourcebg->SetMute(true);
  } else if (GameControll::SaveMe && ProtectedPrefs::GetInt(saved::Mute) != 0) {
    sourcebg->SetMute(false);
  }
}

int AudiosManager::FindSound(const std::string& name) const {
  for (size_t i = 0; i < musicClips.size(); ++i)
    if (musicClips[i].soundName == name) return static_cast<int>(i);
  return -1;
}

void AudiosManager::PlayingSound(const std::string& name) {
  if (!sourcebg || sourcebg->mute()) return;
  int i = FindSound(name);
  if (i < 0) return;
  const SoundGroup& g = musicClips[static_cast<size_t>(i)];
  engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera");
  engine::Vector3 at = cam ? cam->transform()->position() : transform()->position();
  engine::AudioSource::PlayClipAtPoint(g.audioClip, at, g.volume);
}
