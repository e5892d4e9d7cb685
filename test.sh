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
  if ! (cd "$root/build/$build" && ctest --output-on-failure -j "$(nproc)" "$@"); then
    # The X11 tests share real servers and a window manager with a loaded
    # machine; a test that fails once is run again, alone, and one that
    # fails twice fails the run. The first failure stays in the log above.
    echo "== tests: $build build, the failed ones once more"
    (cd "$root/build/$build" && ctest --output-on-failure --rerun-failed)
  fi
done
