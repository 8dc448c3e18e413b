/*
 * Reads a whole file as bytes into a string, and turns each way of failing into words in error.
 */
#include "sim/ProfileFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sim {

std::optional<std::string> ReadProfileFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // Checked first, because opening a folder as a stream succeeds on some platforms.
  if (std::filesystem::is_directory(file, ec)) {
    error = "is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("cannot be read: {}", std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read to its end";
    return std::nullopt;
  }
  return s.str();
}

}  // namespace sim
