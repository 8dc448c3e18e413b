#pragma once
// Finds any of many words in a text at once: an Aho–Corasick automaton over the words' bytes,
// built once from the list, so a text is read a single time however long the list is (a walk
// over the list with one substring search per word costs a frame's worth for a paragraph
// against a publisher's list of tens of thousands of words).
//
// Matching is exact, byte for byte (UTF-8 text compares as its code units do: case and
// normalisation count). An empty word is never found inside a text, since it would be found
// in every one; it still equals the empty text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WordMatcher {
 public:
  WordMatcher() = default;
  explicit WordMatcher(const std::vector<std::string>& words);

  // True when some non-empty word occurs in the text.
  bool FoundIn(std::string_view text) const;
  // True when some word equals the whole text.
  bool Equals(std::string_view text) const;

 private:
  static constexpr uint32_t kNone = 0;  // no node: the root is never anyone's child
  static constexpr uint8_t kWordEnd = 1;
  static constexpr uint8_t kFinds = 2;  // a word ends here or at a suffix of this node's path

  uint32_t Child(uint32_t node, uint8_t byte) const;

  // Nodes in breadth-first order; a node's children are consecutive, sorted by their byte.
  std::vector<uint32_t> firstChild_;
  std::vector<uint16_t> childCount_;
  std::vector<uint8_t> byte_;  // the byte on the edge into the node
  std::vector<uint32_t> fail_;
  std::vector<uint8_t> flags_;
  uint32_t rootNext_[256] = {};  // the root's children by byte, the commonest step
};
