#include "host/calls/KeepRules.h"

#include "host/calls/HostMethods.h"

std::string HostKeepRules() {
  std::string out =
      "# Keep rules for the game's host bridge, made from the game's host method table by\n"
      "# host-keep-rules (cmake --build --preset release --target keep-rules); do not edit.\n"
      "# The game calls these by name through JNI, unseen by the shrinker.\n"
      "\n"
      "# Where the game finds the host activity, and the native method the host answers with.\n"
      "-keep class lanerunner.engine.GameHost {\n"
      "    public static void setCurrentActivity(java.lang.Object);\n"
      "    public static java.lang.Object currentActivity();\n"
      "    public static native void sendMessage(java.lang.String, java.lang.String, "
      "java.lang.String);\n"
      "}\n"
      "\n"
      "# The host activity's methods, each taking the call's texts, on whichever activity the\n"
      "# publisher sets as the current one.\n"
      "-keepclassmembers class * extends android.app.Activity {\n";
  for (const HostMethod& m : HostMethods::All())
    out.append("    public void ").append(m.name).append("(java.lang.String[]);\n");
  out += "}\n";
  return out;
}
