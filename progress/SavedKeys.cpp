/*
 * Gathers pointers to the catalogue's constants into one table, protected keys first and plain
 * ones after, and answers lookups from it. Two keys sharing a text stop the build, so a lookup by
 * text has at most one match.
 */
#include "progress/SavedKeys.h"

#include <iterator>

namespace {

#define LANERUNNER_ENTRY(name, ...) &saved::name,
constexpr const SavedKey* kCatalogue[] = {LANERUNNER_PROTECTED_KEYS(LANERUNNER_ENTRY)
                                              LANERUNNER_PLAIN_KEYS(LANERUNNER_ENTRY)};
#undef LANERUNNER_ENTRY

constexpr bool TextsAreUnique() {
  // Starting j past i compares each pair once: three keys give 0-1, 0-2 and 1-2.
  for (size_t i = 0; i < std::size(kCatalogue); ++i)
    for (size_t j = i + 1; j < std::size(kCatalogue); ++j)
      if (kCatalogue[i]->key == kCatalogue[j]->key) return false;
  return true;
}
static_assert(TextsAreUnique(), "two saved keys of the catalogue share a text");

}  // namespace

std::span<const SavedKey* const> SavedKeys() { return kCatalogue; }

const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey* k : kCatalogue)
    if (k->key == key) return k;
  return nullptr;
}

std::string_view SavedTypeName(SavedType type) {
  switch (type) {
    case SavedType::Int:
      return "int";
    case SavedType::Float:
      return "float";
    case SavedType::String:
      return "string";
  }
  return "?";
}
