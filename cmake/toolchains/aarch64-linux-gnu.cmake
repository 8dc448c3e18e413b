# Cross build for arm64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu) against
# Debian's arm64 library packages unpacked into a sysroot by `scripts/setup --arm64`. Programs
# the build runs (the tests, their discovery) run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(LANERUNNER_ARM64_SYSROOT "$ENV{LANERUNNER_ARM64_SYSROOT}" CACHE PATH
    "arm64 sysroot (scripts/setup --arm64 makes it)")
if(NOT LANERUNNER_ARM64_SYSROOT)
  get_filename_component(LANERUNNER_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/sysroot-arm64"
                         ABSOLUTE)
  set(LANERUNNER_ARM64_SYSROOT "${LANERUNNER_ARM64_SYSROOT}" CACHE PATH "" FORCE)
endif()
if(NOT EXISTS "${LANERUNNER_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/libc.so.6")
  message(FATAL_ERROR "no arm64 sysroot at ${LANERUNNER_ARM64_SYSROOT}: run scripts/setup --arm64")
endif()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT "${LANERUNNER_ARM64_SYSROOT}")
# CMake learns the compiler's own include folders from what it prints while configuring. ccache
# with a base_dir above the sysroot would print the sysroot's as relative paths, which CMake
# resolves against the wrong folder, and the sysroot's /usr/include would then be passed again
# ahead of the C++ headers. While configuring, ccache rewrites only paths in the build folder.
set(ENV{CCACHE_BASEDIR} "${CMAKE_BINARY_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The sysroot's libraries find their own dependencies there, at link time and under qemu.
# Segments aligned for 16 KB pages, which current Android requires of an app's native code (and
# which runs on 4 KB pages as well).
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${LANERUNNER_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-z,max-page-size=16384")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${LANERUNNER_ARM64_SYSROOT}")

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LANERUNNER_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${LANERUNNER_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LANERUNNER_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The JNI headers and libjvm of the target; javac stays the machine's own.
set(LANERUNNER_JNI_JAVA_HOME "${LANERUNNER_ARM64_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64")
