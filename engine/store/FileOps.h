#pragma once
// File-system steps the store needs beyond std::filesystem: renames that never replace, syncing
// a folder so that a new or renamed entry survives a power cut, and setting a damaged file aside.
#include <filesystem>
#include <string>

namespace engine::store_detail {

// 0, or the errno value; EEXIST when `to` exists (it is then left untouched).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// 0, or the errno value.
int SyncFolder(const std::filesystem::path& folder);

// Renames `file` to "<file>.damaged-<UTC time>" ("-2", "-3" ... when that is taken), never over
// an earlier one. 0 with the new name in `aside`, or the errno value.
int MoveAside(const std::filesystem::path& file, std::filesystem::path& aside);

}  // namespace engine::store_detail
