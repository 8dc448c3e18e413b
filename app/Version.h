#pragma once
// What this build is: the product's version, the commit it was built from and the build type,
// for --version, the log's first line and a recording's header.
#include <CLI/CLI.hpp>
#include <string>

namespace app {

// "lanerunner 1.0.0 (commit 0123456789ab, Release build)".
std::string VersionLine(const std::string& program);
// The same without the build type: what a log and a recording carry, which two builds of one
// commit (a sanitizer build and a release build) must write alike.
std::string VersionOfCommit(const std::string& program);
// "--version": prints VersionLine and exits 0.
void AddVersionFlag(CLI::App& cli, const std::string& program);

}  // namespace app
