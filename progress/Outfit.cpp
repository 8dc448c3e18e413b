/*
 * Sets beard, jackets, belts and mask on every call, so a change of character leaves none of them
 * behind.
 */
#include "progress/Outfit.h"

void Outfit::DressCharacter(int character) const {
  const int c = CharacterNumber(character);
  ShowOnly(characters, c - 1);
  SetShown(bear, c == 2);
  SetShown(jacket[0], c == 4);
  SetShown(jacket[1], c == 2);
  SetShown(belt[0], c == 2);
  SetShown(belt[1], c == 3);
  SetShown(belt[2], c == 4);
  SetShown(MaskAnonim, c == 4);
  if (c == 4) SetShown(ocular, false);
}
