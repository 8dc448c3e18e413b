#pragma once
// Reads the game's sources for the saved keys its calls name: every call of ProtectedPrefs or of
// the plain store (engine::PlayerPrefs) that reads, writes, tests or deletes a key, and the key
// texts its first argument can carry. The argument may be a text, a text followed by a number
// ("Cap" + id: a prefix), or a name the reader follows within the file: a field of a constant
// table, a range-for over texts or over a table, a local set from such a thing, a parameter of a
// function called in the file; a named constant set to a text anywhere in the sources.
#include <string>
#include <vector>

namespace keyuses {

struct Source {
  std::string path;  // as the findings name it
  std::string text;
};

struct KeyUse {
  std::string where;     // path:line of the call
  std::string call;      // "ProtectedPrefs::GetInt" or "PlayerPrefs::SetInt" ...
  bool isProtected;      // through ProtectedPrefs; else the plain store
  std::string argument;  // the first argument as written (tokens joined by spaces)
  // The key texts the argument can carry; a text followed by a number reads as the prefix with
  // "*" after it.
  std::vector<std::string> keys;
  std::string unresolved;  // why the key texts could not be found; empty when they were
};

// Every key call in the sources, in order.
std::vector<KeyUse> FindKeyUses(const std::vector<Source>& sources);

}  // namespace keyuses
