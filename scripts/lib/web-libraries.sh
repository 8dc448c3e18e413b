# Builds the C and C++ libraries of the web build from Debian's source packages with Debian's
# emscripten, each once, into a cache outside the source tree: one folder per library, named by
# the emscripten version and the Debian version of its source, so a newer source (a security
# update) or a newer compiler builds again and an unchanged one never does. Sourced by
# scripts/build-web, which sets: cache (the cache folder), jobs.
#
# emscripten's own ports (-sUSE_SDL=2 and the like) download their sources, which cannot be had
# here: every library is built from the same Debian sources as the machine's packages.

web_sources="$cache/sources"
web_emscripten="$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
web_prefixes="$cache/emscripten-$web_emscripten"

# The prefix a library's build installs into: PREFIX-FOLDER/PACKAGE-VERSION.
web_prefix() {
  local version
  version="$(tr ':~' '__' <"$web_sources/$1/.debian-version")"
  echo "$web_prefixes/$1-$version"
}

# web_library PACKAGE FUNCTION: runs FUNCTION SOURCE PREFIX unless that version is built.
web_library() {
  local package="$1" build="$2" prefix
  prefix="$(web_prefix "$package")"
  [ -f "$prefix/.built" ] && return 0
  echo "build-web: building $package $(cat "$web_sources/$package/.debian-version") with emscripten $web_emscripten" >&2
  rm -rf "$prefix" "$prefix.work"
  mkdir -p "$prefix.work"
  # A copy, so the sources stay as Debian ships them whatever a build writes next to them.
  cp -a "$web_sources/$package/." "$prefix.work/src"
  # Run where a failing command stops the build (under || or if, bash would ignore set -e).
  local rc=0
  set +e
  (set -euo pipefail; cd "$prefix.work/src" && "$build" "$prefix.work/src" "$prefix") \
    >"$prefix.work/build.log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    echo "build-web: $package failed; the end of its log ($prefix.work/build.log):" >&2
    tail -n 40 "$prefix.work/build.log" >&2
    return 1
  fi
  touch "$prefix/.built"
  rm -rf "$prefix.work"
}

web_cmake() {
  local src="$1" prefix="$2"
  shift 2
  emcmake cmake -S "$src" -B "$src/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$src/web-build" -j "$jobs"
  cmake --install "$src/web-build"
}

# zlib's CMake file does not configure on Debian's tarball: its C files are all it needs.
build_zlib() {
  local src="$1" prefix="$2" f
  mkdir -p "$prefix/include" "$prefix/lib"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -DZ_HAVE_UNISTD_H -c "$f.c" -o "$f.o"
  done
  emar rcs "$prefix/lib/libz.a" ./*.o
  cp zlib.h zconf.h "$prefix/include/"
}

build_libpng() {
  local zlib
  zlib="$(web_prefix zlib)"
  web_cmake "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$zlib/include" \
    -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

# The libjpeg 6.2 interface, as Debian's libjpeg-dev; no SIMD in WebAssembly here. CMake's type
# sizes read wrong from a wasm object file: wasm32's are given.
build_libjpeg_turbo() {
  web_cmake "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$2/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

# The decoder is all the game uses; none of the tools.
build_libwebp() {
  web_cmake "$1" "$2" -DWEBP_ENABLE_SIMD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DCMAKE_INSTALL_LIBDIR=lib
}

build_freetype() {
  local zlib
  zlib="$(web_prefix zlib)"
  web_cmake "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_INCLUDE_DIR="$zlib/include" \
    -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

# The browser has no threads without cross-origin isolation; SDL's emscripten back-end draws
# on the page's canvas and plays through Web Audio.
build_sdl2() {
  web_cmake "$1" "$2" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_THREADS=OFF -DSDL_TEST=OFF
}

build_sdl2_image() {
  local zlib png
  zlib="$(web_prefix zlib)" png="$(web_prefix libpng1.6)"
  web_cmake "$1" "$2" -DSDL2_DIR="$(web_prefix libsdl2)/lib/cmake/SDL2" \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_QOI=OFF \
    -DPNG_PNG_INCLUDE_DIR="$png/include" -DPNG_LIBRARY="$png/lib/libpng.a" \
    -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

build_sdl2_ttf() {
  local zlib ft
  zlib="$(web_prefix zlib)" ft="$(web_prefix freetype)"
  web_cmake "$1" "$2" -DSDL2_DIR="$(web_prefix libsdl2)/lib/cmake/SDL2" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2" -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" \
    -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a"
}

# The game mixes raw samples of its own: no decoder is needed.
build_sdl2_mixer() {
  web_cmake "$1" "$2" -DSDL2_DIR="$(web_prefix libsdl2)/lib/cmake/SDL2" \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# Single precision, as Debian's libbullet-dev; only the collision world and its maths.
build_bullet() {
  local src="$1" prefix="$2"
  emcmake cmake -S "$src" -B "$src/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON
  cmake --build "$src/web-build" -j "$jobs" --target BulletCollision LinearMath
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$src/web-build/src/BulletCollision/libBulletCollision.a" \
    "$src/web-build/src/LinearMath/libLinearMath.a" "$prefix/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

# The amalgamation is generated by the native tools; Debian's options that matter for a
# store on one thread, without loadable extensions (a page has no shared libraries).
build_sqlite3() {
  local src="$1" prefix="$2"
  mkdir -p native && (cd native && ../configure >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -fno-strict-aliasing -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_SECURE_DELETE -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
    -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -c native/sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp native/sqlite3.h native/sqlite3ext.h "$prefix/include/"
}

# libcrypto alone, for MD5, DES-CBC, Base64 and random bytes: no assembly, threads, sockets or
# loadable modules in a page. DES is still served by the low-level functions the game calls.
build_openssl() {
  local src="$1" prefix="$2"
  CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared \
    no-dso no-engine no-sock no-module no-secure-memory no-tests no-ui-console \
    no-afalgeng no-async --prefix="$prefix" --libdir=lib -D__STDC_NO_ATOMICS__
  make -j "$jobs" build_generated
  make -j "$jobs" libcrypto.a
  mkdir -p "$prefix/lib" "$prefix/include"
  cp libcrypto.a "$prefix/lib/"
  cp -r include/openssl "$prefix/include/"
}

# web_libraries: every library of the web build, in the order they need each other.
web_libraries() {
  web_library zlib build_zlib
  web_library libpng1.6 build_libpng
  web_library libjpeg-turbo build_libjpeg_turbo
  web_library libwebp build_libwebp
  web_library freetype build_freetype
  web_library libsdl2 build_sdl2
  web_library libsdl2-image build_sdl2_image
  web_library libsdl2-ttf build_sdl2_ttf
  web_library libsdl2-mixer build_sdl2_mixer
  web_library bullet build_bullet
  web_library sqlite3 build_sqlite3
  web_library openssl build_openssl
}
