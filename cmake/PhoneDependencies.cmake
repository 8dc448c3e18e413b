# The phone build's C and C++ libraries (LANERUNNER_PHONE, the arm64-phone preset, which
# scripts/phone-payload configures): Debian's sources built for arm64 as static archives,
# configured as for a phone, into folders outside the tree named in LANERUNNER_PHONE_PREFIXES,
# and linked into the game as an Android build links its native library: only what the game
# reaches is kept, the C++ library is linked in. What a phone has of its own (libc, zlib, EGL and
# GLES) and what the desktop alone needs (fontconfig, the Java VM, header-only libraries) stay
# the sysroot's. The targets carry the names the desktop build's packages give them, so the
# project's own CMake files need not know which build they are in.
set(LANERUNNER_PHONE_PREFIXES "" CACHE STRING
    "the folders scripts/phone-payload built the phone build's libraries into")
if(NOT CMAKE_CROSSCOMPILING OR NOT LANERUNNER_PHONE_PREFIXES)
  message(FATAL_ERROR "the phone build is an arm64 cross build of the libraries that "
                      "scripts/phone-payload builds: run that script")
endif()

# Found again at each configure: a library built anew (a newer source, another cache folder) is
# in another folder, and a result kept from the last configure would link the old one.
function(lanerunner_phone_find var kind name)
  unset(${var} CACHE)
  cmake_language(CALL find_${kind} ${var} ${name} PATHS ${LANERUNNER_PHONE_PREFIXES}
    PATH_SUFFIXES ${ARGN} REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endfunction()
function(lanerunner_phone_library target header library)
  lanerunner_phone_find(${target}_include path ${header} include/SDL2 include/bullet
    include/freetype2 include)
  lanerunner_phone_find(${target}_library library lib${library}.a lib)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  # SDL's headers are included as <SDL.h> and as <SDL2/SDL.h>: both from the phone's build.
  get_filename_component(parent ${${target}_include} DIRECTORY)
  target_include_directories(${target} SYSTEM BEFORE INTERFACE ${${target}_include} ${parent})
  target_link_libraries(${target} INTERFACE ${${target}_library} ${ARGN})
endfunction()

find_package(ZLIB REQUIRED)
lanerunner_phone_library(PNG::PNG png.h png16 ZLIB::ZLIB m)
lanerunner_phone_library(JPEG::JPEG jpeglib.h jpeg)
lanerunner_phone_library(PkgConfig::WEBP webp/decode.h webp Threads::Threads m)
lanerunner_phone_library(Freetype::Freetype ft2build.h freetype ZLIB::ZLIB)
lanerunner_phone_library(SDL2::SDL2 SDL.h SDL2 Threads::Threads ${CMAKE_DL_LIBS} m rt)
lanerunner_phone_library(PkgConfig::SDL2_IMAGE SDL_image.h SDL2_image SDL2::SDL2 PNG::PNG)
lanerunner_phone_library(PkgConfig::SDL2_TTF SDL_ttf.h SDL2_ttf SDL2::SDL2 Freetype::Freetype)
lanerunner_phone_library(PkgConfig::SDL2_MIXER SDL_mixer.h SDL2_mixer SDL2::SDL2)
lanerunner_phone_library(SQLite::SQLite3 sqlite3.h sqlite3 Threads::Threads m)
lanerunner_phone_library(OpenSSL::Crypto openssl/md5.h crypto Threads::Threads)
lanerunner_phone_library(OpenSSL::SSL openssl/ssl.h ssl OpenSSL::Crypto)
lanerunner_phone_library(CURL::libcurl curl/curl.h curl OpenSSL::SSL ZLIB::ZLIB Threads::Threads)
# As on the desktop: the collision world's headers and its two library files.
lanerunner_phone_find(BULLET_INCLUDE_DIRS path btBulletCollisionCommon.h include/bullet)
lanerunner_phone_find(BULLET_COLLISION_LIBRARY library libBulletCollision.a lib)
lanerunner_phone_find(BULLET_MATH_LIBRARY library libLinearMath.a lib)

# What the game's link keeps: the functions and data it reaches, the C++ library's among them.
# The link map says which library each kept byte came from (scripts/payload reads it).
add_compile_options(-ffunction-sections -fdata-sections)
set(LANERUNNER_LINK_MAPS ${CMAKE_BINARY_DIR}/link-maps)
file(MAKE_DIRECTORY ${LANERUNNER_LINK_MAPS})
add_link_options(-Wl,--gc-sections -static-libstdc++ -static-libgcc
  "LINKER:-Map=${LANERUNNER_LINK_MAPS}/$<TARGET_PROPERTY:NAME>.map")
