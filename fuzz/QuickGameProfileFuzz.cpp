// Quick-game runtime profiles as a tester may write them: any bytes are either a profile or
// refused with a message that names the file and says what is wrong in plain words, never a
// library's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/WordedRefusal.h"
#include "sim/QuickGameProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzzing::ExpectWordedRefusal(text, "quick-game runtime profile fuzz.json: ", [&] {
    (void)sim::QuickGameProfile::Parse(text, "fuzz.json");
  });
  return 0;
}
