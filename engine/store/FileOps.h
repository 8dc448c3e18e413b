#pragma once
// File-system steps the store needs beyond std::filesystem: renames that never replace, and
// syncing a folder so that a new or renamed entry survives a power cut.
#include <filesystem>

namespace engine::store_detail {

// 0, or the errno value; EEXIST when `to` exists (it is then left untouched).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// 0, or the errno value.
int SyncFolder(const std::filesystem::path& folder);

}  // namespace engine::store_detail
