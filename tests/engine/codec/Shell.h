#pragma once
// Runs reference command-line tools (openssl, md5sum) on bytes, for known-answer tests.
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace codec_test {

inline bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of `command` run by the shell with `input` as its standard input, or
// nullopt when it cannot be run or exits non-zero.
inline std::optional<std::string> RunWithInput(const std::string& command, std::string_view input) {
  std::string path = (std::filesystem::temp_directory_path() / "lr_codec_XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  std::optional<std::string> output;
  if (written) {
    if (FILE* pipe = popen((command + " < '" + path + "' 2>/dev/null").c_str(), "r")) {
      std::string out;
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
      const int status = pclose(pipe);
      if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) output = std::move(out);
    }
  }
  std::filesystem::remove(path);
  return output;
}

inline std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0xF]);
  }
  return hex;
}

inline std::string Hex(std::string_view bytes) {
  return Hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace codec_test
