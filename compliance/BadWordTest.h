#pragma once
// The sensitive-word filter: tells whether a text is, or contains, a word of the list in the
// text resource "BadWord". The filter lives in one component kept across scene loads, made on
// the first query when no scene placed one; every query first makes sure the filter, its text
// and its list exist, so callers need no set-up. Main thread only.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compliance/WordMatcher.h"
#include "engine/core/GameObject.h"

class BadWordTest : public engine::Behaviour {
 public:
  // A query that found neither an assigned text nor the resource "BadWord".
  struct NoWordList : std::runtime_error {
    NoWordList();
  };

  static inline engine::Ref<BadWordTest> instance;
  // The word list's source text; assigned in the scene, else loaded from "BadWord".
  std::optional<std::string> badWordText;
  // The words in file order; empty until built. Once built (or filled in the scene) it is not
  // changed: the queries read the matcher made from it.
  std::vector<std::string> BadWordList;

  // Public queries; each prepares the filter first and throws NoWordList without a list.
  static void CreateBadWordTestManager();
  static bool HaveBadWord(const std::string& str);
  static bool IsBadWord(const std::string& str);
  static bool IsNotBadWord(const std::string& str);

  // Containment and equality on the current list; they need a prepared filter.
  static bool new_BadWordTest(const std::string& str);
  static bool f_BadWordTest(const std::string& str);

  // The preparation steps, in this order; each writes one log line whatever it finds.
  static void CreateBadWordTestInstance();
  static void LoadBadWordText();
  static void BuildBadWordList();

  // The words of a list text: separated by the ideographic comma, the comma and the line
  // feed; empty entries are kept, a carriage return stays part of its word.
  static std::vector<std::string> Split(const std::string& text);

  void Awake() override;
  // Names the object, zeroes its transform and says so; also the editor-time default.
  void SetUp();

 private:
  // The matcher of BadWordList, made when the list is built or first read.
  const WordMatcher& Matcher();
  WordMatcher matcher_;
  bool matched_ = false;  // matcher_ is BadWordList's
};
