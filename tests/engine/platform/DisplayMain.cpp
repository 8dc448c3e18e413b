// The window tests' main: without a display, the tests run again inside a virtual display of
// their own, so each test process (CTest runs one per test) has a screen nobody else draws on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/VirtualDisplay.h"

namespace {
void* KeepLoaded(const char* library) { return dlopen(library, RTLD_NOW | RTLD_NODELETE); }
}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  if (!listing)
    if (auto status = engine::platform::RunInVirtualDisplayIfNeeded(argc, argv)) return *status;
  // Mesa's shader cache writes from a thread of its own, which may still run when the leak
  // check stops the process's threads (and crash it); the tests need no cache between runs.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  // Likewise the software rasterizer's worker threads: it draws on the calling thread.
  setenv("LP_NUM_THREADS", "0", 0);
  // The GL driver libraries are unloaded with each display connection, which would leave their
  // leaks without a library name to suppress them by: keep them loaded.
  KeepLoaded("libEGL_mesa.so.0");
  if (void* glx = KeepLoaded("libGLX_mesa.so.0")) {
    link_map* map = nullptr;
    if (dlinfo(glx, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
      std::string dir = map->l_name;
      KeepLoaded((dir.substr(0, dir.rfind('/')) + "/dri/swrast_dri.so").c_str());
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
