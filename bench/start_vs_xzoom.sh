#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# start_vs_xzoom.sh BUILD: how long Zoomlet from build folder BUILD takes
# from its exec to its first correct view, against xzoom from Debian
# (apt-get install xzoom), on an idle Xvfb of its own (1920 x 1080) that
# shows x11_peer_probe's picture, the pointer at (400, 300). Each start is
# timed by x11_peer_probe start, which execs the program and reads two
# pixels of its view until both show what they magnify: the block's first
# pixel and the one 15 right and down of it, the default view (16 x 16 at
# 7; Zoomlet's with the grid, from a stored place, xzoom's -source at the
# same block). STARTS starts of each (20 unless set), interleaved, the order
# swapped every round so that neither always starts on a server the other
# just left; the fastest, the quartiles (the median among them) and the
# medians' ratio. Installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: start_vs_xzoom.sh BUILD}" && pwd)
command -v xzoom >/dev/null || { echo "xzoom is not installed: apt-get install xzoom" >&2; exit 1; }
probe="$build/bench/x11_peer_probe"
zoomlet="$build/src/app/zoomlet"
pmini="$build/tools/pmini"
starts=${STARTS:-20}
screen_h=1080

state=$(mktemp -d)
cleanup() {
  "$root/tests/x11/xvfb.sh" stop "$state/xvfb"
  rm -rf "$state"
}
trap cleanup EXIT
fail() { echo "start_vs_xzoom: $*" >&2; exit 1; }

"$root/tests/x11/xvfb.sh" start "$state/xvfb" "1920x${screen_h}" || fail "Xvfb did not start"
DISPLAY=$(cat "$state/xvfb/display")
export DISPLAY
"$probe" pattern
"$probe" move 400 300

# Zoomlet's frame at the platform's (7, 7), restored, 16 x 16 at 7 with the
# grid: its view's first pixel 4 in from the frame's upper-left, in X's terms.
profile=$(printf '0000010007000700070010001000')
zx=$((7 + 4))
zy=$((screen_h - 7 - (7 * 16 - 1 + 8) + 4))
zoomlet_start() {
  local dir="$state/zoomlet.$1"
  mkdir -p "$dir/run" && chmod 700 "$dir/run"
  PM_PROFILE="$dir/os2.ini" "$pmini" set Zoomlet Position "$profile"
  PM_DISPLAY=x11 PM_PROFILE="$dir/os2.ini" XDG_RUNTIME_DIR="$dir/run" \
    "$probe" start "$zx" "$zy" 400 300 -- "$zoomlet" 2>>"$state/zoomlet.errors"
}
# xzoom's window at X's (300, 700), inside its 1-pixel border.
xzoom_start() {
  "$probe" start 301 701 400 300 -- xzoom -mag 7 -source 16x16+400+300 -geometry +300+700 2>>"$state/xzoom.errors"
}

: >"$state/zoomlet" && : >"$state/xzoom"
for i in $(seq "$starts"); do
  if [ $((i % 2)) -eq 1 ]; then
    zoomlet_start "$i" >>"$state/zoomlet"
    xzoom_start >>"$state/xzoom"
  else
    xzoom_start >>"$state/xzoom"
    zoomlet_start "$i" >>"$state/zoomlet"
  fi
done
! grep -qx -- -1 "$state/zoomlet" || fail "Zoomlet showed no correct view within 5 s: $(cat "$state/zoomlet.errors")"
! grep -qx -- -1 "$state/xzoom" || fail "xzoom showed no correct view within 5 s: $(cat "$state/xzoom.errors")"

# "min q1 median q3" of the microseconds in FILE, in milliseconds.
quartiles() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    printf "%.2f %.2f %.2f %.2f\n", v[1] / 1000, v[int((NR + 3) / 4)] / 1000, v[int((NR + 1) / 2)] / 1000,
      v[int((3 * NR + 3) / 4)] / 1000 }'
}
read -r zmin zq1 zm zq3 < <(quartiles "$state/zoomlet")
read -r xmin xq1 xm xq3 < <(quartiles "$state/xzoom")
printf '%-34s %10s %10s %10s %10s\n' "exec to first correct view, ms" "fastest" "quartile 1" "median" "quartile 3"
printf '%-34s %10s %10s %10s %10s\n' "Zoomlet" "$zmin" "$zq1" "$zm" "$zq3"
printf '%-34s %10s %10s %10s %10s\n' "xzoom" "$xmin" "$xq1" "$xm" "$xq3"
awk -v z="$zm" -v x="$xm" 'BEGIN { printf "Zoomlet / xzoom, medians: %.2f\n", z / x }'
echo "$starts starts each, interleaved; load average (1 min) $(awk '{ print $1 }' /proc/loadavg) on $(nproc) cores"
