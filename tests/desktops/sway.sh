#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sway.sh start DIR | stop DIR: the desktop matrix's Wayland manager, sway
# on wlroots' headless backend (one 1024x768 output, the pixman renderer, no
# input devices), with the X programs on its XWayland. Sway is not for root,
# so it runs as nobody, with a runtime folder of its own in /tmp (0700,
# nobody's: a build folder may be one nobody cannot reach). Its config
# starts nothing but a line that lets root's clients (the tests) onto the
# XWayland and leaves its display (":N") where start finds it; start
# returns once sway's X window manager manages, with the display in
# DIR/display. Logs and process ids in DIR; stop ends only what start began.
set -euo pipefail
action=${1:-} dir=${2:-}
usage() { echo "usage: sway.sh start DIR | stop DIR" >&2; exit 2; }
[ -n "$dir" ] || usage
user=nobody
# Sway's session (session.sh): its XWayland ends with it.
session_pid=$dir/sway.pid
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"

# The X window manager's check window, named back (as desktop.sh checks).
manages() {
  local id self
  id=$(DISPLAY="$1" xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [[ "$id" =~ ^0x[0-9a-f]+$ ]] || return 1
  self=$(DISPLAY="$1" xprop -id "$id" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [ "$self" = "$id" ]
}

stop_all() {
  session_stop
  if [ -f "$dir/runtime" ]; then
    rm -rf "$(cat "$dir/runtime")"
    rm -f "$dir/runtime"
  fi
}

case "$action" in
  start)
    session_need sway.sh sway Xwayland xprop xhost setpriv
    mkdir -p "$dir"
    stop_all
    run=$(mktemp -d /tmp/zoomlet-sway.XXXXXX)
    echo "$run" >"$dir/runtime"
    cat >"$run/config" <<CONFIG
output * resolution 1024x768 position 0,0
xwayland enable
exec sh -c 'xhost +si:localuser:root >/dev/null && echo "\$DISPLAY" >$run/display'
CONFIG
    chown -R "$user:" "$run"
    chmod 700 "$run"
    session_run "$dir/sway.log" setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
      env -i PATH="$PATH" HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
      WLR_RENDERER=pixman sway -c "$run/config"
    for _ in $(seq 100); do
      if [ -s "$run/display" ] && manages "$(cat "$run/display")"; then
        cp "$run/display" "$dir/display"
        exit 0
      fi
      session_alive || break
      sleep 0.1
    done
    echo "sway.sh: sway with XWayland does not start:" >&2
    cat "$dir/sway.log" >&2
    stop_all
    exit 1
    ;;
  stop) stop_all ;;
  *) usage ;;
esac
