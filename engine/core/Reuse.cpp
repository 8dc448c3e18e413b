#include "engine/core/Reuse.h"

#include <algorithm>

namespace engine::detail {

namespace {
// Never destroyed: names may be given back while other statics go at exit.
std::vector<std::string>& SpareNames() {
  static auto* spare = new std::vector<std::string>;
  return *spare;
}
}  // namespace

// Names made on the heap get this much room at least, so that a kept one fits most names.
constexpr size_t kNameRoom = 64;

std::string TakeName(std::string_view text, std::string_view suffix) {
  auto& spare = SpareNames();
  std::string name;
  const size_t size = text.size() + suffix.size();
  if (size > name.capacity()) {
    if (!spare.empty()) {
      name = std::move(spare.back());
      spare.pop_back();
    }
    name.reserve(std::max(size, kNameRoom));
  }
  name.assign(text).append(suffix);
  return name;
}

void KeepSpareNames() {
  // More long names at once than a level's objects come and go by, each a string's room.
  constexpr size_t kSpares = 512;
  auto& spare = SpareNames();
  spare.reserve(std::max(spare.capacity(), 2 * kSpares));
  while (spare.size() < kSpares) spare.emplace_back().reserve(kNameRoom);
}

void GiveName(std::string&& name) {
  // Short names live inside the string itself; storage smaller than a kept name's room would
  // only be made again by the next TakeName that got it.
  if (name.capacity() < kNameRoom) return;
  name.clear();
  auto& spare = SpareNames();
  if (spare.capacity() == spare.size()) spare.reserve(std::max<size_t>(256, 2 * spare.size()));
  spare.push_back(std::move(name));
}

}  // namespace engine::detail
