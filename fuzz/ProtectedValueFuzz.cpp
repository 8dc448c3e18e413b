// Protected values as a damaged or edited store may hold them: any text under a protected
// entry name, read by the game as an integer, a float and a text and shown by the prefs tool
// (whose dump must not fail on it);
// and any text written through ProtectedPrefs, which must read back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Inspect.h"
#include "engine/codec/Codec.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProtectedPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    engine::SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
    return true;
  }();
  (void)ready;
  const std::string input(reinterpret_cast<const char*>(data), size);

  // As stored.
  for (const char* key : {"Coins", "HighScore", "LastGiftDateTime"})
    engine::PlayerPrefs::SetString(ProtectedPrefs::md5(key), input);
  (void)ProtectedPrefs::GetInt(saved::Coins, 7);
  (void)ProtectedPrefs::GetFloat(saved::HighScore, 7.f);
  (void)ProtectedPrefs::GetString(saved::LastGiftDateTime, "none");
  (void)ProtectedPrefs::decrypt(input);
  // The game's own dump, as the prefs tool, "print prefs" and "print hash" make it: damage that
  // is no text still shows.
  (void)app::DumpPrefs().dump();

  // As written: a text that is UTF-8 reads back the same.
  ProtectedPrefs::SetString(saved::LastGiftDateTime, input);
  const bool utf8 = engine::codec::Utf16ToUtf8(engine::codec::Utf8ToUtf16(input)) == input;
  if (utf8 && ProtectedPrefs::GetString(saved::LastGiftDateTime) != input) std::abort();
  return 0;
}
