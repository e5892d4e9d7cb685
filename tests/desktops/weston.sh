#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# weston.sh start DIR | stop DIR: a Wayland desktop with XWayland for the
# tests: weston on its X11 backend (one 1024x768 output, the pixman
# renderer) inside an Xvfb (tests/x11/xvfb.sh), with its xwayland module.
# Weston needs no seat there, only a runtime folder of its own (0700, in
# DIR). Weston starts Xwayland at the first X client; start makes that
# connection itself and returns once Xwayland answers, with its display
# (":N") in DIR/display. Logs and process ids in DIR; stop ends only what
# start began.
set -euo pipefail
action=${1:-} dir=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
xvfb=$here/../x11/xvfb.sh
usage() { echo "usage: weston.sh start DIR | stop DIR" >&2; exit 2; }
[ -n "$dir" ] || usage

# Weston runs in a session of its own (setsid): Xwayland and the shell's
# helpers it starts end with it.
stop_weston() {
  [ -f "$dir/weston.pid" ] || return 0
  local pid
  pid=$(cat "$dir/weston.pid")
  rm -f "$dir/weston.pid" "$dir/display"
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  # shellcheck disable=SC2009
  for _ in $(seq 30); do
    ps -o stat= -s "$pid" 2>/dev/null | grep -q '^[^Z]' || return 0
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
}

case "$action" in
  start)
    for program in weston Xwayland xprop; do
      command -v "$program" >/dev/null || { echo "weston.sh: $program is not installed (scripts/deps.sh desktops)" >&2; exit 1; }
    done
    mkdir -p "$dir"
    stop_weston
    "$xvfb" stop "$dir"
    "$xvfb" start "$dir" 1024x768 24
    host=$(cat "$dir/display")
    rm -f "$dir/display"
    rm -rf "${dir:?}/run"
    mkdir -p "$dir/run"
    chmod 700 "$dir/run"
    : >"$dir/weston.log"
    DISPLAY="$host" XDG_RUNTIME_DIR="$dir/run" \
      setsid weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --xwayland --no-config \
      --socket=wayland-test --log="$dir/weston.log" >"$dir/weston.out" 2>&1 </dev/null &
    echo $! >"$dir/weston.pid"
    display=
    for _ in $(seq 100); do
      display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" | tail -n 1)
      [ -n "$display" ] && break
      kill -0 "$(cat "$dir/weston.pid")" 2>/dev/null || break
      sleep 0.1
    done
    # The first client's connection starts Xwayland; it answers once it runs.
    if [ -n "$display" ] && DISPLAY="$display" timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
      echo "$display" >"$dir/display"
      exit 0
    fi
    echo "weston.sh: weston with XWayland on $host does not start:" >&2
    cat "$dir/weston.out" "$dir/weston.log" >&2
    stop_weston
    "$xvfb" stop "$dir"
    exit 1
    ;;
  stop)
    stop_weston
    "$xvfb" stop "$dir"
    ;;
  *) usage ;;
esac
