#include "compliance/WordMatcher.h"

#include <algorithm>

WordMatcher::WordMatcher(const std::vector<std::string>& list) {
  bool emptyWord = false;
  std::vector<std::string_view> words;
  words.reserve(list.size());
  for (const std::string& w : list) {
    if (w.empty())
      emptyWord = true;
    else
      words.emplace_back(w);
  }
  // Sorted (as unsigned bytes), the words below a node of the trie are one run of the list, and
  // its children's runs follow each other in the order of their bytes.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());

  struct Run {
    uint32_t begin, end, depth;
  };
  std::vector<Run> runs{{0, static_cast<uint32_t>(words.size()), 0}};
  std::vector<uint32_t> parent{kNone};
  auto addNode = [&](Run run, uint8_t byte, uint32_t from) {
    runs.push_back(run);
    parent.push_back(from);
    byte_.push_back(byte);
    firstChild_.push_back(0);
    childCount_.push_back(0);
    flags_.push_back(0);
  };
  byte_.push_back(0);
  firstChild_.push_back(0);
  childCount_.push_back(0);
  flags_.push_back(emptyWord ? kWordEnd : 0);
  // Nodes are numbered as they are made, so this walk is breadth first.
  for (uint32_t node = 0; node < runs.size(); ++node) {
    auto [begin, end, depth] = runs[node];
    // The words that end here sort before the longer ones.
    for (; begin < end && words[begin].size() == depth; ++begin) flags_[node] |= kWordEnd;
    firstChild_[node] = static_cast<uint32_t>(runs.size());
    while (begin < end) {
      const auto byte = static_cast<uint8_t>(words[begin][depth]);
      uint32_t next = begin + 1;
      while (next < end && static_cast<uint8_t>(words[next][depth]) == byte) ++next;
      addNode({begin, next, depth + 1}, byte, node);
      ++childCount_[node];
      begin = next;
    }
  }

  for (uint16_t i = 0; i < childCount_[0]; ++i) rootNext_[byte_[1 + i]] = 1 + i;
  // A node's failure link is the longest proper suffix of its path that is also a path; every
  // such suffix is shallower, so it was linked before.
  fail_.assign(runs.size(), 0);
  for (uint32_t node = 1; node < runs.size(); ++node) {
    uint32_t link = 0;
    if (parent[node] != 0) {
      for (link = fail_[parent[node]];;) {
        if (uint32_t next = Child(link, byte_[node]); next != kNone) {
          link = next;
          break;
        }
        if (link == 0) break;
        link = fail_[link];
      }
    }
    fail_[node] = link;
    if ((flags_[node] & kWordEnd) || (flags_[link] & kFinds)) flags_[node] |= kFinds;
  }
}

uint32_t WordMatcher::Child(uint32_t node, uint8_t byte) const {
  if (node == 0) return rootNext_[byte];
  const auto begin = byte_.begin() + firstChild_[node];
  const auto end = begin + childCount_[node];
  const auto it = std::lower_bound(begin, end, byte);
  return it != end && *it == byte ? static_cast<uint32_t>(it - byte_.begin()) : kNone;
}

bool WordMatcher::FoundIn(std::string_view text) const {
  if (flags_.empty()) return false;
  uint32_t node = 0;
  for (char ch : text) {
    const auto byte = static_cast<uint8_t>(ch);
    for (;;) {
      if (uint32_t next = Child(node, byte); next != kNone) {
        node = next;
        break;
      }
      if (node == 0) break;
      node = fail_[node];
    }
    if (flags_[node] & kFinds) return true;
  }
  return false;
}

bool WordMatcher::Equals(std::string_view text) const {
  if (flags_.empty()) return false;
  uint32_t node = 0;
  for (char ch : text)
    if ((node = Child(node, static_cast<uint8_t>(ch))) == kNone) return false;
  return (flags_[node] & kWordEnd) != 0;
}
