#pragma once
// A behaviour that writes every lifecycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Behaviour {
 public:
  std::string label;
  explicit Recorder(std::string l = "") : label(std::move(l)) {}
  void Awake() override { journal().push_back(label + ".Awake"); }
  void OnEnable() override { journal().push_back(label + ".OnEnable"); }
  void Start() override { journal().push_back(label + ".Start"); }
  void FixedUpdate() override { journal().push_back(label + ".FixedUpdate"); }
  void Update() override { journal().push_back(label + ".Update"); }
  void LateUpdate() override { journal().push_back(label + ".LateUpdate"); }
  void OnDisable() override { journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal().push_back(label + ".OnDestroy"); }
};

// Journal entries that start with the given label, in order.
inline std::vector<std::string> EntriesOf(const std::string& label) {
  std::vector<std::string> out;
  for (auto& e : journal())
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  return out;
}

}  // namespace test
