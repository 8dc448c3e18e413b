#!/usr/bin/env bash
# Another build of the game (cross-built, or built by another compiler) against the machine's
# own build of it: the same seeded scenarios must print the same lines and log the same lines,
# the Java host of the other build answering as the C++ host of the native one. SCENARIOS names
# the scenarios to play; by default those that do not move the runner through Bullet, which an
# arm64 build rounds otherwise (docs/builds.md: "Seeded runs on x86-64 and arm64").
# usage: same_as_native.sh NATIVE_GAME SCENARIO_DIR OTHER_GAME [EMULATOR ARGS...]
set -uo pipefail
native="$1" scenarios="$2"
shift 2
if [ ! -x "$native" ]; then
  echo "no native build of the game at $native to compare with: skipped"
  exit 77
fi
read -r -a played <<<"${SCENARIOS:-menu_days.txt reward_default_host.txt reward_no_host.txt sandbox_swipes.txt}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
play() {  # NAME SCENARIO HOST GAME...
  local name="$1" scenario="$2" host="$3"
  shift 3
  mkdir -p "$work/$name-data"
  "$@" --data-dir "$work/$name-data" --headless --quiet --seed 3 --host "$host" \
    --log "$work/$name.log" --script "$scenarios/$scenario" >"$work/$name.out" 2>&1
  echo "exit $?" >>"$work/$name.out"
}
for scenario in "${played[@]}"; do
  before=$status
  host=desktop
  [ "$scenario" = reward_no_host.txt ] && host=none
  play native "$scenario" "$host" "$native"
  cross_hosts=("$host")
  [ "$host" = desktop ] && cross_hosts+=(jni)
  for h in "${cross_hosts[@]}"; do
    play cross "$scenario" "$h" "$@"
    for what in out log; do
      # Two builds of one tree may be stamped with different commits (a commit made between
      # them); the version line's commit is no part of how the game plays.
      sed -Ei 's/ \(commit [^,)]*/ (commit/' "$work/native.$what" "$work/cross.$what"
      if ! diff -u "$work/native.$what" "$work/cross.$what" >"$work/diff"; then
        echo "$scenario, --host $h: the other build's $what differs"
        cat "$work/diff"
        status=1
      fi
    done
    rm -rf "$work"/cross*
  done
  rm -rf "$work"/native*
  [ "$status" = "$before" ] && echo "$scenario: the same"
done
exit $status
