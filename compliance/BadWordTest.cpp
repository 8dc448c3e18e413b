#include "compliance/BadWordTest.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "host/Zelk_KuoZhan.h"

namespace {

constexpr const char* kResource = "BadWord";

// Reached without a prepared filter, as when new_BadWordTest is called directly, this throws
// instead of dereferencing null.
BadWordTest& Filter() {
  BadWordTest* filter = BadWordTest::instance.get();
  if (!filter) throw std::logic_error("the sensitive-word filter is not prepared");
  return *filter;
}

// The order matters: loading goes through Filter, which needs the instance, and building needs the
// text.
void Prepare() {
  BadWordTest::CreateBadWordTestInstance();
  BadWordTest::LoadBadWordText();
  BadWordTest::BuildBadWordList();
}

}  // namespace

BadWordTest::NoWordList::NoWordList()
    : std::runtime_error(std::string("no sensitive-word list: the resource \"") + kResource +
                         "\" is missing and no text is assigned") {}

void BadWordTest::CreateBadWordTestManager() { Prepare(); }

bool BadWordTest::HaveBadWord(const std::string& str) {
  Prepare();
  return new_BadWordTest(str);
}

bool BadWordTest::IsBadWord(const std::string& str) {
  Prepare();
  return f_BadWordTest(str);
}

// Negates equality, not containment: with the entry "ab", the text "xaby" gives true here and also
// true from HaveBadWord.
bool BadWordTest::IsNotBadWord(const std::string& str) {
  Prepare();
  return !f_BadWordTest(str);
}

bool BadWordTest::new_BadWordTest(const std::string& str) {
  // An empty entry (a doubled separator, or the line feed that ends most files) is found in no
  // text: it would be found in every one.
  return Filter().Matcher().FoundIn(str);
}

bool BadWordTest::f_BadWordTest(const std::string& str) { return Filter().Matcher().Equals(str); }

const WordMatcher& BadWordTest::Matcher() {
  if (!matched_) {
    matcher_ = WordMatcher(BadWordList);
    matched_ = true;
  }
  return matcher_;
}

void BadWordTest::CreateBadWordTestInstance() {
  if (instance) {
    engine::Log::Info("敏感词检测器已创建");
    return;
  }
  engine::Log::Info("敏感词检测器不存在，创建敏感词检测器");
  engine::GameObject* go = engine::GameObject::Create();
  // Awake is what registers the component in instance, and the next step of Prepare relies on that
  // having happened.
  go->AddComponent<BadWordTest>()->SetUp();
}

void BadWordTest::LoadBadWordText() {
  BadWordTest& filter = Filter();
  // Tests whether a text is present, not whether it has content: an assigned empty string also
  // keeps the resource from being read.
  if (filter.badWordText) {
    engine::Log::Info("已加载屏蔽词文件");
    return;
  }
  engine::Log::Info("没有加载屏蔽词文件");
  filter.badWordText = engine::Resources::TryLoadText(kResource);
  // A missing resource is the query's error, raised where the list is built.
  if (filter.badWordText) engine::Log::Info("屏蔽词文件加载成功");
}

void BadWordTest::BuildBadWordList() {
  BadWordTest& filter = Filter();
  if (!filter.BadWordList.empty()) {
    engine::Log::Info("已加载屏蔽词列表");
    filter.Matcher();  // a list filled in the scene is matched from its first query on
    return;
  }
  engine::Log::Info("没有加载屏蔽词列表");
  filter.matched_ = false;
  if (!filter.badWordText) throw NoWordList();
  filter.BadWordList = Split(*filter.badWordText);
  filter.Matcher();
  engine::Log::Info("屏蔽词列表加载成功");
}

std::vector<std::string> BadWordTest::Split(const std::string& text) {
  constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";  // U+3001 in UTF-8
  std::vector<std::string> words;
  std::string word;
  // An editor may begin a UTF-8 file with a byte-order mark; it is no part of the first word.
  for (size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < text.size();) {
    if (text.compare(i, kIdeographicComma.size(), kIdeographicComma) == 0) {
      words.push_back(std::move(word));
      word.clear();
      i += kIdeographicComma.size();
    } else if (text[i] == ',' || text[i] == '\n') {
      words.push_back(std::move(word));
      word.clear();
      ++i;
    } else {
      word += text[i++];
    }
  }
  words.push_back(std::move(word));
  return words;
}

void BadWordTest::Awake() { engine::KeepFirstAcrossLoads(instance, this); }

void BadWordTest::SetUp() {
  if (gameObject()->name() != "BadWordTestManager") gameObject()->SetName("BadWordTestManager");
  Zelk_KuoZhan::Zero(transform());
  engine::Log::Info("敏感词检测器已就绪");
}
