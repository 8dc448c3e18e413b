/*
 * Formats the version texts from the build's constants and the caller's program name; the flag's
 * text is made once, when the flag is added, not when the command line is parsed.
 */
#include "app/Version.h"

#include <fmt/format.h>

#include "app/BuildCommit.h"

namespace app {

std::string VersionLine(const std::string& program) {
  return fmt::format("{} {} (commit {}, {} build)", program, LANERUNNER_VERSION, kBuildCommit,
                     LANERUNNER_BUILD_TYPE);
}

std::string VersionOfCommit(const std::string& program) {
  return fmt::format("{} {} (commit {})", program, LANERUNNER_VERSION, kBuildCommit);
}

void AddVersionFlag(CLI::App& cli, const std::string& program) {
  cli.set_version_flag("--version", VersionLine(program));
}

}  // namespace app
