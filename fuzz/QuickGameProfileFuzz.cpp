// Quick-game runtime profiles as a tester may write them: any bytes are either a profile or
// refused with a message that names the file and says what is wrong in plain words, never a
// library's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "sim/QuickGameProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)sim::QuickGameProfile::Parse(text, "fuzz.json");
  } catch (const std::runtime_error& e) {
    // The refusal may quote the file; the library's own words can only come from the library.
    const std::string what = e.what();
    const std::string library = "[json.exception.";
    if (what.rfind("quick-game runtime profile fuzz.json: ", 0) != 0 ||
        (what.find(library) != std::string::npos && text.find(library) == std::string::npos)) {
      std::fprintf(stderr, "unclear refusal: %s\n", what.c_str());
      std::abort();
    }
  }
  return 0;
}
