#pragma once
// Storage the core lends and takes back, so that work done all through steady play (copying a
// template, destroying a segment, calling a list of behaviours that callbacks may change) does
// not ask the heap each time: lists lent for the length of a call, and the text storage of the
// names of destroyed objects. Main thread only, like scene objects; not for game code.
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Pool.h"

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
  // Lent holding a copy of `from`: for lists that callbacks may change while they are walked.
  template <class Range>
  explicit ScratchList(const Range& from) : ScratchList() {
    list_.assign(std::begin(from), std::end(from));
  }
  ~ScratchList() {
    list_.clear();
    Spare().push_back(std::move(list_));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;

  PooledVector<T>& operator*() { return list_; }
  PooledVector<T>* operator->() { return &list_; }

 private:
  // Never destroyed: lists may be given back while other statics go at exit.
  // Room from the start for lists lent deeper than calls nest in practice.
  static std::vector<PooledVector<T>>& Spare() {
    static auto* spare = [] {
      auto* lists = new std::vector<PooledVector<T>>;
      lists->reserve(32);
      return lists;
    }();
    return *spare;
  }
  PooledVector<T> list_;
};

// A string holding `text` and then `suffix`, in the storage of a name given back earlier when
// there is one.
std::string TakeName(std::string_view text, std::string_view suffix = {});
// Keeps the storage of a name that is no longer needed for a later TakeName.
void GiveName(std::string&& name);
// Makes sure of names' storage for a level's objects that come and go (with the pool's headroom).
void KeepSpareNames();

}  // namespace engine::detail
