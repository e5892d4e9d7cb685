#!/usr/bin/env bash
# Runs every test, in the normal build and in the sanitizer build.
# Extra arguments go to ctest (for example -R Profile, or -L x11).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
for build in release asan; do
  opts=()
  [ "$build" = asan ] && opts=(-DZOOMLET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  "$root/scripts/build.sh" "$build" "${opts[@]}"
  echo "== tests: $build build"
  (cd "$root/build/$build" && ctest --output-on-failure -j "$(nproc)" "$@")
done
