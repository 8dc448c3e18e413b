/*
 * Finds data files and templates by name. File text is read afresh from the data root on each
 * call, after the name has passed a check on its path. Template builders sit in a process-wide
 * map, while the objects they build are remembered per engine, so a new engine runs the builders
 * again on demand.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#ifndef LANERUNNER_DATA_ROOT
#define LANERUNNER_DATA_ROOT "content/data"
#endif

namespace engine {

namespace {

// The environment variable wins over the compiled-in folder, but is read only on first use;
// SetDataRoot replaces either.
std::filesystem::path& Root() {
  static std::filesystem::path root = [] {
    if (const char* env = std::getenv("LANERUNNER_DATA_ROOT")) return std::filesystem::path(env);
    return std::filesystem::path(LANERUNNER_DATA_ROOT);
  }();
  return root;
}

std::map<std::string, Resources::TemplateBuilder, std::less<>>& Builders() {
  static std::map<std::string, Resources::TemplateBuilder, std::less<>> b;
  return b;
}

// Templates built for the current engine.
class TemplateCache : public EngineModule {
 public:
  // Weak handles: a template that was destroyed reads as empty and is built again.
  std::map<std::string, Ref<GameObject>, std::less<>> built;
};

bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
    return false;
  std::filesystem::path p(name);
  // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

void Resources::SetDataRoot(std::filesystem::path root) { Root() = std::move(root); }
const std::filesystem::path& Resources::dataRoot() { return Root(); }

std::optional<std::string> Resources::LoadText(std::string_view name) {
  auto text = TryLoadText(name);
  if (!text) {
    if (!SafeName(name))
      Log::Error("Resources: refused resource name \"" + std::string(name) + "\"");
    else
      Log::Error("Resources: no resource named \"" + std::string(name) + "\" in " +
                 Root().string());
  }
  return text;
}

std::optional<std::string> Resources::TryLoadText(std::string_view name) {
  if (!SafeName(name)) return std::nullopt;
  // The exact name is tried first, so "level" beats "level.txt", which beats "level.json".
  for (const char* suffix : {"", ".txt", ".json"}) {
    std::filesystem::path file = Root() / (std::string(name) + suffix);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    // A file that exists but does not open ends the search; later suffixes are not tried.
    if (!in) break;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  return std::nullopt;
}

// Registering a name again replaces its builder, but a copy already built is still returned while
// it lives.
void Resources::RegisterTemplate(std::string name, TemplateBuilder builder) {
  Builders()[std::move(name)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view name) { return Builders().count(name) != 0; }

std::vector<std::string> Resources::TemplateNames() {
  std::vector<std::string> out;
  for (const auto& [name, builder] : Builders()) out.push_back(name);
  return out;
}

GameObject* Resources::LoadTemplate(std::string_view name) {
  Engine& e = Engine::Get();
  auto& cache = e.module<TemplateCache>();
  auto it = cache.built.find(name);
  if (it != cache.built.end() && it->second) return it->second.get();
  auto b = Builders().find(name);
  if (b == Builders().end()) {
    Log::Error("Resources: no template named \"" + std::string(name) + "\"");
    return nullptr;
  }
  GameObject* root = nullptr;
  e.BuildInto(e.internals().templateScene.get(), [&] { root = b->second(); });
  // A null result is not kept, so the next call runs the builder again.
  if (root) cache.built[std::string(name)] = root;
  return root;
}

}  // namespace engine
