/*
 * Writes the frame count, the clock, the objects that are not skipped and then the caller's parts
 * into one text, and returns its MD5 with the number of objects written. The text follows the
 * order in which AllSceneObjects() and `parts` yield their items, so the same content in another
 * order gives another hash.
 */
#include "engine/scenario/StateHash.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <iterator>

#include "engine/codec/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

StateHash HashState(const std::vector<std::pair<std::string, std::function<std::string()>>>& parts,
                    const std::vector<std::string>& skipRoots) {
  std::string state;
  auto out = std::back_inserter(state);
  // Floats go in as their bit pattern, 1.0f as 3f800000, so decimal rounding cannot hide a small
  // difference; 0.0f and -0.0f therefore hash differently.
  const auto bits = [&](float f) { fmt::format_to(out, " {:08x}", std::bit_cast<uint32_t>(f)); };
  fmt::format_to(out, "frame {} time {:016x}\n", Time::frameCount(),
                 std::bit_cast<uint64_t>(Time::time()));
  size_t hashed = 0;
  for (const GameObject* go : Engine::Get().AllSceneObjects()) {
    const std::string& root = go->transform()->root()->gameObject()->name();
    if (std::find(skipRoots.begin(), skipRoots.end(), root) != skipRoots.end()) continue;
    ++hashed;
    // Lengths first, so that no two different objects read as the same text.
    fmt::format_to(out, "{}:{} {}:{} {}", go->name().size(), go->name(), go->tag().size(),
                   go->tag(), go->activeSelf() ? 1 : 0);
    const Transform* t = go->transform();
    const Vector3 p = t->position(), s = t->localScale();
    const Quaternion r = t->rotation();
    for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) bits(f);
    state += '\n';
  }
  for (const auto& [name, part] : parts) {
    const std::string text = part();
    fmt::format_to(out, "{} {}:{}\n", name, text.size(), text);
  }
  return {codec::Md5Hex(state), hashed};
}

}  // namespace engine
