# Builds the C and C++ libraries of the phone build for arm64 from Debian's source packages,
# static, each once, into a cache: one folder per library, named by the cross compiler's version
# and the Debian version of its source, so a newer source (a security update) or a newer
# compiler builds again and an unchanged one never does. Sourced by scripts/phone-payload, which
# sets: root (the source tree), cache (the cache folder), jobs, sysroot (the arm64 sysroot of
# scripts/setup --arm64).
#
# Each is configured as an Android build of it would be: static, every function and datum in a
# section of its own so that the game's link keeps only what it reaches, and only the parts the
# game uses (OpenSSL without the algorithms and protocols that neither the game nor TLS need,
# curl with HTTP(S) and SMTP only, SDL2 without the desktop's back-ends, the decoders alone of
# the picture libraries). zlib, libc, EGL and GLES are the phone's own and stay the sysroot's.
# SDL2 cannot be built with its Android back-ends here: one video back-end (X11, loaded at run
# time) and one audio back-end (ALSA, likewise) stand in for them, together more C than the
# Android ones, so that the figure is not made smaller than a phone's would be.

phone_sources="$cache/sources"
phone_gcc="$(aarch64-linux-gnu-gcc -dumpfullversion)"
phone_prefixes="$cache/aarch64-gcc-$phone_gcc"
phone_cflags="-O2 -fPIC -ffunction-sections -fdata-sections"
phone_toolchain="$root/cmake/toolchains/aarch64-linux-gnu.cmake"
export LANERUNNER_ARM64_SYSROOT="$sysroot"

. "$root/scripts/lib/library-cache.sh"
phone_prefix() { library_prefix "$phone_sources" "$phone_prefixes" "$1"; }
# phone_library PACKAGE FUNCTION: runs FUNCTION SOURCE PREFIX unless that version is built.
phone_library() {
  library_build phone-payload "gcc $phone_gcc for arm64" "$phone_sources" "$phone_prefixes" "$1" "$2"
}

phone_cmake() {
  local src="$1" prefix="$2"
  shift 2
  cmake -S "$src" -B "$src/phone-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$phone_toolchain" -DCMAKE_C_FLAGS="$phone_cflags" \
    -DCMAKE_CXX_FLAGS="$phone_cflags" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$src/phone-build" -j "$jobs"
  cmake --install "$src/phone-build"
}

# With NEON, as on a phone.
build_libpng() {
  phone_cmake "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=ON
}

# The libjpeg 6.2 interface, as Debian's libjpeg-dev, with its NEON code.
build_libjpeg_turbo() {
  phone_cmake "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$2/lib"
}

# The decoder is all the game uses; none of the tools.
build_libwebp() {
  phone_cmake "$1" "$2" -DWEBP_ENABLE_SIMD=ON -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF
}

# The game's fonts are OpenType outlines drawn in one colour: no colour-emoji PNGs, no WOFF2, no
# shaping (the game draws glyph by glyph).
build_freetype() {
  phone_cmake "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# A phone's SDL has its Android back-ends; of the desktop's, one video and one audio back-end
# stand in for them (above), OpenGL ES without desktop OpenGL or Vulkan, and nothing of the
# desktop session (D-Bus, input methods, udev, resampling library).
build_sdl2() {
  phone_cmake "$1" "$2" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_STATIC_PIC=ON \
    -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON \
    -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_DIRECTFB=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_VULKAN=OFF \
    -DSDL_OSS=OFF -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF \
    -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_SNDIO=OFF -DSDL_LIBSAMPLERATE=OFF \
    -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF -DSDL_RPATH=OFF -DSDL_CCACHE=OFF
}

# The game asks SDL_image for PNG only; it decodes downloaded pictures itself.
build_sdl2_image() {
  phone_cmake "$1" "$2" -DSDL2_DIR="$(phone_prefix libsdl2)/lib/cmake/SDL2" \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DPNG_PNG_INCLUDE_DIR="$(phone_prefix libpng1.6)/include" \
    -DPNG_LIBRARY="$(phone_prefix libpng1.6)/lib/libpng16.a"
}

build_sdl2_ttf() {
  local ft
  ft="$(phone_prefix freetype)"
  phone_cmake "$1" "$2" -DSDL2_DIR="$(phone_prefix libsdl2)/lib/cmake/SDL2" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_INCLUDE_DIR_ft2build="$ft/include/freetype2" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$ft/include/freetype2" \
    -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a"
}

build_sdl2_mixer() {
  phone_cmake "$1" "$2" -DSDL2_DIR="$(phone_prefix libsdl2)/lib/cmake/SDL2" "${sdl2_mixer_options[@]}"
}

# Without fused multiply-adds, as the game's own code is built, so that it rounds as on x86-64.
build_bullet() {
  local src="$1" prefix="$2"
  cmake -S "$src" -B "$src/phone-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$phone_toolchain" -DCMAKE_C_FLAGS="$phone_cflags -ffp-contract=off" \
    -DCMAKE_CXX_FLAGS="$phone_cflags -ffp-contract=off" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${bullet_options[@]}"
  bullet_install "$src" "$src/phone-build" "$prefix"
}

# The amalgamation, made by the machine's own tools (tclsh), with SQLite's defaults: threads on,
# as the game's settings store is reached from more than one thread; no loadable extensions.
build_sqlite3() {
  local src="$1" prefix="$2"
  mkdir -p native && (cd native && ../configure >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  # shellcheck disable=SC2086
  aarch64-linux-gnu-gcc --sysroot="$sysroot" $phone_cflags -DNDEBUG -DSQLITE_OMIT_LOAD_EXTENSION \
    -c native/sqlite3.c -o sqlite3.o
  aarch64-linux-gnu-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp native/sqlite3.h native/sqlite3ext.h "$prefix/include/"
}

# What the game calls (MD5, DES-CBC through the low-level functions, Base64, random bytes, SHA-256
# of a certificate) and what curl's TLS 1.2 and 1.3 need, with the assembly of arm64. Left out:
# the ciphers, digests and curves no TLS peer of the game's offers (or only old ones do), SSL 3,
# TLS 1.0 and 1.1, DTLS, the legacy provider (DES-CBC here is the low-level code), loadable
# engines and modules, certificate transparency, CMS, timestamps, compression.
build_openssl() {
  local src="$1" prefix="$2"
  # shellcheck disable=SC2086
  ./Configure linux-aarch64 --cross-compile-prefix=aarch64-linux-gnu- --prefix="$prefix" \
    --libdir=lib --openssldir=/system/etc/security no-shared no-module no-dso no-engine \
    no-legacy no-tests no-ui-console no-afalgeng no-comp no-ct no-cms no-ts no-cmp no-srp \
    no-ssl3 no-tls1 no-tls1_1 no-dtls no-srtp no-ec2m no-gost no-sm2 no-sm3 no-sm4 no-aria \
    no-bf no-camellia no-cast no-idea no-md4 no-mdc2 no-rc2 no-rc4 no-rmd160 no-seed \
    no-whirlpool no-blake2 no-siphash no-siv no-scrypt no-dsa no-ocsp \
    --sysroot="$sysroot" $phone_cflags -DNDEBUG
  make -j "$jobs" build_libs
  make install_dev >/dev/null
}

# HTTP, HTTPS and SMTP with STARTTLS, the only protocols the game speaks, over that OpenSSL,
# with zlib for compressed answers and the threaded resolver; the certificates of the phone's
# own trust store.
build_curl() {
  local ssl
  ssl="$(phone_prefix openssl)"
  phone_cmake "$1" "$2" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=ON -DOPENSSL_INCLUDE_DIR="$ssl/include" \
    -DOPENSSL_CRYPTO_LIBRARY="$ssl/lib/libcrypto.a" -DOPENSSL_SSL_LIBRARY="$ssl/lib/libssl.a" \
    -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DENABLE_THREADED_RESOLVER=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON -DCURL_DISABLE_FTP=ON -DCURL_DISABLE_GOPHER=ON \
    -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_RTSP=ON \
    -DCURL_DISABLE_SMB=ON -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=/system/etc/security/cacerts \
    -DCURL_CA_FALLBACK=OFF
}

# phone_libraries: every library of the phone build, in the order they need each other.
phone_libraries() {
  phone_library libpng1.6 build_libpng
  phone_library libjpeg-turbo build_libjpeg_turbo
  phone_library libwebp build_libwebp
  phone_library freetype build_freetype
  phone_library libsdl2 build_sdl2
  phone_library libsdl2-image build_sdl2_image
  phone_library libsdl2-ttf build_sdl2_ttf
  phone_library libsdl2-mixer build_sdl2_mixer
  phone_library bullet build_bullet
  phone_library sqlite3 build_sqlite3
  phone_library openssl build_openssl
  phone_library curl build_curl
}
