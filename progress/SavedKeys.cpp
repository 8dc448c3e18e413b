/*
 * Keeps the catalogue of saved keys as one constant table and answers lookups from it. SavedKeys
 * builds the table on its first call and hands out the same vector from then on; FindSavedKey
 * scans that vector and returns a pointer into it, and SavedTypeName turns the type of a row into
 * text. Nothing here reads or writes a saved value: the rows only describe the keys.
 */
#include "progress/SavedKeys.h"

namespace {
// Short aliases that keep each row below on one line. The columns follow the field order of
// SavedKey: key, type, isProtected, missing, meaning.
constexpr SavedType I = SavedType::Int;
constexpr SavedType F = SavedType::Float;
constexpr SavedType S = SavedType::String;
}  // namespace

const std::vector<SavedKey>& SavedKeys() {
  // Built once and never changed, so references and pointers to rows stay valid until the program
  // ends. The views point at string literals, which live as long. The fourth column is text for a
  // reader, not a value to parse: some rows hold a note such as "0 (no knife)".
  static const std::vector<SavedKey> keys = {
      {"Coins", I, true, "0", "coin balance"},
      {"HighScore", F, true, "0", "best distance"},
      {"mLamp", I, true, "0", "lamp lives, the revive currency"},
      {"m_LvL", I, true, "0", "magnet stock"},
      {"b_LvL", I, true, "0", "shoes stock"},
      {"k_LvL", I, true, "0", "cover (flight) stock"},
      {"d_LvL", I, true, "0", "double-coin level"},
      {"mBook", I, true, "0", "books collected"},
      {"mPipe", I, true, "0", "pipes collected"},
      {"mEmerald", I, true, "0", "emeralds collected"},
      {"mGold", I, true, "0", "gold collected"},
      {"mKalyan", I, true, "0", "hookahs collected"},
      {"mRubin", I, true, "0", "rubies collected"},
      {"mUrna", I, true, "0", "urns collected"},
      {"mVaza", I, true, "0", "vases collected"},
      {"mb", I, true, "0", "book mission paid"},
      {"mp", I, true, "0", "pipe mission paid"},
      {"me", I, true, "0", "emerald mission paid"},
      {"mg", I, true, "0", "gold mission paid"},
      {"mk", I, true, "0", "hookah mission paid"},
      {"mr", I, true, "0", "ruby mission paid"},
      {"mu", I, true, "0", "urn mission paid"},
      {"mv", I, true, "0", "vase mission paid"},
      {"cc", I, true, "0", "coin mission paid"},
      {"Mute", I, true, "(scene's own sound state)", "menu sound switch, 1 = sound on"},
      {"bunner", I, true, "0", "no-ads purchase made"},
      {"Characters", I, true, "(absent until the shop first starts)", "outfit keys initialised"},
      {"Cap", I, true, "0", "cap shown in the shop preview"},
      {"Character1", I, true, "0", "character 1 owned"},
      {"Character2", I, true, "0", "character 2 owned"},
      {"Character3", I, true, "0", "character 3 owned"},
      {"Character4", I, true, "0", "character 4 owned"},
      {"Cap1", I, true, "0", "helmet 1 owned"},
      {"Cap2", I, true, "0", "helmet 2 owned"},
      {"Cap3", I, true, "0", "helmet 3 owned"},
      {"Cap4", I, true, "0", "helmet 4 owned"},
      {"Knife1", I, true, "0", "knife 1 owned"},
      {"Knife2", I, true, "0", "knife 2 owned"},
      {"Knife3", I, true, "0", "knife 3 owned"},
      {"Knife4", I, true, "0", "knife 4 owned"},
      {"Knife5", I, true, "0", "knife 5 owned"},
      {"Clock1", I, true, "0", "golden pistol owned"},
      {"Ak471", I, true, "0", "golden rifle owned"},
      {"Oculus1", I, true, "0", "golden sunglasses owned"},
      {"ClockStart", I, true, "0", "golden pistol worn"},
      {"AkStart", I, true, "0", "golden rifle worn"},
      {"SpectatesStart", I, true, "0", "golden sunglasses worn"},
      {"Player", I, true, "0 (dressed as 1)", "selected character"},
      {"Helmet", I, true, "0 (dressed as 1)", "selected helmet"},
      {"Whinger", I, true, "0 (no knife)", "selected knife"},
      {"DaysCount", I, true, "0", "index of the next daily gift, 0 to 4"},
      {"LastGiftDateTime", S, true, "(never claimed)", "date of the last claimed daily gift"},
      {"BGM_TYPE", I, false, "1", "background music switch"},
      {"BGM_VOLUME_TYPE", I, false, "6", "music volume in tenths"},
      {"Key_ConfirmPrivacy", I, false, "0", "privacy consent"},
      {"1", I, false, "0", "a stock-started magnet is running (1) or has ended (2)"},
      {"2", I, false, "0", "a stock-started flight is running (1) or has ended (2)"},
      {"3", I, false, "0", "a stock-started shoes power-up is running (1) or has ended (2)"},
  };
  return keys;
}

// Compares whole keys with case, row by row: "Cap" finds the row of "Cap" and not "Cap1". A key
// must stand in the table once, because the first match wins. An unlisted key gives null, so
// callers test the result before using it.
const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey& k : SavedKeys())
    if (k.key == key) return &k;
  return nullptr;
}

std::string_view SavedTypeName(SavedType type) {
  // There is no default case, so a compiler can warn when a new enumerator lacks its name here.
  switch (type) {
    case SavedType::Int:
      return "int";
    case SavedType::Float:
      return "float";
    case SavedType::String:
      return "string";
  }
  // Reached only by a value cast from outside the enumeration.
  return "?";
}
