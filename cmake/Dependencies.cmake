# Every dependency is an installed Debian package (see scripts/setup); the web build's are
# Debian's sources built for it (cmake/WebDependencies.cmake).
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
# A build against libc++ (clang's own standard library, the Android NDK's) cannot link Debian's
# compiled C++ libraries, which are built against libstdc++; see below.
include(CheckCXXSymbolExists)
check_cxx_symbol_exists(_LIBCPP_VERSION version LANERUNNER_LIBCXX)
# fmt as compiled code of the project's own where the library's build cannot serve.
add_library(lanerunner_fmt INTERFACE)
if(LANERUNNER_LIBCXX)
  target_link_libraries(lanerunner_fmt INTERFACE fmt::fmt-header-only)
else()
  target_link_libraries(lanerunner_fmt INTERFACE fmt::fmt)
endif()
find_package(Bullet REQUIRED)  # CMake's FindBullet module; Debian's config package is broken
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
# Downloaded pictures: their headers are read before any pixel, and they decode straight into
# the game's textures.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The desktop quick-game runtime serves its pictures with it; Debian ships no CMake config.
if(NOT LANERUNNER_LIBCXX)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
# Floating-point text to double on every standard library (libc++ lacks std::from_chars for it).
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)

# Java: the JNI host bridge compiles against jni.h; the desktop's own Java VM is loaded at run
# time (only for --host jni), from JAVA_HOME or the machine's default Java, else the one found
# here; the Java side (the bridge's holder class, the Java desktop host) is built with the
# machine's javac and runs on any VM. A cross build names its target's JDK in LANERUNNER_JNI_JAVA_HOME, looked
# at only after the machine's javac is found.
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all -Werror --release 11)
if(LANERUNNER_JNI_JAVA_HOME)
  set(JAVA_HOME ${LANERUNNER_JNI_JAVA_HOME})
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
find_file(GSON_JAR gson.jar PATHS /usr/share/java NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_library(bullet_collision INTERFACE)
target_include_directories(bullet_collision SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
# The collision world only: the dynamics and soft-body libraries are never linked.
target_link_libraries(bullet_collision INTERFACE ${BULLET_COLLISION_LIBRARY} ${BULLET_MATH_LIBRARY})

if(NOT LANERUNNER_LIBCXX)
  if(LANERUNNER_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(LANERUNNER_BENCH)
    find_package(benchmark REQUIRED)
  endif()
  return()
endif()

# With libc++ the C++ libraries of Debian's packages are built from the sources Debian ships,
# under the same names: GoogleTest from the googletest package (/usr/src/googletest), Google
# Benchmark and cpp-httplib (whose Debian header is only the declarations of a compiled library)
# from their Debian source packages, which `scripts/setup` unpacks into build/debian-sources.
# C libraries (SDL, SQLite, curl, OpenSSL ...) link as they are, and so does Bullet, whose
# interface holds no standard-library types.
set(LANERUNNER_DEBIAN_SOURCES "${PROJECT_SOURCE_DIR}/build/debian-sources" CACHE PATH
    "Debian source packages built for a libc++ build (scripts/setup unpacks them)")
function(lanerunner_debian_source var package file)
  if(NOT EXISTS "${LANERUNNER_DEBIAN_SOURCES}/${package}/${file}")
    message(FATAL_ERROR "no ${package} source in ${LANERUNNER_DEBIAN_SOURCES}: run scripts/setup")
  endif()
  set(${var} "${LANERUNNER_DEBIAN_SOURCES}/${package}" PARENT_SCOPE)
endfunction()

set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
lanerunner_debian_source(httplib_dir cpp-httplib httplib.h)
add_library(PkgConfig::CPP_HTTPLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::CPP_HTTPLIB SYSTEM INTERFACE "${httplib_dir}")
target_link_libraries(PkgConfig::CPP_HTTPLIB INTERFACE Threads::Threads)
if(LANERUNNER_TESTS)
  set(INSTALL_GTEST OFF)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
if(LANERUNNER_BENCH)
  lanerunner_debian_source(benchmark_dir benchmark CMakeLists.txt)
  set(BENCHMARK_ENABLE_TESTING OFF)
  set(BENCHMARK_ENABLE_GTEST_TESTS OFF)
  set(BENCHMARK_ENABLE_INSTALL OFF)
  set(BENCHMARK_ENABLE_WERROR OFF)
  # Debian's source takes its version from the build's command line rather than from git.
  set(GIT_VERSION 0.0.0)
  add_subdirectory("${benchmark_dir}" ${CMAKE_BINARY_DIR}/benchmark EXCLUDE_FROM_ALL SYSTEM)
endif()
