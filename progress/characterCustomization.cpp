/*
 * Rebuilds the runner's whole outfit from the protected saved values, once at Start and again in
 * each frame in which Escape is down.
 */
#include "progress/characterCustomization.h"

#include "engine/core/Input.h"
#include "progress/ProtectedPrefs.h"

void characterCustomization::Start() { Customize(); }

void characterCustomization::Update() {
  // The back key leaves the shop; whatever was tried on there comes off again.
  if (engine::Input::GetKey(engine::KeyCode::Escape)) Customize();
}

void characterCustomization::Customize() {
  const int character = CharacterNumber(ProtectedPrefs::GetInt(saved::Player));
  DressCharacter(character);

  const int helmet = ProtectedPrefs::GetInt(saved::Helmet);
  // Helmets 2 to 4 show caps 1 to 3, so a saved 3 shows caps[2]; other values, an unset 0
  // included, fall back to caps[0].
  const bool firstHelmet = helmet < 2 || helmet > 4;
  ShowOnly(caps, firstHelmet ? 0 : helmet - 1);
  // Character 3 wears capChar3 in place of caps[0].
  if (firstHelmet && character == 3) SetShown(caps[0], false);
  SetShown(capChar3, firstHelmet && character == 3);

  const int knife = ProtectedPrefs::GetInt(saved::Whinger);
  ShowOnly(knifes, knife - 1);

  SetShown(clock, ProtectedPrefs::GetInt(saved::ClockStart) == 1);
  SetShown(ak47, ProtectedPrefs::GetInt(saved::AkStart) == 1);
  SetShown(ocular, ProtectedPrefs::GetInt(saved::SpectatesStart) == 1 && character != 4);
}
