/*
 * Keeps one shared test panel and feeds it text. The static calls make the panel if needed, then
 * Open sets the text and picks the animation from the flags of SlidingPanel.
 */
#include "host/panels/NativeTestManager.h"

#include "engine/core/Resources.h"

void NativeTestManager::ShowTestNative() {
  initNativeTestManager();
  if (instance) instance->OpenPanel();
}

void NativeTestManager::ShowTestNative(const std::string& info) {
  initNativeTestManager();
  if (instance) instance->OpenPanel(info);
}

void NativeTestManager::initNativeTestManager() {
  if (instance) return;
  engine::GameObject* made = engine::Instantiate(engine::Resources::LoadTemplate("ZelkTestCanvas"));
  if (!made || !instance) return;
  // Awake of the new copy has set the instance by now; its text is saved before the first Open
  // overwrites it.
  if (instance->_infoText) instance->_defaultInfo = instance->_infoText->text();
}

void NativeTestManager::Awake() {
  if (instance) return;
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void NativeTestManager::Start() { SetSize(initSize); }

void NativeTestManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void NativeTestManager::OpenPanel() { Open(_defaultInfo); }
void NativeTestManager::OpenPanel(const std::string& info) { Open(info); }

void NativeTestManager::Open(const std::string& info) {
  if (_infoText) _infoText->SetText(info);
  // _openPanel stays true until closing ends, so this case comes first; otherwise the request
  // would be dropped and the panel would still shut.
  if (PanelInCloseAnimal) {
    StopClosing();
    RunOpening();
  } else if (!_openPanel) {
    RunOpening();
  }
}

void NativeTestManager::ClosePanel() {
  if (PanelInOpenAnimal) {
    StopOpening();
    RunClosing();
  } else if (_openPanel) {
    RunClosing();
  }
}
