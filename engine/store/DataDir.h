#pragma once
// Where the player's data lives, and the identity of this device.
// Read once by the application at start-up, before any engine. A folder or file that cannot be
// used never stops the game (see LoadOrCreateDeviceId).
#include <filesystem>
#include <string>

namespace engine {

// $XDG_DATA_HOME/lanerunner, else $HOME/.local/share/lanerunner. Relative XDG paths are ignored,
// as the XDG base-directory rules ask.
std::filesystem::path DefaultDataDir();

// 32 lowercase hex digits, random, made once and kept in "device-id" in dataDir (creating the
// folder). Kept out of the settings file so that wiping the settings keeps the identity. The file
// is read tolerantly (white space around the id, either case). A file that holds no id or cannot
// be read is moved aside as "device-id.damaged-<time>", never overwritten, and a new id is made;
// when the id cannot be saved, the same unsaved id is returned for the rest of the process.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

}  // namespace engine
