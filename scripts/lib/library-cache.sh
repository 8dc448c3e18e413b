# A cache of libraries built from Debian's source packages (scripts/lib/debian-sources.sh fetches
# them): one folder per library, named by the Debian version of its source under a folder named
# by the compiler, so a newer source (a security update) or a newer compiler builds again and an
# unchanged one never does. Sourced by the scripts that build such libraries for another target.

# library_prefix SOURCES PREFIXES PACKAGE: the folder that PACKAGE's build installs into.
library_prefix() {
  local version
  version="$(tr ':~' '__' <"$1/$3/.debian-version")"
  echo "$2/$3-$version"
}

# library_build WHO COMPILER SOURCES PREFIXES PACKAGE FUNCTION: runs FUNCTION SOURCE PREFIX in a
# copy of the package's source unless that version is built; WHO and COMPILER name the script and
# the compiler in its messages.
library_build() {
  local who="$1" compiler="$2" sources="$3" prefixes="$4" package="$5" build="$6" prefix
  prefix="$(library_prefix "$sources" "$prefixes" "$package")"
  [ -f "$prefix/.built" ] && return 0
  echo "$who: building $package $(cat "$sources/$package/.debian-version") with $compiler" >&2
  rm -rf "$prefix" "$prefix.work"
  mkdir -p "$prefix.work"
  # A copy, so the sources stay as Debian ships them whatever a build writes next to them.
  cp -a "$sources/$package/." "$prefix.work/src"
  # Run where a failing command stops the build (under || or if, bash would ignore set -e).
  local rc=0
  set +e
  (set -euo pipefail; cd "$prefix.work/src" && "$build" "$prefix.work/src" "$prefix") \
    >"$prefix.work/build.log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    echo "$who: $package failed; the end of its log ($prefix.work/build.log):" >&2
    tail -n 40 "$prefix.work/build.log" >&2
    return 1
  fi
  touch "$prefix/.built"
  rm -rf "$prefix.work"
}

# What of SDL2_mixer and Bullet the game uses, whatever the target. The game mixes raw samples of
# its own: no decoder is needed. Bullet in single precision, as Debian's libbullet-dev, and only
# its collision world and maths.
sdl2_mixer_options=(-DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON)
bullet_options=(-DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON)

# bullet_install SOURCE BUILD PREFIX: Bullet's install target would build every part; its two
# collision libraries and the headers are taken by hand.
bullet_install() {
  local src="$1" build="$2" prefix="$3"
  cmake --build "$build" -j "$jobs" --target BulletCollision LinearMath
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$build/src/BulletCollision/libBulletCollision.a" "$build/src/LinearMath/libLinearMath.a" \
    "$prefix/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}
