#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# desktop.sh start DIR WM | stop DIR | managers: a desktop of the matrix, an
# Xvfb (tests/x11/xvfb.sh, 1024x768x24) with window manager WM on it, one
# of the table below. start returns once the manager manages (most say so
# with a _NET_SUPPORTING_WM_CHECK window on the root that names itself
# back; the table's last column says how the others do). The display
# (":N") is in DIR/display, logs and process ids in DIR; the manager gets a
# home of its own in DIR, so the user's settings play no part and it writes
# none of the user's. stop ends only what start began. managers prints
# each manager with the programs it needs, one a line, for CMake.
set -euo pipefail
action=${1:-} dir=${2:-} wm=${3:-}

# NAME|PROGRAMS IT NEEDS|COMMAND LINE|WHAT SHOWS IT MANAGES, steps by
# commas, each waited for in turn: "ewmh" (the check window), the name of a
# window it shows once it does, or "-" and the name of one that must be gone
# (fvwm's default configuration shows its banner over the screen for 5 s)
# D-Bus: the managers that want a session bus get one of their own, as a
# session gives it (xfwm4 reads its settings there). Configurations: the
# system's default ones named outright, so that no first-start wizard asks
# anything (i3's stays away as the home holds the same file) and openbox,
# whose XDG folders are the home's, does not fall back to bare defaults.
managers=(
  "openbox|openbox|openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml|ewmh"
  "fluxbox|fluxbox|fluxbox|ewmh"
  "icewm|icewm|icewm|ewmh"
  "xfwm4|xfwm4 dbus-run-session|dbus-run-session -- xfwm4 --compositor=off --sm-client-disable|ewmh"
  "i3|i3|i3 -c /etc/i3/config|ewmh"
  "mutter|mutter dbus-run-session|dbus-run-session -- mutter --x11 --replace --sm-disable|ewmh"
  "kwin_x11|kwin_x11 dbus-run-session|dbus-run-session -- kwin_x11 --replace|ewmh"
  "picom|openbox picom|sh -c 'picom --backend xrender --config /dev/null & exec openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml'|ewmh,picom"
  "awesome|awesome dbus-run-session|dbus-run-session -- awesome|ewmh"
  "twm|twm|twm|TWM Icon Manager"
  "fvwm|fvwm|fvwm|ewmh,FvwmBanner,-FvwmBanner"
  "bspwm|bspwm bspc|bspwm|ewmh"
  "ratpoison|ratpoison|ratpoison|ratpoison"
  "spectrwm|spectrwm|spectrwm|ewmh"
)

entry() {
  local line
  for line in "${managers[@]}"; do
    [ "${line%%|*}" = "$1" ] && { echo "$line"; return 0; }
  done
  return 1
}

usage() {
  echo "usage: desktop.sh start DIR WM | stop DIR | managers (WM: $(for l in "${managers[@]}"; do printf '%s ' "${l%%|*}"; done | sed 's/ $//'))" >&2
  exit 2
}

if [ "$action" = managers ]; then
  for line in "${managers[@]}"; do
    IFS='|' read -r name needs _ <<<"$line"
    echo "$name $needs"
  done
  exit 0
fi
[ -n "$dir" ] || usage
# The manager's session (session.sh): the helpers it starts in it (the
# session bus, xfconfd, picom) end with it; what i3 starts (i3bar, its lock
# watcher) has sessions of its own and ends with the server.
session_pid=$dir/desktop.pid
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"

# The window the root names, if it names one that names itself back.
check_ewmh() {
  local id self
  id=$(DISPLAY="$1" xprop -root -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [[ "$id" =~ ^0x[0-9a-f]+$ ]] || return 1
  self=$(DISPLAY="$1" xprop -id "$id" -notype 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $2}')
  [ "$self" = "$id" ]
}

# One step of what shows that the manager manages: "ewmh", a window of
# that name on the screen (the root's own name too), or, after a "-", none.
holds() {
  case "$2" in
    ewmh) check_ewmh "$1" ;;
    -*) ! DISPLAY="$1" xwininfo -name "${2#-}" >/dev/null 2>&1 ;;
    *) DISPLAY="$1" xwininfo -name "$2" >/dev/null 2>&1 ;;
  esac
}

case "$action" in
  start)
    [ -n "$wm" ] || usage
    line=$(entry "$wm") || usage
    IFS='|' read -r _ needs command check <<<"$line"
    read -ra programs <<<"$needs"
    session_need desktop.sh "${programs[@]}"
    session_xvfb
    rm -rf "${dir:?}/home"
    mkdir -p "$dir/home/.config" "$dir/home/.cache" "$dir/home/xdg" "$dir/home/run" "$dir/home/bin"
    chmod 700 "$dir/home/run"
    # fluxbox sets the root's picture at its start with fbsetbg (even with
    # the style's background none), and fbsetbg, finding no program to do
    # it with, puts a message box in the middle of the screen, over what the
    # tests magnify: the manager finds one that does nothing first.
    if [ "$wm" = fluxbox ]; then
      printf '#!/bin/sh\nexit 0\n' >"$dir/home/bin/fbsetbg"
      chmod +x "$dir/home/bin/fbsetbg"
    fi
    if [ "$wm" = i3 ]; then
      mkdir -p "$dir/home/.config/i3"
      ln -s /etc/i3/config "$dir/home/.config/i3/config"
    fi
    # awesome's default configuration is the system's (its menu beside it),
    # which it finds where the system's configurations are.
    [ "$wm" = awesome ] && ln -s /etc/xdg/awesome "$dir/home/xdg/awesome"
    # bspwm's settings are the commands its bspwmrc runs: one desktop, and
    # the border and gaps of its example configuration.
    if [ "$wm" = bspwm ]; then
      mkdir -p "$dir/home/.config/bspwm"
      printf '#!/bin/sh\nbspc monitor -d one\nbspc config border_width 2\nbspc config window_gap 12\n' \
        >"$dir/home/.config/bspwm/bspwmrc"
      chmod +x "$dir/home/.config/bspwm/bspwmrc"
    fi
    # No screen saver for a lock program (i3's config starts one) to cover
    # the screen with while the tests run.
    DISPLAY="$host" xset s off
    session_run "$dir/wm.log" env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" \
      XDG_CACHE_HOME="$dir/home/.cache" XDG_CONFIG_DIRS="$dir/home/xdg" XDG_RUNTIME_DIR="$dir/home/run" \
      DISPLAY="$host" PATH="$dir/home/bin:$PATH" bash -c "exec $command"
    # Until the manager manages, no test may count on the display.
    IFS=',' read -ra steps <<<"$check"
    step=0
    for _ in $(seq 200); do
      while [ "$step" -lt ${#steps[@]} ] && holds "$host" "${steps[$step]}"; do step=$((step + 1)); done
      if [ "$step" -eq ${#steps[@]} ]; then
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
