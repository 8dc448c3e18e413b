# The web build's dependencies (emscripten; scripts/build-web). Its C and C++ libraries are
# built from Debian's source packages into folders outside the tree, named in CMAKE_PREFIX_PATH;
# the header-only libraries are the machine's own Debian packages, reached through a folder of
# links so that the rest of the machine's headers stay off the include path. The targets carry
# the names the desktop build's packages give them, so the project's own CMake files need not
# know which build they are in.
set(LANERUNNER_LIBCXX ON)

# Before anything of emscripten's: its old SDL 1 headers sit on its default include path, and
# its libc++ lacks <coroutine> and std::bit_cast, which the shims in cmake/web/include give.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann fmt glm fast_float CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/build-web, which installs it")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)

set(LANERUNNER_WEB_PREFIXES "" CACHE STRING
    "the folders scripts/build-web built the web build's libraries into")
function(lanerunner_web_find var kind name)
  cmake_language(CALL find_${kind} ${var} ${name} PATHS ${LANERUNNER_WEB_PREFIXES}
    PATH_SUFFIXES ${ARGN} REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endfunction()
function(lanerunner_web_library target header library)
  lanerunner_web_find(${target}_include path ${header} include/SDL2 include/bullet include/freetype2 include)
  lanerunner_web_find(${target}_library library ${library} lib)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM BEFORE INTERFACE ${${target}_include})
  target_link_libraries(${target} INTERFACE ${${target}_library} ${ARGN})
endfunction()

lanerunner_web_library(ZLIB::ZLIB zlib.h z)
lanerunner_web_library(PNG::PNG png.h png ZLIB::ZLIB)
lanerunner_web_library(JPEG::JPEG jpeglib.h jpeg)
lanerunner_web_library(PkgConfig::WEBP webp/decode.h webp)
lanerunner_web_library(Freetype::Freetype ft2build.h freetype ZLIB::ZLIB)
lanerunner_web_library(SDL2::SDL2 SDL.h SDL2)
lanerunner_web_library(PkgConfig::SDL2_IMAGE SDL_image.h SDL2_image SDL2::SDL2 PNG::PNG)
lanerunner_web_library(PkgConfig::SDL2_TTF SDL_ttf.h SDL2_ttf SDL2::SDL2 Freetype::Freetype)
lanerunner_web_library(PkgConfig::SDL2_MIXER SDL_mixer.h SDL2_mixer SDL2::SDL2)
# As on the desktop: the collision world's headers and its two library files.
lanerunner_web_find(bullet_include path btBulletCollisionCommon.h include/bullet)
lanerunner_web_find(bullet_collision_library library BulletCollision lib)
lanerunner_web_find(linear_math library LinearMath lib)
add_library(bullet_collision INTERFACE)
target_include_directories(bullet_collision SYSTEM INTERFACE ${bullet_include})
target_link_libraries(bullet_collision INTERFACE ${bullet_collision_library} ${linear_math})
lanerunner_web_library(SQLite::SQLite3 sqlite3.h sqlite3)
lanerunner_web_library(OpenSSL::Crypto openssl/md5.h crypto)
# The browser draws through WebGL 2, which emscripten offers as OpenGL ES 3.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)

foreach(target nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt-header-only)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${web_headers})
endforeach()
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY)
# fmt as everywhere else with libc++: header-only.
add_library(lanerunner_fmt INTERFACE)
target_link_libraries(lanerunner_fmt INTERFACE fmt::fmt-header-only)
add_library(fmt::fmt ALIAS lanerunner_fmt)
set(GLM_INCLUDE_DIR ${web_headers})
set(FAST_FLOAT_INCLUDE_DIR ${web_headers})

# The game reads outside input under try/catch (a runtime's answer, a profile), so exceptions
# must run: the browser's own WebAssembly exceptions, smaller and faster than emulating them.
# The coroutine shim names std::experimental's types, which clang 14 warns of.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
