// Command lines as users type them: the arguments are the input's lines. Every one is taken or
// refused with exit status 2 and one line that names what is wrong, in words; --help and
// --version print and give 0. Nothing runs: only the parse.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"lanerunner"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) args.push_back(line);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  std::ostringstream out, err;
  std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  CLI::App cli;
  app::SharedOptions s;
  std::vector<std::string> words;
  CLI::App* prefs = app::AddGameCommandLine(cli, s);
  const auto status =
      app::ParseCommandLine(cli, static_cast<int>(argv.size()), argv.data(), s, prefs, &words);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);

  const std::string said = err.str();
  const bool refused = status && *status != 0;
  if (status && *status != 0 && *status != 2) {
    std::fprintf(stderr, "exit status %d\n", *status);
    std::abort();
  }
  // One line naming the program, never the parser's own texts (unless the input holds them).
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool clear = said.rfind("lanerunner: ", 0) == 0 && said.find('\n') == said.size() - 1;
  bool raw = false;
  for (const char* text : {"Could not convert", "not expected", "ExtrasError"})
    raw = raw || (said.find(text) != std::string::npos && input.find(text) == std::string::npos);
  if (refused && (!clear || raw)) {
    std::fprintf(stderr, "unclear refusal: %s\n", said.c_str());
    std::abort();
  }
  if (!refused && !said.empty()) {
    std::fprintf(stderr, "said something while taking it: %s\n", said.c_str());
    std::abort();
  }
  return 0;
}
