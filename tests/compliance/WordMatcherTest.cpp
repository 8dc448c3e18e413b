#include "compliance/WordMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The walk the matcher replaces: one substring search per non-empty word, one comparison per
// word.
bool WalkFinds(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& w) {
    return !w.empty() && text.find(w) != std::string::npos;
  });
}
bool WalkEquals(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string Shown(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char* kHex = "0123456789abcdef";
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out + "\"";
}

std::string Shown(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& w : list) out += (out.empty() ? "" : ", ") + Shown(w);
  return "{" + out + "}";
}

// Random lists and texts over a few symbols, so that words overlap, nest in one another, recur
// and share their first bytes as a real list's do: letters in both cases, a carriage return, a
// space, two Chinese characters of one lead byte, and that lead byte alone (a word may be part
// of a character, and is then found by its bytes, as the walk finds it).
TEST(WordMatcher, AnswersAsTheWalkOverTheListDoesForRandomListsAndTexts) {
  std::mt19937 random(20270103);
  const std::vector<std::string> symbols = {"a", "b", "A", "\r", " ", "咕", "噜", "\xE5"};
  auto draw = [&](size_t most) {
    std::string s;
    for (size_t n = std::uniform_int_distribution<size_t>(0, most)(random); n > 0; --n)
      s += symbols[std::uniform_int_distribution<size_t>(0, symbols.size() - 1)(random)];
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> list(std::uniform_int_distribution<size_t>(0, 30)(random));
    for (std::string& w : list) w = draw(round % 2 ? 3 : 6);
    const WordMatcher matcher(list);
    std::vector<std::string> texts = {""};
    for (int i = 0; i < 40; ++i) texts.push_back(draw(24));
    for (const std::string& w : list) texts.insert(texts.end(), {w, draw(2) + w + draw(2)});
    for (const std::string& text : texts) {
      ASSERT_EQ(matcher.FoundIn(text), WalkFinds(list, text))
          << "list " << Shown(list) << ", text " << Shown(text);
      ASSERT_EQ(matcher.Equals(text), WalkEquals(list, text))
          << "list " << Shown(list) << ", text " << Shown(text);
    }
  }
}

TEST(WordMatcher, AnEmptyListOrAnEmptyWordFindsNothingAndOnlyAnEmptyWordEqualsTheEmptyText) {
  struct Case {
    std::vector<std::string> list;
    std::string text;
    bool found, equal;
  } cases[] = {
      {{}, "", false, false},      {{}, "abc", false, false},       {{""}, "", false, true},
      {{""}, "abc", false, false}, {{"", "b"}, "abc", true, false}, {{"abc"}, "", false, false},
  };
  for (const Case& c : cases) {
    const WordMatcher m(c.list);
    EXPECT_EQ(m.FoundIn(c.text), c.found) << Shown(c.list) << " " << Shown(c.text);
    EXPECT_EQ(m.Equals(c.text), c.equal) << Shown(c.list) << " " << Shown(c.text);
  }
  EXPECT_FALSE(WordMatcher().FoundIn("abc"));
  EXPECT_FALSE(WordMatcher().Equals(""));
}

}  // namespace
