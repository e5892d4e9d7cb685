#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hardening_flags.sh SOURCE: the compile and link commands of the program as
# CMake makes them (configured, not built) in a scratch folder, for a plain
# Release build, which must be hardened, and for builds whose builder gives
# flags of each kind, which must be the builder's alone.
set -euo pipefail
source=$(cd "${1:?usage: hardening_flags.sh SOURCE}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# commands NAME TYPE CXXFLAGS LDFLAGS: every command that makes bin/zoomlet and libpm.
commands() {
  CXXFLAGS=$3 LDFLAGS=$4 cmake -S "$source" -B "$work/$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" \
    -DBUILD_TESTING=OFF -DZOOMLET_BENCH=OFF >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; exit 1; }
  ninja -C "$work/$1" -t commands src/app/zoomlet src/platform/libpm.so
}
# expect NAME PATTERN COUNT: how many commands of NAME have PATTERN (all, none).
expect() {
  local all with
  all=$(grep -c . "$work/$1.cmds")
  with=$(grep -c -e "$2" "$work/$1.cmds" || true)
  case $3 in
    all) [ "$with" -eq "$all" ] ;;
    none) [ "$with" -eq 0 ] ;;
  esac || { echo "hardening: $1: $with of $all commands have \"$2\", want $3" >&2; status=1; }
}

commands plain Release "" "" | grep -E -e ' -c ' -e ' -o src/' >"$work/plain.cmds"
grep -e ' -c ' "$work/plain.cmds" >"$work/plain-compile.cmds"
grep -v -e ' -c ' "$work/plain.cmds" >"$work/plain-link.cmds"
expect plain-compile '-fstack-protector-strong' all
expect plain-compile '-D_FORTIFY_SOURCE=2' all
expect plain-link '-z,relro' all
expect plain-link '-z,now' all
grep -e ' -o src/app/zoomlet ' "$work/plain-link.cmds" | grep -q -e ' -pie' ||
  { echo "hardening: the program is not linked -pie" >&2; status=1; }

# Not optimised: no FORTIFY, which needs the optimiser.
commands debug Debug "" "" | grep -e ' -c ' >"$work/debug.cmds"
expect debug '_FORTIFY_SOURCE' none
expect debug '-fstack-protector-strong' all

# The builder's own, one of each kind turned another way: theirs alone.
commands given None "-O2 -fno-stack-protector -D_FORTIFY_SOURCE=3" "-Wl,-z,norelro -Wl,-z,lazy -no-pie" |
  grep -E -e ' -c ' -e ' -o src/' >"$work/given.cmds"
expect given '-fstack-protector-strong' none
expect given '_FORTIFY_SOURCE=2' none
expect given '-z,relro' none
expect given '-z,now' none
expect given ' -pie' none
exit $status
