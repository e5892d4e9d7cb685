#!/usr/bin/env bash
# x11_vs_xzoom.sh BUILD: Zoomlet from build folder BUILD (e.g. build/release)
# beside xzoom from Debian (apt-get install xzoom), in one run on an Xvfb of
# its own (2560 x 1600, so the large view fits), over the same picture:
#   latency   synthetic pointer move, or a change of the screen under a still
#             view, to the new pixels on the screen (median, 95th percentile)
#   CPU       per update while the pointer moves, Zoomlet's and the server's,
#             against a bare shared-memory get, nearest stretch and put of
#             the same block and window (x11_peer_probe bare), for 16 x 16
#             at 7 and 640 x 360 at 3; and against the same bare loop made
#             to follow the pointer (x11_peer_probe follow); all under the
#             same glide, so that the server's share of the glide itself
#             counts on every side
#             (each the median of ROUNDS rounds, 3 unless set)
#   idle      CPU and wake-ups a second over 10 s, pointer and screen still
#   memory    resident set after start
# xzoom does not follow the pointer: its latency is to a change of its
# source area, at its fastest built-in refresh (10 ms, set with its "d"
# key); its idle figures are at its default refresh. Installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: x11_vs_xzoom.sh BUILD}" && pwd)
command -v xzoom >/dev/null || { echo "xzoom is not installed: apt-get install xzoom" >&2; exit 1; }
probe="$build/bench/x11_peer_probe"
zoomlet="$build/src/app/zoomlet"
pmini="$build/tools/pmini"
moves=${MOVES:-300}

state=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$root/tests/x11/xvfb.sh" stop "$state/xvfb"
  rm -rf "$state"
}
trap cleanup EXIT
"$root/tests/x11/xvfb.sh" start "$state/xvfb" 2560x1600
xvfb=$(cat "$state/xvfb/xvfb.pid")
DISPLAY=$(cat "$state/xvfb/display")
export DISPLAY
screen_h=1600
"$probe" pattern

# CPU time in ms from the scheduler's nanoseconds, all threads: finer than
# the clock ticks of /proc/PID/stat.
cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.3f\n", n / 1e6 }'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# "median p95" of the microseconds on standard input, in milliseconds; misses count as 1 s.
stats() {
  awk '{ print ($1 < 0 ? 1000000 : $1) }' | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.2f %.2f\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.95 + 0.5)] / 1000 }'
}

# start_zoomlet X Y FACTOR COLUMNS ROWS: a restored frame, no grid, its
# lower-left at the platform's (X, Y); sets zx, zy (its client's first pixel, X's terms).
start_zoomlet() {
  local dir="$state/zoomlet.$RANDOM"
  mkdir -p "$dir/run" && chmod 700 "$dir/run"
  local hex
  hex=$(python3 -c "import struct,sys; print(struct.pack('<7h', 0, 0, $1, $2, $3, $4, $5).hex())")
  PM_PROFILE="$dir/os2.ini" "$pmini" set Zoomlet Position "$hex"
  PM_DISPLAY=x11 PM_PROFILE="$dir/os2.ini" XDG_RUNTIME_DIR="$dir/run" "$zoomlet" 2>"$dir/errors" &
  zpid=$!
  pids+=("$zpid")
  zx=$(( $1 + 4 ))
  zy=$(( screen_h - $2 - ($3 * $5 + 8) + 4 ))
  sleep 1
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# start_xzoom X Y FACTOR COLUMNS ROWS SX SY: window at X's (X, Y), source at (SX, SY).
start_xzoom() {
  xzoom -mag "$3" -source "$4x$5+$6+$7" -geometry "+$1+$2" >/dev/null 2>&1 &
  xpid=$!
  pids+=("$xpid")
  sleep 1
}

rows=()
row() { rows+=("$(printf '%-44s %12s %12s %8s' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')")"); }

# --- latency, 16 x 16 at 7 ---
start_zoomlet 7 7 7 16 16
# x11_peer_probe moves the pointer between (400, 300) and (437, 323).
read -r zm zp < <("$probe" move-latency "$moves" "$zx" "$zy" | stats)
"$probe" move 400 300  # the block at the pointer starts at the changing window
read -r zcm zcp < <("$probe" change-latency "$moves" 400 300 "$zx" "$zy" | stats)
zrss=$(rss_kb "$zpid")
stop "$zpid"

start_xzoom 300 700 7 16 16 400 300
# Its fastest refresh: the "d" key three times, with the pointer over its window.
"$probe" move 320 720
"$probe" key d 3
"$probe" move 400 300
read -r xcm xcp < <(DISPLAY=$DISPLAY "$probe" change-latency "$moves" 400 300 301 701 | stats)
stop "$xpid"

row "move to pixels, median ms" "$zm" "-"
row "move to pixels, p95 ms" "$zp" "-"
row "screen change to pixels, median ms" "$zcm" "$xcm"
row "screen change to pixels, p95 ms" "$zcp" "$xcp"

# --- CPU per update while the pointer moves ---
# The pointer moves as a fast mouse reports (1000 Hz); updates are the
# drawing requests the server reports on the view's window. xzoom repaints
# on its own clock (10 ms here), whatever the pointer does.
per() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { if (n > 0) printf "%.1f", (b - a) * 1000 / n; else print "-" }'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rounds=${ROUNDS:-3}
# bare_under_glide MODE KEY W H M: x11_peer_probe MODE (bare or follow) for
# the block and factor while the pointer glides; its client and server us
# per update and its updates go to m[KEYc], m[KEYs], m[KEYn].
bare_under_glide() {
  "$probe" "$1" "$3" "$4" "$5" 4.5 >"$state/$1" &
  local pid=$! before after glided own cpu
  sleep 0.5
  before=$(cpu_ms "$xvfb")
  read -r _ _ _ glided < <("$probe" glide 3 1000 bare)
  after=$(cpu_ms "$xvfb")
  wait "$pid"
  read -r _ own _ cpu <"$state/$1"
  m[${2}c]+=" $(awk -v c="$cpu" -v n="$own" 'BEGIN { if (n > 0) printf "%.1f", c / n; else print "-" }')"
  m[${2}s]+=" $(per "$before" "$after" "$glided")"
  m[${2}n]+=" $glided"
}
for size in "16 16 7" "640 360 3"; do
  set -- $size
  # Each figure is the median of its rounds: a shared machine is noisy,
  # and the rounds interleave the programs so that drift hits all alike.
  declare -A m=()
  for _ in $(seq "$rounds"); do
    start_zoomlet 7 7 "$3" "$1" "$2"
    z0=$(cpu_ms "$zpid"); s0=$(cpu_ms "$xvfb")
    read -r _ moved _ count < <("$probe" glide 3 1000 zoomlet)
    z1=$(cpu_ms "$zpid"); s1=$(cpu_ms "$xvfb")
    stop "$zpid"
    m[zc]+=" $(per "$z0" "$z1" "$count")"; m[zs]+=" $(per "$s0" "$s1" "$count")"; m[zn]+=" $count"

    # The bare loops run under the same glide too, so that the server's
    # share of the glide (its moves, the probe's count of updates) is in
    # every server figure alike: the tight one, and the one that follows.
    bare_under_glide bare b "$@"
    bare_under_glide follow f "$@"

    start_xzoom 300 100 "$3" "$1" "$2" 400 300
    "$probe" move 310 110
    "$probe" key d 3
    x0=$(cpu_ms "$xpid"); s4=$(cpu_ms "$xvfb")
    read -r _ _ _ xcount < <("$probe" glide 3 1000 xzoom)
    x1=$(cpu_ms "$xpid"); s5=$(cpu_ms "$xvfb")
    stop "$xpid"
    m[xc]+=" $(per "$x0" "$x1" "$xcount")"; m[xs]+=" $(per "$s4" "$s5" "$xcount")"; m[xn]+=" $xcount"
  done
  for k in "${!m[@]}"; do m[$k]=$(echo "${m[$k]}" | median); done
  rate() { awk -v n="$1" 'BEGIN { printf "%.0f", n / 3 }'; }
  row "$1x$2 at $3: client us per update" "${m[zc]}" "${m[bc]}"
  row "$1x$2 at $3: server us per update" "${m[zs]}" "${m[bs]}"
  row "$1x$2 at $3: updates a second" "$(rate "${m[zn]}")" "$(rate "${m[bn]}")"
  row "$1x$2 at $3: following client us per update" "${m[zc]}" "${m[fc]}"
  row "$1x$2 at $3: following server us per update" "${m[zs]}" "${m[fs]}"
  row "$1x$2 at $3: following updates a second" "$(rate "${m[zn]}")" "$(rate "${m[fn]}")"
  row "$1x$2 at $3: xzoom client us per update" "${m[zc]}" "${m[xc]}"
  row "$1x$2 at $3: xzoom server us per update" "${m[zs]}" "${m[xs]}"
  row "$1x$2 at $3: xzoom updates a second" "$(rate "${m[zn]}")" "$(rate "${m[xn]}")"
  echo "$1x$2 at $3: $moved pointer moves in 3 s, medians of $rounds rounds" >&2
  unset m
done

# --- idle, 10 s, and memory ---
start_zoomlet 7 7 7 16 16
start_xzoom 300 700 7 16 16 400 300
sleep 1
zc0=$(cpu_ms "$zpid"); zw0=$(wakeups "$zpid"); xc0=$(cpu_ms "$xpid"); xw0=$(wakeups "$xpid")
sleep 10
zc1=$(cpu_ms "$zpid"); zw1=$(wakeups "$zpid"); xc1=$(cpu_ms "$xpid"); xw1=$(wakeups "$xpid")
row "idle CPU ms a second" "$(awk -v a="$zc0" -v b="$zc1" 'BEGIN { printf "%.2f", (b - a) / 10 }')" "$(awk -v a="$xc0" -v b="$xc1" 'BEGIN { printf "%.2f", (b - a) / 10 }')"
row "idle wake-ups a second" "$(awk -v a="$zw0" -v b="$zw1" 'BEGIN { printf "%.1f", (b - a) / 10 }')" "$(awk -v a="$xw0" -v b="$xw1" 'BEGIN { printf "%.1f", (b - a) / 10 }')"
row "resident memory kB" "$zrss" "$(rss_kb "$xpid")"

printf '%-44s %12s %12s %8s\n' "" "Zoomlet" "peer" "ratio"
printf '%s\n' "${rows[@]}"
echo "peer: xzoom, except for the CPU rows not named xzoom: the bare get-stretch-put in a tight loop,"
echo "and (following) the same woken by raw motion under the same glide, one pointer query each"
