#pragma once
// The text of a profile file, or why it cannot be had in words a user can act on.
#include <filesystem>
#include <optional>
#include <string>

namespace sim {

// Nullopt, with `error` set ("is a folder, not a file", "cannot be read: <why>" ...), when the
// file cannot be read whole.
std::optional<std::string> ReadProfileFile(const std::filesystem::path& file, std::string& error);

}  // namespace sim
