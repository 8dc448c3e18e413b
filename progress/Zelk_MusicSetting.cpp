#include "progress/Zelk_MusicSetting.h"

#include "progress/PlainPrefs.h"
#include "progress/Zelk_BgmManager.h"

void Zelk_MusicSetting::Start() {
  if (!Zelk_BgmManager::instance) return;
  // The initial values raise nothing: neither the panel's own handlers below nor a listener
  // another component gave the controls earlier (the button binder's) take them for a change.
  _BGMController->SetIsOnWithoutNotify(PlainPrefs::GetInt(Zelk_BgmManager::BGM_TYPE, 1) == 1);
  _volumeSlider->SetMaxValue(10);
  _volumeSlider->SetValueWithoutNotify(
      static_cast<float>(PlainPrefs::GetInt(Zelk_BgmManager::BGM_VOLUME_TYPE, 6)));
  _volumeSlider->onValueChanged.AddListener([this](float) { BGM_Volume_Setting(); });
  _BGMController->onValueChanged.AddListener([](bool on) {
    if (on)
      Zelk_BgmManager::BGM_ON.Raise();
    else
      Zelk_BgmManager::BGM_OFF.Raise();
  });
  BGM_Volume_Setting();
}

void Zelk_MusicSetting::BGM_Volume_Setting() {
  Zelk_BgmManager* manager = Zelk_BgmManager::instance.get();
  if (!manager) return;
  int volume = static_cast<int>(_volumeSlider->value());
  PlainPrefs::SetInt(Zelk_BgmManager::BGM_VOLUME_TYPE, volume);
  if (_volumeValue) _volumeValue->SetText("音量：" + std::to_string(volume));
  if (manager->_aud) manager->_aud->SetVolume(_volumeSlider->value() / 10);
}
