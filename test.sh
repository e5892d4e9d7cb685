#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test, in the release build (-O3) and in the sanitizer build,
# both with warnings as errors. Extra arguments go to ctest (for example
# -R Profile, or -L x11). ZOOMLET_JOBS caps the parallel jobs (all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
[ -n "${ZOOMLET_DEPS_DONE:-}" ] || "$root/scripts/deps.sh" build test
jobs=${ZOOMLET_JOBS:-$(nproc)}
for build in release asan; do
  # BUILD_TESTING given, so that a package missing stops the configure
  # instead of leaving the tests out.
  opts=(-DBUILD_TESTING=ON -DZOOMLET_WERROR=ON -DCMAKE_BUILD_TYPE=Release)
  [ "$build" = asan ] && opts=(-DBUILD_TESTING=ON -DZOOMLET_WERROR=ON -DZOOMLET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  "$root/scripts/build.sh" "$build" "${opts[@]}"
  echo "== tests: $build build"
  cd "$root/build/$build"
  if ctest --output-on-failure --no-tests=error -j "$jobs" "$@"; then continue; fi
  # The X11 tests share real servers and a window manager with a loaded
  # machine, so one of them that fails is run again, alone, and fails the
  # run only when it fails twice. Any other test is deterministic: its
  # first failure fails the run. The first failure stays in the log above.
  x11=$(ctest -N -L x11 | sed -n 's/^ *Test *#[0-9]*: //p')
  others=$(cut -d: -f2- Testing/Temporary/LastTestsFailed.log | grep -vxF "$x11" || true)
  if [ -n "$others" ]; then
    echo "== tests: $build build failed:" >&2
    echo "$others" >&2
    exit 1
  fi
  echo "== tests: $build build, the failed X11 ones once more"
  ctest --output-on-failure --rerun-failed
done
