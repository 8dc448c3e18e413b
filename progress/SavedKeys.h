#pragma once
// The catalogue of every saved key of the game: its type, whether it goes through
// ProtectedPrefs or straight to the plain store, and what readers use when it was never written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SavedType { Int, Float, String };

struct SavedKey {
  std::string_view key;
  SavedType type;
  bool isProtected;
  std::string_view missing;  // what a reader gets for a key never written
  std::string_view meaning;
};

const std::vector<SavedKey>& SavedKeys();
const SavedKey* FindSavedKey(std::string_view key);
std::string_view SavedTypeName(SavedType type);
