#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# gnome_wayland.sh start DIR WL_PATTERN [MONITORS] | stop DIR | run DIR COMMAND...: a GNOME
# Wayland session for the tests, headless: a session bus, PipeWire and
# WirePlumber, `mutter --wayland --headless --virtual-monitor 1280x800`
# (MONITORS: other virtual monitors, side by side, "1280x800,1024x768")
# (with its rootless Xwayland), xdg-desktop-portal and
# xdg-desktop-portal-gnome, and a native Wayland window (wl_pattern) that
# fills the monitor with the tests' pattern. Mutter and the portals refuse
# root or misbehave under it, so as root (CI) the session runs as the user
# zoomlet-gnome, made here when missing; as anyone else, as that user.
# `run` runs COMMAND as the session's user in its environment, once the
# portal answers. Logs and process ids in DIR; stop ends only what start
# began.
set -euo pipefail
action=${1:-} dir=${2:-}
usage() { echo "usage: gnome_wayland.sh start DIR WL_PATTERN [MONITORS] | stop DIR | run DIR COMMAND..." >&2; exit 2; }
[ -n "$dir" ] || usage
# Absolute: the runtime folder in it must be.
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
session_pid=$dir/session.pid
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"
user=zoomlet-gnome
run=$dir/run

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

# The session's environment, for each command run in it.
session_env() {
  local -a env=(PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$run" DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus"
    WAYLAND_DISPLAY=wayland-zoomlet XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1)
  [ -f "$dir/display" ] && env+=(DISPLAY="$(cat "$dir/display")" XAUTHORITY="$(cat "$dir/xauthority")")
  printf '%s\n' "${env[@]}"
}

in_session() {
  local -a env
  mapfile -t env < <(session_env)
  as_user env -i "${env[@]}" "$@"
}

bus() { in_session dbus-send --session --print-reply --reply-timeout=2000 "$@" 2>/dev/null; }

# Until COMMAND... succeeds, 10 s at most.
wait_for() {
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    session_alive || return 1
    sleep 0.1
  done
  return 1
}

# The GNOME portal serves the screen cast only once it has exported it:
# a request made before fails. It is started (by the bus, whose child it
# then is) and waited for; after a client that left a dialog open it may
# have ended, and is started again.
portal_ready() {
  bus --dest=org.freedesktop.DBus / org.freedesktop.DBus.StartServiceByName \
    string:org.freedesktop.impl.portal.desktop.gnome uint32:0 >/dev/null || return 1
  bus --dest=org.freedesktop.impl.portal.desktop.gnome /org/freedesktop/portal/desktop \
    org.freedesktop.DBus.Introspectable.Introspect | grep -q org.freedesktop.impl.portal.ScreenCast || return 1
  bus --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
    string:org.freedesktop.portal.ScreenCast string:AvailableCursorModes | grep -q 'uint32 [4-7]'
}

case "$action" in
  start)
    pattern=${3:-} monitors=${4:-1280x800}
    [ -x "$pattern" ] || usage
    session_need gnome_wayland.sh mutter Xwayland pipewire wireplumber dbus-daemon dbus-send \
      /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome
    if [ "$(id -u)" -eq 0 ] && ! id "$user" >/dev/null 2>&1; then
      useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    fi
    mkdir -p "$dir"
    session_stop
    rm -rf "${dir:?}/run" "${dir:?}/home" "$dir/display" "$dir/xauthority"
    mkdir -p "$run" "$dir/home"
    chmod 700 "$run"
    [ "$(id -u)" -eq 0 ] && chown "$user:" "$run" "$dir/home"
    if ! as_user test -x "$pattern"; then
      echo "gnome_wayland.sh: $user cannot run $pattern: the build folder must be readable by others" >&2
      exit 1
    fi
    mapfile -t env < <(session_env)
    # One session (setsid), so that stop ends every daemon and what the bus started.
    session_run "$dir/session.log" "$(dirname "$0")/gnome_wayland_session.sh" "$user" "$dir" "$pattern" "$monitors" "${env[@]}"
    # Mutter names its Xwayland's display and writes its key when it starts it.
    display='' auth=''
    for _ in $(seq 100); do
      display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$dir/mutter.log" 2>/dev/null | tail -n 1 || true)
      auth=$(find "$run" -maxdepth 1 -name '.mutter-Xwaylandauth.*' -print -quit)
      [ -n "$display" ] && [ -n "$auth" ] && break
      session_alive || break
      sleep 0.1
    done
    if [ -n "$display" ] && [ -n "$auth" ]; then
      echo "$auth" >"$dir/xauthority"
      echo "$display" >"$dir/display"
      if wait_for portal_ready && wait_for grep -q '^shown' "$dir/pattern.log"; then
        exit 0
      fi
    fi
    session_fail "gnome_wayland.sh: the GNOME Wayland session does not start:" "$dir/session.log" \
      "$dir/mutter.log" "$dir/portal.log" "$dir/pattern.log"
    ;;
  run)
    shift 2
    [ $# -gt 0 ] || usage
    wait_for portal_ready || { echo "gnome_wayland.sh: the ScreenCast portal does not answer" >&2; exit 1; }
    in_session "$@"
    ;;
  stop) session_stop ;;
  *) usage ;;
esac
