# Every dependency is an installed Debian package (see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(Bullet REQUIRED)  # CMake's FindBullet module; Debian's config package is broken
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
# Downloaded pictures: their headers are read before any pixel, and they decode straight into
# the game's textures.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The desktop quick-game runtime serves its pictures with it; Debian ships no CMake config.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)

# Java: the JNI host bridge compiles against jni.h; the desktop's own Java VM links libjvm; the
# Java side (the bridge's holder class, the Java desktop host) is built with the machine's javac
# and runs on any VM. A cross build names its target's JDK in LANERUNNER_JNI_JAVA_HOME, looked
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
target_link_libraries(bullet_collision INTERFACE ${BULLET_LIBRARIES})

if(LANERUNNER_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LANERUNNER_BENCH)
  find_package(benchmark REQUIRED)
endif()
