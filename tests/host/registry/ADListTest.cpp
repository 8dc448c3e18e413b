/*
 * Checks a registry of button-name lists as a fresh default, under adding and removing, and
 * through its JSON form. The fresh registry is the yardstick for the rest, since Load falls back
 * to it when an asset cannot be used. The last test points the shared data root at a temporary
 * folder and has to put it back, because the shipped asset is read through the same root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "host/registry/ADList.h"

namespace {

TEST(Registry, AFreshRegistryHoldsNineEmptyListsNamedAndTypedInValueOrder) {
  ADList fresh;
  const char* names[] = {"OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮",
                         "测试原生的按钮", "测试插屏的按钮", "游戏操作的按钮",
                         "激励广告的按钮", "不接广告的按钮", "更新列表的按钮"};
  // The index serves as both position and enum value, so a list's place in the array must match
  // its type.
  for (int i = 0; i < kADTypeCount; ++i) {
    const BtnList& l = fresh.按钮列表[static_cast<size_t>(i)];
    EXPECT_EQ(l.name, names[i]);
    EXPECT_EQ(static_cast<int>(l.adType()), i);
    EXPECT_TRUE(l.按钮列表.empty());
  }
  EXPECT_FALSE(fresh.关闭Log);
  EXPECT_TRUE(fresh.打印按钮名字);
  EXPECT_FALSE(fresh.接口Log);
}

TEST(Registry, ListsRemoveTheFirstOccurrenceAndCompareNamesExactly) {
  BtnList l(ADType::游戏操作的按钮);
  l.Add("Play");
  l.Add("Pause");
  l.Add("Play");
  // Takes out one entry only: Play, Pause, Play becomes Pause, Play, with the order kept.
  l.Remove("Play");
  EXPECT_TRUE(l.Contains("Play")) << "the second Play is still there";
  EXPECT_EQ(l.按钮列表, (std::vector<std::string>{"Pause", "Play"}));
  EXPECT_FALSE(l.Contains("play"));
  l.Remove("absent");
  EXPECT_EQ(l.按钮列表.size(), 2u);
}

TEST(Registry, TheShippedAssetReadsAndRoundTrips) {
  engine::ScopedLogCapture log;
  ADList shipped = ADList::Load("btnManager");
  EXPECT_TRUE(log.Lines().empty()) << "the shipped asset is well formed";
  ADList again = ADList::FromJson(shipped.ToJson());
  for (int i = 0; i < kADTypeCount; ++i)
    EXPECT_EQ(again.按钮列表[static_cast<size_t>(i)].按钮列表,
              shipped.按钮列表[static_cast<size_t>(i)].按钮列表);
}

TEST(Registry, ADamagedOrMissingAssetIsReportedOnceAndReadAsFresh) {
  auto dir = std::filesystem::temp_directory_path() / "lr-registry-test";
  std::filesystem::create_directories(dir);
  auto saved = engine::Resources::dataRoot();
  engine::Resources::SetDataRoot(dir);
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
  } cases[] = {{"notjson", "{ this is not json"},
               {"wrongcount", R"({"按钮列表": [{"name": "x", "m_adType": 0, "按钮列表": []}]})"},
               {"wrongtype", R"({"按钮列表": 5})"},
               {"missing", nullptr}};
  for (auto& c : cases) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it.
    if (c.content) std::ofstream(dir / (std::string(c.name) + ".json")) << c.content;
    // A new capture for each case, so the count of one belongs to this load alone.
    engine::ScopedLogCapture log;
    ADList l = ADList::Load(c.name);
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    for (auto& b : l.按钮列表) EXPECT_TRUE(b.按钮列表.empty());
    EXPECT_EQ(l.按钮列表[8].name, "更新列表的按钮");
  }
  engine::Resources::SetDataRoot(saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
