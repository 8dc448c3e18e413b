#pragma once
// Where an installed copy of the product keeps its shared files: the folder that the install
// puts beside the executables' own (share/<product> next to bin/), found from the folder of the
// running executable, so that the whole installation can be moved. A build tree has no such
// folder: its programs read their files where the build put them.
#include <filesystem>
#include <optional>

namespace engine::platform {

// The shared folder of the installation the running executable belongs to; nothing when it runs
// from a build tree. Found once and kept.
const std::optional<std::filesystem::path>& InstalledShareDir();

}  // namespace engine::platform
