#pragma once
// Storage the core lends and takes back, so that work done all through steady play (copying a
// template, destroying a segment, calling a list of behaviours that callbacks may change) does
// not ask the heap each time: lists lent for the length of a call, and the text storage of the
// names of destroyed objects. Main thread only, like scene objects; not for game code.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::detail {

// A list lent for the length of a call and given back with its storage. Calls may nest: each
// one borrows a list of its own.
template <class T>
class ScratchList {
 public:
  ScratchList() {
    auto& spare = Spare();
    if (!spare.empty()) {
      list_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchList() {
    list_.clear();
    Spare().push_back(std::move(list_));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  // Never destroyed: lists may be given back while other statics go at exit.
  static std::vector<std::vector<T>>& Spare() {
    static auto* spare = new std::vector<std::vector<T>>;
    return *spare;
  }
  std::vector<T> list_;
};

// A string holding `text` and then `suffix`, in the storage of a name given back earlier when
// there is one.
std::string TakeName(std::string_view text, std::string_view suffix = {});
// Keeps the storage of a name that is no longer needed for a later TakeName.
void GiveName(std::string&& name);

}  // namespace engine::detail
