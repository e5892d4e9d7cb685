#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build.sh NAME [cmake options...] [--target TARGET...]: configures build/NAME
# with the options and brings it (or only the TARGETs) up to date.
#
# The folder is configured again whenever the options differ from the ones
# it was configured with, from a fresh cache, so that an option left out is
# back at its default too; objects whose flags did not change are kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1; shift
dir="$root/build/$name"
options=() targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done

recorded="$dir/build-options.txt"
wanted=$(printf '%s\n' "${options[@]+"${options[@]}"}")
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$recorded" ] || [ "$(cat "$recorded")" != "$wanted" ]; then
  rm -f "$dir/CMakeCache.txt" "$recorded"
  log="$dir/configure.log"
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" -G Ninja "${options[@]+"${options[@]}"}" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  printf '%s\n' "$wanted" >"$recorded"
fi
jobs=${ZOOMLET_JOBS:-$(nproc)}
cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
