#pragma once
// Resources by name: data files of the game's data folder (read when asked, not cached) and the
// templates the content registers (built once per engine into a scene that never loads or updates,
// then copied by Instantiate). Main thread. A name that leaves the data folder or names nothing
// gives no result and a log line.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Resources loaded by name: data files from the game's data folder and templates (prefabs)
// registered by the content code.
class Resources {
 public:
  // The folder data files are read from.
  static void SetDataRoot(std::filesystem::path root);
  static const std::filesystem::path& dataRoot();
  // The text of "<root>/<name>", "<name>.txt" or "<name>.json"; nullopt (with a log line) when
  // there is none or the name tries to leave the data folder.
  static std::optional<std::string> LoadText(std::string_view name);
  // The same without the log line, for callers that report the failure their own way.
  static std::optional<std::string> TryLoadText(std::string_view name);

  // A template builds an object hierarchy once per engine; the copy kept is never active in a
  // scene and is what Instantiate copies.
  using TemplateBuilder = std::function<GameObject*()>;
  static void RegisterTemplate(std::string name, TemplateBuilder builder);
  static bool HasTemplate(std::string_view name);
  // Every registered template, by name (for checks of the authored content).
  static std::vector<std::string> TemplateNames();
  static GameObject* LoadTemplate(std::string_view name);
};

}  // namespace engine
