#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test, in the release build (-O3) and in the sanitizer build,
# both with warnings as errors. Extra arguments go to ctest (for example
# -R Profile, or -L x11). ZOOMLET_JOBS caps the parallel jobs (all cores).
# An X11 test that passes only on its second try is named at the end; with
# CI=true it fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
[ -n "${ZOOMLET_DEPS_DONE:-}" ] || "$root/scripts/deps.sh" build test
jobs=${ZOOMLET_JOBS:-$(nproc)}
# X11 tests that passed only when run again, as "BUILD: NAME": told at the
# end, since each is a flaky test (a fault of the test or of the program),
# and with CI=true they fail the run.
second_tries=()
# ctest pads each result line to the longest test name; the run's lines
# give the count, the status and the time first, and then the name, so
# that they read in an 80-column terminal.
tidy_lines() {
  perl -pe 'BEGIN { $| = 1 } s{^( *\d+/\d+) Test +#\d+: (.*?) \.+ +(\S.*?) +([\d.]+) sec$}{sprintf("%s %-9s %6s s  %s", $1, $3, $4, $2)}e'
}
tell_second_tries() {
  local list=$root/build/second-tries.log
  printf '%s\n' "${second_tries[@]+"${second_tries[@]}"}" | sed '/^$/d' >"$list"
  [ ${#second_tries[@]} -eq 0 ] && return 0
  echo "== tests: passed only on a second try (flaky: mend the test or the program; list in $list):" >&2
  printf '  %s\n' "${second_tries[@]}" >&2
  [ "${CI:-}" != true ]
}
for build in release asan; do
  # BUILD_TESTING given, so that a package missing stops the configure
  # instead of leaving the tests out.
  opts=(-DBUILD_TESTING=ON -DZOOMLET_WERROR=ON -DCMAKE_BUILD_TYPE=Release)
  [ "$build" = asan ] && opts=(-DBUILD_TESTING=ON -DZOOMLET_WERROR=ON -DZOOMLET_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  "$root/scripts/build.sh" "$build" "${opts[@]}"
  echo "== tests: $build build"
  cd "$root/build/$build"
  if ctest --output-on-failure --no-tests=error -j "$jobs" "$@" | tidy_lines; then continue; fi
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
  failed=$(cut -d: -f2- Testing/Temporary/LastTestsFailed.log)
  again=""
  ctest --output-on-failure --rerun-failed | tidy_lines || again=$(cut -d: -f2- Testing/Temporary/LastTestsFailed.log)
  while IFS= read -r test; do
    grep -qxF "$test" <<<"$again" || second_tries+=("$build: $test")
  done <<<"$failed"
  if [ -n "$again" ]; then
    tell_second_tries || true
    exit 1
  fi
done
tell_second_tries
