// The quick-game runtime's answers as a runtime (or whatever speaks for it) may send them: any
// text is read into each record the game reads, or refused with a log line and the record's
// defaults; a record that was read writes back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/host/QuickGameRecords.h"

namespace {

template <class T>
void Read(std::string_view text) {
  T record;
  if (!engine::DecodeQuickGameAnswer(text, "fuzz", record)) return;
  const nlohmann::json written = record;
  T again;
  if (!engine::DecodeQuickGameAnswer(written.dump(), "fuzz", again) ||
      nlohmann::json(again) != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Read<engine::QuickGameRecord>(text);
  Read<engine::QuickGameLoginResult>(text);
  Read<engine::QuickGameNativeAdStatus>(text);
  Read<engine::QuickGameNativeAdError>(text);
  Read<engine::QuickGameNativeAdResult>(text);
  return 0;
}
