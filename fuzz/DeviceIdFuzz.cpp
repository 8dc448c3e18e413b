// The device-id file as an editor, a sync tool or a damaged disk may leave it: an id in it, with
// white space, either case or a byte-order mark, is read as it was made and the file is left
// alone; anything else is set aside byte for byte and a new id is saved. Every protected value
// is named after the id, so it must come back the same on the next start.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "fuzz/FuzzFolder.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "device id: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::Folder scratch("lanerunner-id-fuzz");
  const fs::path& folder = scratch.path();
  static const bool quiet = (engine::Log::ClearSinks(), true);
  (void)quiet;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  fuzzing::WriteFile(folder / "device-id", bytes);

  const engine::DeviceId id = engine::LoadOrCreateDeviceId(folder);
  if (!id.saved()) Fail("an id in a writable folder was not saved");
  if (id.id.size() != 32 || id.id.find_first_not_of("0123456789abcdef") != std::string::npos)
    Fail("the id is not 32 lowercase hex digits");
  const std::string now = fuzzing::ReadFile(folder / "device-id");
  bool setAside = false;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().starts_with("device-id.damaged-")) {
      setAside = true;
      if (fuzzing::ReadFile(entry.path()) != bytes) Fail("the file was not set aside as it was");
    }
  if (setAside ? now != id.id + "\n" : now != bytes) Fail("the file holds something else");
  if (engine::LoadOrCreateDeviceId(folder).id != id.id) Fail("the next start reads another id");
  return 0;
}
