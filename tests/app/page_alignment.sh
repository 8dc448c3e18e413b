#!/usr/bin/env bash
# Every loadable segment of the program is aligned for 16 KB pages, as current Android requires
# of an app's native code.
# usage: page_alignment.sh PROGRAM
set -uo pipefail
program="$1"
segments="$(readelf -lW "$program" | awk '$1 == "LOAD" { print $NF }')"
if [ -z "$segments" ]; then
  echo "$program: no loadable segment (not an ELF program?)"
  exit 1
fi
status=0
while read -r align; do
  if ((align < 0x4000)); then
    echo "$program: a LOAD segment is aligned to $align, less than 16 KB (0x4000)"
    status=1
  fi
done <<<"$segments"
[ "$status" = 0 ] && echo "$program: every LOAD segment aligned to 16 KB or more ($(echo $segments))"
exit $status
