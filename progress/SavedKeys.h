#pragma once
// The catalogue of every saved key of the game: its type, whether it goes through
// ProtectedPrefs or straight to the plain store (PlainPrefs), and what readers use when it was
// never written. Code names a key by its constant (saved::Coins, saved::BGM_TYPE): a misspelt
// name does not compile, and a key of one store does not fit the other store's calls.
#include <array>
#include <span>
#include <string_view>

enum class SavedType { Int, Float, String };

struct SavedKey {
  std::string_view key;
  SavedType type;
  bool isProtected;
  std::string_view missing;  // what a reader gets for a key never written
  std::string_view meaning;
};
// A key of the protected store and one of the plain store; only the catalogue below makes them.
struct ProtectedKey : SavedKey {};
struct PlainKey : SavedKey {};

// Each key once, in the catalogue's order: its constant, its text, its type, what a reader gets
// for a key never written, its meaning.
#define LANERUNNER_PROTECTED_KEYS(X)                                                   \
  X(Coins, "Coins", Int, "0", "coin balance")                                          \
  X(HighScore, "HighScore", Float, "0", "best distance")                               \
  X(mLamp, "mLamp", Int, "0", "lamp lives, the revive currency")                       \
  X(m_LvL, "m_LvL", Int, "0", "magnet stock")                                          \
  X(b_LvL, "b_LvL", Int, "0", "shoes stock")                                           \
  X(k_LvL, "k_LvL", Int, "0", "cover (flight) stock")                                  \
  X(d_LvL, "d_LvL", Int, "0", "double-coin level")                                     \
  X(mBook, "mBook", Int, "0", "books collected")                                       \
  X(mPipe, "mPipe", Int, "0", "pipes collected")                                       \
  X(mEmerald, "mEmerald", Int, "0", "emeralds collected")                              \
  X(mGold, "mGold", Int, "0", "gold collected")                                        \
  X(mKalyan, "mKalyan", Int, "0", "hookahs collected")                                 \
  X(mRubin, "mRubin", Int, "0", "rubies collected")                                    \
  X(mUrna, "mUrna", Int, "0", "urns collected")                                        \
  X(mVaza, "mVaza", Int, "0", "vases collected")                                       \
  X(mb, "mb", Int, "0", "book mission paid")                                           \
  X(mp, "mp", Int, "0", "pipe mission paid")                                           \
  X(me, "me", Int, "0", "emerald mission paid")                                        \
  X(mg, "mg", Int, "0", "gold mission paid")                                           \
  X(mk, "mk", Int, "0", "hookah mission paid")                                         \
  X(mr, "mr", Int, "0", "ruby mission paid")                                           \
  X(mu, "mu", Int, "0", "urn mission paid")                                            \
  X(mv, "mv", Int, "0", "vase mission paid")                                           \
  X(cc, "cc", Int, "0", "coin mission paid")                                           \
  X(Mute, "Mute", Int, "(scene's own sound state)", "menu sound switch, 1 = sound on") \
  X(bunner, "bunner", Int, "0", "no-ads purchase made")                                \
  X(Characters, "Characters", Int, "(absent until the shop first starts)",             \
    "outfit keys initialised")                                                         \
  X(Cap, "Cap", Int, "0", "cap shown in the shop preview")                             \
  X(Character1, "Character1", Int, "0", "character 1 owned")                           \
  X(Character2, "Character2", Int, "0", "character 2 owned")                           \
  X(Character3, "Character3", Int, "0", "character 3 owned")                           \
  X(Character4, "Character4", Int, "0", "character 4 owned")                           \
  X(Cap1, "Cap1", Int, "0", "helmet 1 owned")                                          \
  X(Cap2, "Cap2", Int, "0", "helmet 2 owned")                                          \
  X(Cap3, "Cap3", Int, "0", "helmet 3 owned")                                          \
  X(Cap4, "Cap4", Int, "0", "helmet 4 owned")                                          \
  X(Knife1, "Knife1", Int, "0", "knife 1 owned")                                       \
  X(Knife2, "Knife2", Int, "0", "knife 2 owned")                                       \
  X(Knife3, "Knife3", Int, "0", "knife 3 owned")                                       \
  X(Knife4, "Knife4", Int, "0", "knife 4 owned")                                       \
  X(Knife5, "Knife5", Int, "0", "knife 5 owned")                                       \
  X(Clock1, "Clock1", Int, "0", "golden pistol owned")                                 \
  X(Ak471, "Ak471", Int, "0", "golden rifle owned")                                    \
  X(Oculus1, "Oculus1", Int, "0", "golden sunglasses owned")                           \
  X(ClockStart, "ClockStart", Int, "0", "golden pistol worn")                          \
  X(AkStart, "AkStart", Int, "0", "golden rifle worn")                                 \
  X(SpectatesStart, "SpectatesStart", Int, "0", "golden sunglasses worn")              \
  X(Player, "Player", Int, "0 (dressed as 1)", "selected character")                   \
  X(Helmet, "Helmet", Int, "0 (dressed as 1)", "selected helmet")                      \
  X(Whinger, "Whinger", Int, "0 (no knife)", "selected knife")                         \
  X(DaysCount, "DaysCount", Int, "0", "index of the next daily gift, 0 to 4")          \
  X(LastGiftDateTime, "LastGiftDateTime", String, "(never claimed)",                   \
    "date of the last claimed daily gift")
#define LANERUNNER_PLAIN_KEYS(X)                                                              \
  X(BGM_TYPE, "BGM_TYPE", Int, "1", "background music switch")                                \
  X(BGM_VOLUME_TYPE, "BGM_VOLUME_TYPE", Int, "6", "music volume in tenths")                   \
  X(Key_ConfirmPrivacy, "Key_ConfirmPrivacy", Int, "0", "privacy consent")                    \
  X(MagnetFromStock, "1", Int, "0", "a stock-started magnet is running (1) or has ended (2)") \
  X(FlightFromStock, "2", Int, "0", "a stock-started flight is running (1) or has ended (2)") \
  X(ShoesFromStock, "3", Int, "0", "a stock-started shoes power-up is running (1) or has ended (2)")

namespace saved {

#define LANERUNNER_PROTECTED_KEY(name, text, type, missing, meaning) \
  inline constexpr ProtectedKey name{{text, SavedType::type, true, missing, meaning}};
#define LANERUNNER_PLAIN_KEY(name, text, type, missing, meaning) \
  inline constexpr PlainKey name{{text, SavedType::type, false, missing, meaning}};
LANERUNNER_PROTECTED_KEYS(LANERUNNER_PROTECTED_KEY)
LANERUNNER_PLAIN_KEYS(LANERUNNER_PLAIN_KEY)
#undef LANERUNNER_PROTECTED_KEY
#undef LANERUNNER_PLAIN_KEY

// The shop's numbered items by their index (item 1 first).
inline constexpr std::array<const ProtectedKey*, 4> CharacterOwned = {&Character1, &Character2,
                                                                      &Character3, &Character4};
inline constexpr std::array<const ProtectedKey*, 4> CapOwned = {&Cap1, &Cap2, &Cap3, &Cap4};
inline constexpr std::array<const ProtectedKey*, 5> KnifeOwned = {&Knife1, &Knife2, &Knife3,
                                                                  &Knife4, &Knife5};

}  // namespace saved

// Every key of the catalogue, in its order.
std::span<const SavedKey* const> SavedKeys();
// For tools that take a key by its text: the catalogue's entry, or nullptr.
const SavedKey* FindSavedKey(std::string_view key);
// A catalogue entry as the key of its store (isProtected tells which one it is).
inline const ProtectedKey& AsProtectedKey(const SavedKey& entry) {
  return static_cast<const ProtectedKey&>(entry);
}
inline const PlainKey& AsPlainKey(const SavedKey& entry) {
  return static_cast<const PlainKey&>(entry);
}
std::string_view SavedTypeName(SavedType type);
