#pragma once
// The outfit objects of a runner figure (the same set on the shop preview and on the runner of
// a run) and how a character wears them.
#include <array>

#include "engine/core/GameObject.h"
#include "progress/SceneRefs.h"

struct Outfit {
  std::array<engine::Ref<engine::GameObject>, 4> characters;  // bodies
  std::array<engine::Ref<engine::GameObject>, 4> caps;        // helmets
  engine::Ref<engine::GameObject> capChar3;  // the first helmet as the third character wears it
  std::array<engine::Ref<engine::GameObject>, 5> knifes;
  std::array<engine::Ref<engine::GameObject>, 2> jacket;
  engine::Ref<engine::GameObject> bear;  // beard
  std::array<engine::Ref<engine::GameObject>, 3> belt;
  engine::Ref<engine::GameObject> ocular;  // golden sunglasses
  engine::Ref<engine::GameObject> ak47;    // golden rifle
  engine::Ref<engine::GameObject> clock;   // golden pistol
  engine::Ref<engine::GameObject> MaskAnonim;

  // The character number a saved choice dresses as: 2, 3 and 4 stand for themselves, anything
  // else for the first character.
  static int CharacterNumber(int saved) { return saved >= 2 && saved <= 4 ? saved : 1; }
  // Body, beard, jackets, belts and mask of a character (1 to 4); the sunglasses come off the
  // fourth, who never wears them.
  void DressCharacter(int character) const;
  // Shows the index of a group and hides the rest of it (an index outside hides them all).
  template <size_t N>
  static void ShowOnly(const std::array<engine::Ref<engine::GameObject>, N>& group, int index) {
    for (size_t i = 0; i < N; ++i) SetShown(group[i], static_cast<int>(i) == index);
  }
};
