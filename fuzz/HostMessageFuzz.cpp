// Host messages as a host application may send them: any object name, operation and text,
// delivered between frames to the game's real scenes. Input: the first byte picks the scene
// (even: "menu", odd: "main"); then one message a line, "object<TAB>operation<TAB>text".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept to the end of the process: the engine's object table goes before a static would.
  static fuzz::Game& game = *new fuzz::Game;
  if (size == 0) return 0;
  game.Show(data[0] % 2 ? "main" : "menu");
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t a = line.find('\t');
    const size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
    engine::HostMessage m;
    m.object = std::string(line.substr(0, a));
    if (a != std::string_view::npos) m.method = std::string(line.substr(a + 1, b - a - 1));
    if (b != std::string_view::npos) m.text = std::string(line.substr(b + 1));
    game.engine().PostHostMessage(std::move(m));
    game.engine().Step();
  }
  game.engine().RunFrames(2);
  return 0;
}
