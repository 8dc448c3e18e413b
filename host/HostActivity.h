#pragma once
// The Android host application's current activity, called by method name with texts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

class HostActivity {
 public:
  // Obtains the activity, calls the method with exactly these texts and releases the activity
  // again, also when the call fails. Throws engine::NoHostActivity or engine::NoSuchHostMethod.
  static void Call(std::string_view method, const std::vector<std::string>& args = {});

  // What the game may call and what it relies on as answer (host messages).
  struct Method {
    std::string_view name;
    std::string_view arguments;
    std::string_view answer;
  };
  static const std::vector<Method>& Methods();
};
