#pragma once
// What a fuzz target of a file format checks of every refusal: it names the file and says what
// is wrong in plain words, never in a library's text (which only the input itself may carry).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fuzzing {

// Runs parse (which throws std::runtime_error to refuse) and aborts on an unclear refusal.
template <class Parse>
void ExpectWordedRefusal(const std::string& text, const std::string& prefix, Parse parse) {
  try {
    parse();
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    const std::string library = "[json.exception.";
    if (what.rfind(prefix, 0) != 0 ||
        (what.find(library) != std::string::npos && text.find(library) == std::string::npos)) {
      std::fprintf(stderr, "unclear refusal: %s\n", what.c_str());
      std::abort();
    }
  }
}

}  // namespace fuzzing
