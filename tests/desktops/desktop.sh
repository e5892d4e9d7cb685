#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# desktop.sh start DIR WM | stop DIR: a desktop of the matrix, an Xvfb
# (tests/x11/xvfb.sh, 1024x768x24) with window manager WM on it: openbox,
# fluxbox, icewm, xfwm4 (under dbus-run-session, as a session gives it its
# settings bus) or i3 (with the system's default config named outright, so
# no config wizard asks anything: the wizard stays away when the user has a
# config, so the manager's home holds that same file). start returns once the manager manages:
# its _NET_SUPPORTING_WM_CHECK window is on the root and names itself. The
# display (":N") is in DIR/display, logs and process ids in DIR; the
# manager gets a home of its own in DIR, so the user's settings play no
# part and it writes none of the user's. stop ends only what start began.
set -euo pipefail
action=${1:-} dir=${2:-} wm=${3:-}
usage() { echo "usage: desktop.sh start DIR WM | stop DIR (WM: openbox fluxbox icewm xfwm4 i3)" >&2; exit 2; }
[ -n "$dir" ] || usage
# The manager's session (session.sh): the helpers it starts in it (the
# session bus, xfconfd) end with it; what i3 starts (i3bar, its lock
# watcher) has sessions of its own and ends with the server.
session_pid=$dir/desktop.pid
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"

# The window the root names, if it names one that names itself back.
check_window() {
  local id self
  id=$(DISPLAY="$1" xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [[ "$id" =~ ^0x[0-9a-f]+$ ]] || return 1
  self=$(DISPLAY="$1" xprop -id "$id" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [ "$self" = "$id" ]
}

command_for() {
  case "$1" in
    openbox) echo "openbox --sm-disable" ;;
    fluxbox) echo "fluxbox" ;;
    icewm) echo "icewm" ;;
    xfwm4) echo "dbus-run-session -- xfwm4 --compositor=off --sm-client-disable" ;;
    i3) echo "i3 -c /etc/i3/config" ;;
    *) return 1 ;;
  esac
}

case "$action" in
  start)
    [ -n "$wm" ] || usage
    line=$(command_for "$wm") || usage
    read -ra command <<<"$line"
    session_need desktop.sh "${command[0]}"
    session_xvfb
    rm -rf "${dir:?}/home"
    mkdir -p "$dir/home/.config" "$dir/home/.cache" "$dir/home/xdg" "$dir/home/run"
    chmod 700 "$dir/home/run"
    # fluxbox sets the root's picture at its start with fbsetbg (even with
    # the style's background none), and fbsetbg, finding no program to do
    # it with, puts a message box in the middle of the screen, over what the
    # tests magnify: the manager finds one that does nothing first.
    path=$PATH
    if [ "$wm" = fluxbox ]; then
      mkdir -p "$dir/home/bin"
      printf '#!/bin/sh\nexit 0\n' >"$dir/home/bin/fbsetbg"
      chmod +x "$dir/home/bin/fbsetbg"
      path=$dir/home/bin:$PATH
    fi
    if [ "$wm" = i3 ]; then
      mkdir -p "$dir/home/.config/i3"
      ln -s /etc/i3/config "$dir/home/.config/i3/config"
    fi
    # No screen saver for a lock program (i3's config starts one) to cover
    # the screen with while the tests run.
    DISPLAY="$host" xset s off
    session_run "$dir/wm.log" env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" \
      XDG_CACHE_HOME="$dir/home/.cache" XDG_CONFIG_DIRS="$dir/home/xdg" XDG_RUNTIME_DIR="$dir/home/run" \
      DISPLAY="$host" PATH="$path" "${command[@]}"
    # Until the manager manages, no test may count on the display.
    for _ in $(seq 150); do
      if check_window "$host"; then
        echo "$host" >"$dir/display"
        exit 0
      fi
      session_alive || break
      sleep 0.1
    done
    session_fail "desktop.sh: $wm on $host does not manage:" "$dir/wm.log"
    ;;
  stop) session_end ;;
  *) usage ;;
esac
