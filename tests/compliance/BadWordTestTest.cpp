/*
 * Checks a word filter that reads its list from a resource file, splits it into words and answers
 * static queries about a text. The fixture points the engine's data root at a temporary folder, so
 * each test writes its own list before the first query. That query creates the shared filter and
 * loads the list, and later ones reuse both, so a test that needs another list must restart first.
 * The tests go from the splitting alone, through query results and log lines, to a missing list
 * and a filter placed by a scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compliance/BadWordTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace {

// A data folder of its own holding the word list the test writes.
class WordFilter : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes running at the same time apart. The old
  // data root is read in the initializer list, before the body replaces it.
  WordFilter()
      : dir_(std::filesystem::temp_directory_path() / ("lr-badword-" + std::to_string(::getpid()))),
        saved_(engine::Resources::dataRoot()) {
    std::filesystem::create_directories(dir_);
    engine::Resources::SetDataRoot(dir_);
    BadWordTest::instance = nullptr;
  }
  ~WordFilter() override {
    // The static reference is dropped while the engine still exists, since members are destroyed
    // only after this body.
    BadWordTest::instance = nullptr;
    engine::Resources::SetDataRoot(saved_);
    std::filesystem::remove_all(dir_);
  }
  void WriteList(const std::string& text) {
    // Binary mode keeps "\r\n" and "\n" exactly as given, and the temporary stream closes at the
    // end of the statement, so the file is complete before a query reads it.
    std::ofstream(dir_ / "BadWord.txt", std::ios::binary) << text;
  }
  // A fresh process, as far as the filter goes: no filter, nothing loaded.
  void Restart() {
    BadWordTest::instance = nullptr;
    // The old engine goes first; assigning the new one directly would build it while the old one
    // still lived.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
  }

  std::filesystem::path dir_, saved_;
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::ScopedLogCapture log;
};

// The number of entries is one more than the number of separators: ",a,,b、" has four, which gives
// five entries, three of them empty.
TEST(WordListSplit, BreaksAtTheIdeographicCommaTheCommaAndTheLineFeedKeepingEmptyEntries) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"a、b,c\nd", {"a", "b", "c", "d"}},
      {"abc\r\nxyz\r\n", {"abc\r", "xyz\r", ""}},
      {",a,,b、", {"", "a", "", "b", ""}},
      {"", {""}},
      {"咕噜咒、黑鸦令", {"咕噜咒", "黑鸦令"}},
      // The ideographic full stop and the fullwidth comma look alike but separate nothing.
      {"甲。乙，丙", {"甲。乙，丙"}},
      {"a;b c\tc", {"a;b c\tc"}},
      // A byte-order mark an editor put at the start of the file is no part of the first word.
      {"\xEF\xBB\xBF咕噜咒、黑鸦令", {"咕噜咒", "黑鸦令"}},
      {"a、\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BadWordTest::Split(c.text), c.words) << c.text;
}

TEST_F(WordFilter, FindsListedWordsByContainmentOrByWholeTextExactlyAsWritten) {
  enum Query { Have, Is, IsNot };
  struct Case {
    const char* list;
    Query query;
    std::string text;
    bool result;
  } cases[] = {
      {"abc,xyz", Have, "1abc2", true},
      {"abc,xyz", Is, "1abc2", false},
      {"abc,xyz", IsNot, "1abc2", true},
      {"abc,xyz", Is, "abc", true},
      {"abc,xyz", IsNot, "abc", false},
      {"abc,xyz", Have, "ABC", false},
      {"abc,xyz", Is, "ABC", false},
      {"abc,xyz", Have, "ab c", false},
      {"abc,xyz", Have, "", false},
      {"a、b,c\nd", Is, "d", true},
      {"a、b,c\nd", Is, "a、b", false},
      {"a、b,c\nd", Have, "x,y", false},
      {"咕噜咒、黑鸦令", Have, "你这个黑鸦令！", true},
      {"咕噜咒、黑鸦令", Is, "黑鸦", false},
      // Windows line ends leave a carriage return on each word.
      {"abc\r\nxyz\r\n", Is, "abc", false},
      {"abc\r\nxyz\r\n", Is, "abc\r", true},
      {"abc\r\nxyz\r\n", Have, "abc", false},
      {"abc\r\nxyz\r\n", Have, "say xyz\r\n", true},
      // An empty entry is found in no text: the usual final line feed, a doubled separator.
      {"abc\nxyz\n", Have, "hello", false},
      {"abc,,xyz", Have, "hello", false},
      {",abc", Have, "a harmless text", false},
  };
  for (const Case& c : cases) {
    // A loaded list stays in use, so without a restart each later row would be judged by the first
    // row's words.
    Restart();
    WriteList(c.list);
    bool got = c.query == Have ? BadWordTest::HaveBadWord(c.text)
               : c.query == Is ? BadWordTest::IsBadWord(c.text)
                               : BadWordTest::IsNotBadWord(c.text);
    EXPECT_EQ(got, c.result) << "list \"" << c.list << "\", query " << c.query << " of \"" << c.text
                             << "\"";
  }
}

TEST_F(WordFilter, PreparesOnceAndALaterQueryLogsTheWorkAlreadyDone) {
  WriteList("abc,xyz");
  EXPECT_TRUE(BadWordTest::HaveBadWord("1abc2"));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"敏感词检测器不存在，创建敏感词检测器", "敏感词检测器已就绪",
                                      "没有加载屏蔽词文件", "屏蔽词文件加载成功",
                                      "没有加载屏蔽词列表", "屏蔽词列表加载成功"}));
  BadWordTest* filter = BadWordTest::instance.get();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->gameObject()->name(), "BadWordTestManager");

  WriteList("other");
  // Clearing leaves just the two later queries in the log: three lines each, six in all.
  log.sink().Clear();
  EXPECT_TRUE(BadWordTest::IsBadWord("xyz")) << "the list was read again";
  EXPECT_FALSE(BadWordTest::IsBadWord("other"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"敏感词检测器已创建", "已加载屏蔽词文件",
                                                   "已加载屏蔽词列表", "敏感词检测器已创建",
                                                   "已加载屏蔽词文件", "已加载屏蔽词列表"}));
  EXPECT_EQ(BadWordTest::instance.get(), filter);
}

TEST_F(WordFilter, AMissingListIsAnErrorOfTheQueryUntilTheResourceIsThere) {
  EXPECT_THROW(BadWordTest::HaveBadWord("anything"), BadWordTest::NoWordList);
  ASSERT_TRUE(BadWordTest::instance);
  EXPECT_TRUE(BadWordTest::instance->BadWordList.empty());
  EXPECT_FALSE(log.Contains("屏蔽词文件加载成功")) << "a failed load reported as a success";
  // The negated query must throw too; answering true here would pass any text as clean when no
  // list was loaded.
  EXPECT_THROW(BadWordTest::IsNotBadWord("anything"), BadWordTest::NoWordList);
  WriteList("anything");
  // No restart comes before this, so a failed load must leave the filter able to try again. The
  // word is now listed, hence false.
  EXPECT_FALSE(BadWordTest::IsNotBadWord("anything"));
}

TEST_F(WordFilter, AFilterPlacedInAScenePrefersItsOwnTextKeepsAcrossLoadsAndALaterCopyGoes) {
  WriteList("fromresource");
  engine::SceneManager::Register("placed", 0, [] {
    auto* placed = engine::GameObject::Create("BadWordTestManager")->AddComponent<BadWordTest>();
    // This text differs from the resource's, so the queries below show which source was used.
    placed->badWordText = "placed、words";
  });
  engine::SceneManager::LoadScene("placed");
  engine->RunFrames(2);
  BadWordTest* first = BadWordTest::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(BadWordTest::IsBadWord("words"));
  EXPECT_FALSE(BadWordTest::HaveBadWord("fromresource"));
  EXPECT_TRUE(log.Contains("已加载屏蔽词文件"));

  engine::SceneManager::LoadScene("placed");
  engine->RunFrames(2);
  EXPECT_EQ(BadWordTest::instance.get(), first);
  int filters = 0;
  // Counting over all objects finds a leftover second filter, which the unchanged instance pointer
  // alone would not reveal.
  for (engine::GameObject* o : engine->AllSceneObjects())
    filters += o->GetComponent<BadWordTest>() != nullptr;
  EXPECT_EQ(filters, 1);
  EXPECT_TRUE(BadWordTest::IsBadWord("placed"));
}

}  // namespace
