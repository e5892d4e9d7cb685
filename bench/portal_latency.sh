#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# portal_latency.sh BUILD [ROUNDS]: how soon a pointer move shows in the
# view on GNOME Wayland, where the view reads the ScreenCast portal's
# stream: the GNOME Wayland session of the tests (gnome_wayland.sh, after
# scripts/deps.sh build test desktops bench and a build with the tests and
# the benchmarks), Zoomlet started once, the portal's dialog answered as
# the session test answers it, then ROUNDS (default 100) moves, each timed
# from the move to the view showing the new place (portal_latency_probe).
# Prints the rounds and the median, the 90th percentile and the largest,
# and how often Zoomlet wakes a second at rest, streaming.
set -euo pipefail
build=$(cd "${1:?usage: portal_latency.sh BUILD [ROUNDS]}" && pwd)
rounds=${2:-100}
root=$(cd "$(dirname "$0")/.." && pwd)
script=$root/tests/desktops/gnome_wayland.sh
dir=$build/bench/gnome
for tool in tests/desktops/wl_pattern tests/desktops/remote_input bench/portal_latency_probe src/app/zoomlet; do
  [ -x "$build/$tool" ] || { echo "portal_latency.sh: $build/$tool is not built" >&2; exit 1; }
done
"$script" start "$dir" "$build/tests/desktops/wl_pattern"
trap '"$script" stop "$dir"' EXIT
profile=$dir/home/os2.ini
input=$build/tests/desktops/remote_input
# Zoomlet in a shell of the session's own, which also reports its wake-ups.
# shellcheck disable=SC2016 # expanded by that shell
"$script" run "$dir" bash -c '
  PM_DISPLAY=x11 PM_PROFILE="$1" "$2" 2>"$3/home/zoomlet.err" & pid=$!
  sleep 1.5
  "$4" to:640,425 wait:200 click wait:300 to:852,272 wait:200 click to:600,400 wait:1500
  total() { cat /proc/"$pid"/task/*/status | awk "/ctxt_switches/ {s += \$2} END {print s}"; }
  before=$(total); sleep 5; after=$(total)
  echo "at rest, streaming: $(( (after - before) / 5 )) wake-ups a second"
  "$5" "$6"; status=$?
  kill "$pid"
  exit $status
' latency "$profile" "$build/src/app/zoomlet" "$dir" "$input" "$build/bench/portal_latency_probe" "$rounds"
