#include "engine/core/Reuse.h"

namespace engine::detail {

namespace {
// Never destroyed: names may be given back while other statics go at exit.
std::vector<std::string>& SpareNames() {
  static auto* spare = new std::vector<std::string>;
  return *spare;
}
}  // namespace

std::string TakeName(std::string_view text, std::string_view suffix) {
  auto& spare = SpareNames();
  std::string name;
  if (text.size() + suffix.size() > name.capacity() && !spare.empty()) {
    name = std::move(spare.back());
    spare.pop_back();
  }
  name.assign(text).append(suffix);
  return name;
}

void GiveName(std::string&& name) {
  // Short names live inside the string itself; only storage of the heap is worth keeping.
  if (name.capacity() <= std::string().capacity()) return;
  name.clear();
  SpareNames().push_back(std::move(name));
}

}  // namespace engine::detail
