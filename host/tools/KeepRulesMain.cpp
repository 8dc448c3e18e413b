// host-keep-rules [FILE]: writes the host bridge's keep rules for an Android shrinker to FILE (or
// prints them).
#include <fstream>
#include <iostream>

#include "host/calls/KeepRules.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: host-keep-rules [FILE]\n";
    return 2;
  }
  if (argc == 1) {
    std::cout << HostKeepRules();
    return 0;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << HostKeepRules();
  out.close();
  if (!out) {
    std::cerr << "host-keep-rules: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
