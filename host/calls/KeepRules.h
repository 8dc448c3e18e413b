#pragma once
// The keep rules an Android shrinker (R8, ProGuard) needs for the game's host bridge: the game
// reaches the host activity's methods and GameHost by name through JNI, which a shrinker cannot
// see, so without these it removes or renames them and every host call fails as "no such
// method". Made from the host method table, so that a method added there is kept too.
#include <string>

// The rules file's whole text (docs/android/proguard-rules.pro holds it; host-keep-rules writes
// it).
std::string HostKeepRules();
