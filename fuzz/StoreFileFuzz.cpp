// A settings file as a damaged or edited disk may leave it: any bytes in place of the store are
// opened, recovered (what still reads goes into a fresh file) or refused, and never crash, hang
// or lose the file. A file set aside is kept byte for byte; what the store holds afterwards
// reads back after a reopen; and a value written then is kept.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "fuzz/FuzzFolder.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "store file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::ClearSinks(), true);
  (void)quiet;
  static const fuzzing::Folder folder("lanerunner-store-fuzz");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  fs::remove_all(folder.path(), ec);
  fs::create_directories(folder.path());
  const fs::path file = folder.path() / "prefs.sqlite3";
  fuzzing::WriteFile(file, bytes);

  std::vector<engine::SettingEntry> held;
  {
    const auto store = engine::SettingsStore::Open(file);
    if (!store->IsPersistent() && store->problem().empty())
      Fail("the values are not in the file, and nothing says why");
    held = store->Entries();
  }
  // What was set aside is the file as it was.
  for (const auto& entry : fs::directory_iterator(folder.path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
        fuzzing::ReadFile(entry.path()) != bytes)
      Fail("the damaged file was not set aside as it was");
    if (name == "prefs.sqlite3.recovering") Fail("a recovery was left half done");
  }
  const auto reopened = engine::SettingsStore::Open(file);
  if (reopened->IsPersistent()) {
    const auto again = reopened->Entries();
    if (again.size() != held.size()) Fail("a reopen does not find what the store held");
    for (size_t i = 0; i < again.size(); ++i)
      if (again[i].key != held[i].key || again[i].value.index() != held[i].value.index())
        Fail("a reopen does not find what the store held");
    reopened->SetInt("after", 7);
    if (!reopened->Save() || engine::SettingsStore::Open(file)->GetInt("after") != 7)
      Fail("a value written to a recovered store is not kept");
  }
  return 0;
}
