#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x11_vs_xzoom.sh BUILD: Zoomlet from build folder BUILD (e.g. build/release)
# beside xzoom from Debian (apt-get install xzoom) and two bare loops, in one
# run on an Xvfb of its own (1920 x 1080, the screen of the scaling table),
# over the same picture. Every row compares like with like:
#   latency   a synthetic pointer move, at a random time after the last one
#             showed, to the new pixels on the screen; a change of the screen
#             under a still view to the new pixels (median, 95th percentile);
#             xzoom, which does not follow the pointer, for the change only,
#             at its fastest refresh (-delay 10)
#   scaling   for each view of SIZES (W H M, from 16 x 16 at 3 to the whole
#             screen and past it), the grid on everywhere: Zoomlet's client
#             and server CPU per update and a second while the pointer glides
#             at 1000 Hz, against x11_peer_probe bare (get, stretch with the
#             grid, put, as fast as the server allows: the limit) and follow
#             (the same woken by raw motion, one pointer query an update)
#             and paced (follow at the display's pace, as Zoomlet is: at most
#             one update a refresh, the socket unread in between);
#             the server's figures less what the glide alone costs it
#             (measured in the same round with no magnifier)
#   xzoom     the default view without the grid (xzoom has none), Zoomlet
#             against xzoom at -delay 10, under the same glide
#   idle      CPU and wake-ups a second over 10 s, pointer and screen still,
#             each program alone on the server
#   memory    resident set and proportional set (PSS) of each, alone
# Each CPU figure is the median of ROUNDS rounds (3 unless set), the
# programs interleaved within a round so that a busy machine's drift hits
# all alike. MOVES latency trials (300 unless set). Installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: x11_vs_xzoom.sh BUILD}" && pwd)
command -v xzoom >/dev/null || { echo "xzoom is not installed: apt-get install xzoom" >&2; exit 1; }
probe="$build/bench/x11_peer_probe"
zoomlet="$build/src/app/zoomlet"
pmini="$build/tools/pmini"
moves=${MOVES:-300}
rounds=${ROUNDS:-3}
sizes=${SIZES:-"16 16 3,16 16 7,64 64 7,320 180 3,640 360 3,640 360 7"}
screen_w=1920
screen_h=1080

state=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "$root/tests/x11/xvfb.sh" stop "$state/xvfb"
  rm -rf "$state"
}
trap cleanup EXIT
fail() { echo "x11_vs_xzoom: $*" >&2; exit 1; }

# The server picks a free display itself (-displayfd).
"$root/tests/x11/xvfb.sh" start "$state/xvfb" "${screen_w}x${screen_h}" || fail "Xvfb did not start"
xvfb=$(cat "$state/xvfb/xvfb.pid")
DISPLAY=$(cat "$state/xvfb/display")
export DISPLAY
"$probe" pattern

# CPU time in ms from the scheduler's nanoseconds, all threads: finer than
# the clock ticks of /proc/PID/stat.
cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.3f\n", n / 1e6 }'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
pss_kb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# "median p95" of the microseconds on standard input, in milliseconds; misses count as 1 s.
stats() {
  awk '{ print ($1 < 0 ? 1000000 : $1) }' | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.2f %.2f\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.95 + 0.5)] / 1000 }'
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# start_zoomlet X Y FACTOR COLUMNS ROWS GRID: a restored frame, its lower-left
# at the platform's (X, Y); waits for its window; sets zpid, zwin and zx, zy
# (its client's first pixel, X's terms).
start_zoomlet() {
  local dir="$state/zoomlet.$RANDOM"
  mkdir -p "$dir/run" && chmod 700 "$dir/run"
  local hex
  hex=$(python3 -c "import struct; print(struct.pack('<7h', 0, $6, $1, $2, $3, $4, $5).hex())")
  PM_PROFILE="$dir/os2.ini" "$pmini" set Zoomlet Position "$hex"
  PM_DISPLAY=x11 PM_PROFILE="$dir/os2.ini" XDG_RUNTIME_DIR="$dir/run" "$zoomlet" 2>"$dir/errors" &
  zpid=$!
  pids+=("$zpid")
  zwin=$("$probe" find zoomlet 10) || fail "Zoomlet showed no window: $(cat "$dir/errors")"
  zx=$(( $1 + 4 ))
  zy=$(( screen_h - $2 - ($3 * $5 - $6 + 8) + 4 ))
  sleep 0.3  # its first paints
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# start_xzoom X Y FACTOR COLUMNS ROWS SX SY [DELAY]: window at X's (X, Y),
# source at (SX, SY); waits for its window (its title "xzoom x7" until a key
# changes it); sets xpid, xwin.
start_xzoom() {
  local delay=()
  [ $# -ge 8 ] && delay=(-delay "$8")
  xzoom -mag "$3" -source "$4x$5+$6+$7" -geometry "+$1+$2" "${delay[@]}" >"$state/xzoom.log" 2>&1 &
  xpid=$!
  pids+=("$xpid")
  xwin=$("$probe" find xzoom 10) || fail "xzoom showed no window: $(cat "$state/xzoom.log")"
  sleep 0.3
}

rows=()
row() { rows+=("$(printf '%-50s %12s %12s %8s' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')")"); }
per() { awk -v a="$1" -v b="$2" -v base="${4:-0}" -v n="$3" 'BEGIN { if (n > 0) printf "%.1f", (b - a - base) * 1000 / n; else print "-" }'; }
a_second() { awk -v a="$1" -v b="$2" -v base="${3:-0}" 'BEGIN { printf "%.1f", (b - a - base) / 3 }'; }
load() { awk '{ print $1 }' /proc/loadavg; }
loads=("$(load)")

# --- latency, the default view, 16 x 16 at 7 with the grid ---
start_zoomlet 7 7 7 16 16 1
# x11_peer_probe moves the pointer between (400, 300) and (437, 323).
read -r zm zp < <("$probe" move-latency "$moves" "$zx" "$zy" | stats)
"$probe" move 400 300  # the block at the pointer starts at the changing window
read -r zcm zcp < <("$probe" change-latency "$moves" 400 300 "$zx" "$zy" | stats)
stop "$zpid"

start_xzoom 300 700 7 16 16 400 300 10
read -r xcm xcp < <("$probe" change-latency "$moves" 400 300 301 701 | stats)
stop "$xpid"

row "move to pixels, median ms" "$zm" "-"
row "move to pixels, p95 ms" "$zp" "-"
row "screen change to pixels, median ms" "$zcm" "$xcm"
row "screen change to pixels, p95 ms" "$zcp" "$xcp"

# --- CPU while the pointer glides ---
# The pointer moves as a fast mouse reports (1000 Hz) for 3 s; updates are
# the drawing requests the server reports on the view's window.
# glide_alone: what the glide costs the server with no magnifier, to m[g].
glide_alone() {
  local before after
  before=$(cpu_ms "$xvfb")
  "$probe" glide 3 1000 none >/dev/null
  after=$(cpu_ms "$xvfb")
  m[g]+=" $(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.3f", b - a }')"
  glide_ms=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%.3f", b - a }')
}
# under_glide KEY PID WINDOW: the client PID's and the server's CPU over a
# glide, counting WINDOW's updates, to m[KEYc] (us an update), m[KEYs] (the
# server's, less the glide's own), m[KEYn] (updates), m[KEYp] (client ms a second).
under_glide() {
  local c0 c1 s0 s1 count
  c0=$(cpu_ms "$2"); s0=$(cpu_ms "$xvfb")
  read -r _ _ _ count < <("$probe" glide 3 1000 "$3")
  c1=$(cpu_ms "$2"); s1=$(cpu_ms "$xvfb")
  m[${1}c]+=" $(per "$c0" "$c1" "$count")"
  m[${1}s]+=" $(per "$s0" "$s1" "$count" "$glide_ms")"
  m[${1}n]+=" $count"
  m[${1}p]+=" $(a_second "$c0" "$c1")"
}
# bare_under_glide MODE KEY W H M: x11_peer_probe MODE (bare or follow) with
# the grid for the block and factor while the pointer glides; its own count
# and CPU give the client figures.
bare_under_glide() {
  "$probe" "$1" "$3" "$4" "$5" 1 4.5 >"$state/$1" &
  local pid=$! win before after count
  win=$("$probe" find bare 10) || fail "the $1 loop showed no window"
  sleep 0.3
  before=$(cpu_ms "$xvfb")
  read -r _ _ _ count < <("$probe" glide 3 1000 "$win")
  after=$(cpu_ms "$xvfb")
  wait "$pid"
  local own cpu
  read -r _ own _ cpu <"$state/$1"
  # The loop runs longer than the glide: its client figure is its own count.
  m[${2}c]+=" $(awk -v c="$cpu" -v n="$own" 'BEGIN { if (n > 0) printf "%.1f", c / n; else print "-" }')"
  m[${2}s]+=" $(per "$before" "$after" "$count" "$glide_ms")"
  m[${2}n]+=" $count"
  # A second of the glide: its updates at the loop's own cost each.
  m[${2}p]+=" $(awk -v c="$cpu" -v n="$own" -v g="$count" 'BEGIN { if (n > 0) printf "%.1f", c / n * g / 3 / 1000; else print "-" }')"
}
rate() { awk -v n="$1" 'BEGIN { printf "%.0f", n / 3 }'; }

IFS=, read -r -a size_list <<<"$sizes"
for size in "${size_list[@]}"; do
  read -r -a fields <<<"$size"
  set -- "${fields[@]}"
  declare -A m=()
  for _ in $(seq "$rounds"); do
    glide_alone
    start_zoomlet 7 7 "$3" "$1" "$2" 1
    under_glide z "$zpid" "$zwin"
    stop "$zpid"
    bare_under_glide bare b "$@"
    bare_under_glide follow f "$@"
    bare_under_glide paced p "$@"
  done
  for k in "${!m[@]}"; do m[$k]=$(echo "${m[$k]}" | median); done
  t="$1x$2 at $3"
  row "$t: client us per update, bare" "${m[zc]}" "${m[bc]}"
  row "$t: server us per update, bare" "${m[zs]}" "${m[bs]}"
  row "$t: client us per update, following" "${m[zc]}" "${m[fc]}"
  row "$t: server us per update, following" "${m[zs]}" "${m[fs]}"
  row "$t: client us per update, paced" "${m[zc]}" "${m[pc]}"
  row "$t: server us per update, paced" "${m[zs]}" "${m[ps]}"
  row "$t: updates a second, following" "$(rate "${m[zn]}")" "$(rate "${m[fn]}")"
  row "$t: updates a second, paced" "$(rate "${m[zn]}")" "$(rate "${m[pn]}")"
  row "$t: client ms a second, following" "${m[zp]}" "${m[fp]}"
  echo "$t: medians of $rounds rounds; the glide alone cost the server ${m[g]} ms in 3 s" >&2
  loads+=("$(load)")
  unset m
done

# --- xzoom, the default view without the grid ---
declare -A m=()
for _ in $(seq "$rounds"); do
  glide_alone
  start_zoomlet 7 7 7 16 16 0
  under_glide z "$zpid" "$zwin"
  stop "$zpid"
  start_xzoom 300 100 7 16 16 400 300 10
  under_glide x "$xpid" "$xwin"
  stop "$xpid"
done
for k in "${!m[@]}"; do m[$k]=$(echo "${m[$k]}" | median); done
row "16x16 at 7, no grid: client us per update, xzoom" "${m[zc]}" "${m[xc]}"
row "16x16 at 7, no grid: server us per update, xzoom" "${m[zs]}" "${m[xs]}"
row "16x16 at 7, no grid: updates a second, xzoom" "$(rate "${m[zn]}")" "$(rate "${m[xn]}")"
row "16x16 at 7, no grid: client ms a second, xzoom" "${m[zp]}" "${m[xp]}"
unset m

# --- idle, 10 s, and memory: each alone ---
# idle PID: sets cpu (ms a second) and wake (wake-ups a second).
idle() {
  local c0 w0 c1 w1
  c0=$(cpu_ms "$1"); w0=$(wakeups "$1")
  sleep 10
  c1=$(cpu_ms "$1"); w1=$(wakeups "$1")
  cpu=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.2f", (b - a) / 10 }')
  wake=$(awk -v a="$w0" -v b="$w1" 'BEGIN { printf "%.1f", (b - a) / 10 }')
}
start_zoomlet 7 7 7 16 16 1
sleep 1
idle "$zpid"; zcpu=$cpu; zwake=$wake
zrss=$(rss_kb "$zpid"); zpss=$(pss_kb "$zpid")
stop "$zpid"
start_xzoom 300 700 7 16 16 400 300
sleep 1
idle "$xpid"; xcpu=$cpu; xwake=$wake
xrss=$(rss_kb "$xpid"); xpss=$(pss_kb "$xpid")
stop "$xpid"
row "idle CPU ms a second, xzoom" "$zcpu" "$xcpu"
row "idle wake-ups a second, xzoom" "$zwake" "$xwake"
row "resident memory kB (RSS), xzoom" "$zrss" "$xrss"
row "proportional memory kB (PSS), xzoom" "$zpss" "$xpss"
loads+=("$(load)")

printf '%-50s %12s %12s %8s\n' "" "Zoomlet" "peer" "ratio"
printf '%s\n' "${rows[@]}"
echo "peer: the row's last word; bare: get, stretch with the grid and put in a tight loop, one round trip"
echo "each; following: the same woken by raw motion, with one pointer query each; paced: following at most once a"
echo "display refresh (16 ms), as Zoomlet does; server figures less the glide's own"
echo "load average (1 min) at the start and after each part: ${loads[*]} on $(nproc) cores"
