#pragma once
// The methods of the phone's host activity that the game calls by name, and the one way the
// game calls them. The activity itself is the engine's (engine::HostActivity, reached through
// engine::HostBridge); this is the game's side: which names it uses, with which texts, and which
// host messages it expects back. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

class HostMethods {
 public:
  // Obtains the activity, calls the method with exactly these texts and releases the activity
  // again, also when the call fails. Throws engine::NoHostActivity or engine::NoSuchHostMethod.
  static void Call(std::string_view method, const std::vector<std::string>& args = {});
  // The same call with its failure caught, for the callers whose policy is to swallow or log it:
  // false when the call could not be made for any reason.
  static bool TryCall(std::string_view method, const std::vector<std::string>& args = {});

  // What the game may call, what it relies on as answer (host messages) and what it does when
  // the host lacks the method (the integrators' page, docs/host-integration.md, is made of it).
  struct Method {
    std::string_view name;
    std::string_view arguments;
    std::string_view answer;
    std::string_view whenMissing;
  };
  static const std::vector<Method>& All();
};
