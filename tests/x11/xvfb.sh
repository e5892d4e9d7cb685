#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xvfb.sh start DIR [SIZE [DEPTH]] | stop DIR: an X server for the x11
# tests and the X11 benchmarks. Xvfb picks a free display number itself
# (-displayfd), the lowest one free, so it never collides with another X
# server on the machine. ZOOMLET_XVFB_BASE=N makes the search start at :N
# instead (N, N+1, ... up to 63 above it, each taken only when no server
# holds it), so that runs given bases apart keep to numbers of their own
# rather than racing for the same lowest ones. The display (":N") is left
# in DIR/display once the server answers. Its
# screen is SIZE (WIDTHxHEIGHT, 1024x768) at DEPTH bits (24), with no
# window manager (tests/desktops/desktop.sh starts one on it). Process ids
# and logs are kept in DIR;
# stop ends only what this script started. -noreset: a server that resets
# whenever its last client leaves refuses the next test's connection while
# it does.
set -euo pipefail
action=${1:-} dir=${2:-}
usage() { echo "usage: xvfb.sh start DIR [SIZE [DEPTH]] | stop DIR" >&2; exit 2; }
[ -n "$dir" ] || usage
size=${3:-1024x768} depth=${4:-24}
pidfile="$dir/xvfb.pid"

stop() {
  rm -f "$dir/display"
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# Starts Xvfb on display CANDIDATE (":N"), or on the lowest free one for
# "auto"; succeeds once it accepts connections, when it writes its display
# number to the file.
start_server() {
  local display=() pid
  [ "$1" = auto ] || display=(":$1")
  : >"$dir/xvfb.number"
  setsid Xvfb "${display[@]}" -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset \
    3>"$dir/xvfb.number" >"$dir/xvfb.log" 2>&1 </dev/null &
  pid=$!
  echo "$pid" >"$pidfile"
  for _ in $(seq 100); do
    local n=
    if read -r n <"$dir/xvfb.number" && [ -n "$n" ]; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$pidfile"
      return 1
    fi
    sleep 0.1
  done
  echo "Xvfb does not answer" >&2
  stop
  exit 1
}

case "$action" in
  start)
    [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || usage
    mkdir -p "$dir"
    stop  # one left by an interrupted run
    base=${ZOOMLET_XVFB_BASE:-}
    [ -z "$base" ] || [[ "$base" =~ ^[0-9]+$ ]] || { echo "ZOOMLET_XVFB_BASE must be a display number: $base" >&2; exit 2; }
    if [ -z "$base" ]; then candidates=(auto); else mapfile -t candidates < <(seq "$base" $((base + 63))); fi
    for candidate in "${candidates[@]}"; do
      if start_server "$candidate"; then
        read -r n <"$dir/xvfb.number"
        echo ":$n" >"$dir/display"
        exit 0
      fi
      # Only a display another server holds is worth passing over.
      if [ "$candidate" = auto ] || ! grep -Eq "already (active|running)" "$dir/xvfb.log"; then break; fi
    done
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
    ;;
  stop) stop ;;
  *) usage ;;
esac
