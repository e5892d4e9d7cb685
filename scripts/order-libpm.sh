#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# order-libpm.sh [BUILD]: writes src/platform/libpm.order, the functions of
# libpm that Zoomlet runs on an X display, from start through a pointer's
# glide to rest, one mangled name a line. Linked with LLD, they come first
# in the library's code and together, so that a running program holds in
# memory the pages of those and not the rest (headless driver, scripts,
# menus, profile writing). The names are taken from a run under callgrind
# (valgrind) on an Xvfb of its own; BUILD (build/release unless given) must
# have the bench tools (x11_peer_probe). Sorted, so that a new run differs
# from the last by what changed. Names that later go stale are
# skipped by the linker, which then places those functions as it would.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
probe="$build/bench/x11_peer_probe"
for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "order-libpm: $tool is not installed (apt-get install valgrind)" >&2; exit 1; }
done
[ -x "$probe" ] || { echo "order-libpm: no $probe (build $build with Google Benchmark found)" >&2; exit 1; }

state=$(mktemp -d)
cleanup() {
  if [ -n "${zpid:-}" ]; then kill "$zpid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  "$root/tests/x11/xvfb.sh" stop "$state/xvfb"
  rm -rf "$state"
}
trap cleanup EXIT
"$root/tests/x11/xvfb.sh" start "$state/xvfb" 1920x1080
DISPLAY=$(cat "$state/xvfb/display")
export DISPLAY
"$probe" pattern
mkdir -m 700 "$state/run"
# A second start, as most are: the profile holds the place Zoomlet saved
# (the default view, restored, with the grid: seven shorts, little-endian).
PM_PROFILE="$state/os2.ini" "$build/tools/pmini" set Zoomlet Position 0000010007000700070010001000

echo "order-libpm: Zoomlet under callgrind: start, a glide, rest (about 20 s)" >&2
PM_DISPLAY=x11 PM_PROFILE="$state/os2.ini" XDG_RUNTIME_DIR="$state/run" \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$state/callgrind.out" \
  "$build/src/app/zoomlet" 2>"$state/valgrind.log" &
zpid=$!
"$probe" find zoomlet 60 >/dev/null || { cat "$state/valgrind.log" >&2; exit 1; }
sleep 2
"$probe" glide 2 200 none >/dev/null
sleep 3
kill -TERM "$zpid"  # a background job of a script ignores SIGINT
wait "$zpid" 2>/dev/null || true
zpid=

# callgrind names each object and function once, "ob=(N) name", and by
# number after; a cost line's function is the last fn= in the last ob=.
# A function without a symbol is named by its address, which no build keeps.
# A recursive cycle's deeper calls are named apart, "name'2", "name'3": the
# symbol is the name without that suffix, listed once.
awk '
  /^c?(ob|fn)=\(/ {
    called = substr($0, 1, 1) == "c"
    line = called ? substr($0, 2) : $0
    kind = substr(line, 1, 2)
    number = substr(line, 5, index(line, ")") - 5)
    rest = substr(line, index(line, ")") + 2)
    if (rest != "") name[kind, number] = rest
    if (called) next
    if (kind == "ob") { object = name["ob", number]; next }
    symbol = name["fn", number]
    sub(/\047[0-9]+$/, "", symbol)
    if (object ~ /\/libpm\.so/ && symbol !~ /^0x/ && !seen[symbol]++) print symbol
  }' "$state/callgrind.out" | LC_ALL=C sort >"$root/src/platform/libpm.order"
echo "order-libpm: $(wc -l <"$root/src/platform/libpm.order") functions in src/platform/libpm.order" >&2
