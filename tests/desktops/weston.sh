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
usage() { echo "usage: weston.sh start DIR | stop DIR" >&2; exit 2; }
[ -n "$dir" ] || usage
# Weston's session (session.sh): Xwayland and the shell's helpers it
# starts end with it.
session_pid=$dir/weston.pid
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"

case "$action" in
  start)
    session_need weston.sh weston Xwayland xprop
    session_xvfb
    rm -rf "${dir:?}/run"
    mkdir -p "$dir/run"
    chmod 700 "$dir/run"
    : >"$dir/weston.log"
    # Xwayland's display from ZOOMLET_XVFB_BASE up, as every test server's.
    session_run "$dir/weston.out" "$here/../x11/display_base.sh" run "$dir" env DISPLAY="$host" XDG_RUNTIME_DIR="$dir/run" \
      weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --xwayland --no-config \
      --socket=wayland-test --log="$dir/weston.log"
    display=
    for _ in $(seq 100); do
      display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" | tail -n 1)
      [ -n "$display" ] && break
      session_alive || break
      sleep 0.1
    done
    # The first client's connection starts Xwayland; it answers once it runs.
    if [ -n "$display" ] && DISPLAY="$display" timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
      echo "$display" >"$dir/display"
      exit 0
    fi
    "$here/../x11/display_base.sh" release "$dir"
    session_fail "weston.sh: weston with XWayland on $host does not start:" "$dir/weston.out" "$dir/weston.log"
    ;;
  stop)
    session_end
    "$here/../x11/display_base.sh" release "$dir"
    ;;
  *) usage ;;
esac
