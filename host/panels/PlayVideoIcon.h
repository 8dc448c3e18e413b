#pragma once
// Shows or hides the video icon of every screen that carries one, all at once, from one static
// call. Each icon follows the call while its object is enabled.
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"

using PlayerVideoIconEvent = engine::Event<bool>;

class PlayVideoIcon : public engine::Behaviour {
 public:
  static inline PlayerVideoIconEvent ShowPlayerVideoIcon;
  engine::Ref<engine::GameObject> _chi;  // the icon

  PlayVideoIcon() = default;
  // A copy subscribes on its own when it is enabled.
  PlayVideoIcon(const PlayVideoIcon& o) : Behaviour(o), _chi(o._chi) {}

  // Names the object "Zelk_PlayVideoIconManager" and takes its first child as the icon.
  void EditorDefaults();
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // true shows, false hides every enabled icon.
  static void ShowVideoIcon(bool type);

 private:
  engine::EventToken token_;
};
