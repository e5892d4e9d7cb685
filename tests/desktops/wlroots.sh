#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wlroots.sh start DIR sway|cage | stop DIR: the desktop matrix's Wayland
# managers, both on wlroots' headless backend (the pixman renderer, no
# input devices), with the X programs on their XWayland: sway (one 1024 x
# 768 output), and cage, a kiosk that maximises every window, on the
# backend's own output (cage has no setting for its size). Neither is for
# root, so each runs as nobody, with a runtime folder of its own in /tmp
# (0700, nobody's: a build folder may be one nobody cannot reach). What it
# starts (sway's config line, cage's one program) lets root's clients (the
# tests) onto the XWayland and leaves its display (":N") where start finds
# it; start returns once the X window manager manages, with the display in
# DIR/display. Logs and process ids in DIR; stop ends only what start began.
set -euo pipefail
action=${1:-} dir=${2:-} wm=${3:-}
usage() { echo "usage: wlroots.sh start DIR sway|cage | stop DIR" >&2; exit 2; }
[ -n "$dir" ] || usage
user=nobody
# The compositor's session (session.sh): its XWayland ends with it.
session_pid=$dir/wlroots.pid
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
    case "$wm" in sway | cage) ;; *) usage ;; esac
    session_need wlroots.sh "$wm" Xwayland xprop xhost setpriv
    mkdir -p "$dir"
    stop_all
    run=$(mktemp -d "/tmp/zoomlet-$wm.XXXXXX")
    echo "$run" >"$dir/runtime"
    open="xhost +si:localuser:root >/dev/null && echo \"\$DISPLAY\" >$run/display"
    if [ "$wm" = sway ]; then
      cat >"$run/config" <<CONFIG
output * resolution 1024x768 position 0,0
xwayland enable
exec sh -c '$open'
CONFIG
      command=(sway -c "$run/config")
    else
      # Its program, which shows no window, stays until cage ends.
      printf '#!/bin/sh\n%s && exec sleep infinity\n' "$open" >"$run/program"
      chmod +x "$run/program"
      command=(cage -- "$run/program")
    fi
    chown -R "$user:" "$run"
    chmod 700 "$run"
    session_run "$dir/$wm.log" setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
      env -i PATH="$PATH" HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
      WLR_RENDERER=pixman "${command[@]}"
    for _ in $(seq 100); do
      if [ -s "$run/display" ] && manages "$(cat "$run/display")"; then
        cp "$run/display" "$dir/display"
        exit 0
      fi
      session_alive || break
      sleep 0.1
    done
    echo "wlroots.sh: $wm with XWayland does not start:" >&2
    cat "$dir/$wm.log" >&2
    stop_all
    exit 1
    ;;
  stop) stop_all ;;
  *) usage ;;
esac
