// The sensitive-word list as a build may ship it, and the texts players type: input is the
// list, a zero byte, then the text. The list splits into words without their separators, and
// the filter answers for any text; every word of the list is itself a bad word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compliance/BadWordTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept to the end of the process: the engine's object table goes before a static would.
  static engine::Engine& engine = *new engine::Engine(engine::EngineConfig{});
  (void)engine;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string list = input.substr(0, zero);
  const std::string text = zero == std::string::npos ? std::string() : input.substr(zero + 1);

  const std::vector<std::string> words = BadWordTest::Split(list);
  size_t separators = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == ',' || list[i] == '\n' || list.compare(i, 3, "\xE3\x80\x81") == 0) ++separators;
  if (words.size() != separators + 1) std::abort();
  for (const std::string& w : words)
    if (w.find_first_of(",\n") != std::string::npos || w.find("\xE3\x80\x81") != std::string::npos)
      std::abort();

  BadWordTest::CreateBadWordTestManager();  // once; later calls find it made
  BadWordTest& filter = *BadWordTest::instance.get();
  filter.badWordText = list;
  filter.BadWordList.clear();
  (void)BadWordTest::HaveBadWord(text);
  (void)BadWordTest::IsNotBadWord(text);
  for (const std::string& w : words)
    if (!BadWordTest::IsBadWord(w)) std::abort();
  return 0;
}
