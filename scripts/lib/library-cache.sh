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
