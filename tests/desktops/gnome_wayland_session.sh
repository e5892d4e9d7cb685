#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# gnome_wayland_session.sh USER DIR WL_PATTERN MONITORS NAME=VALUE...: the session of
# gnome_wayland.sh, run in a session of its own: the bus, PipeWire,
# WirePlumber, mutter, the portals and the native window, as USER (when
# run as root) with the environment given; each daemon's output in DIR.
# MONITORS: mutter's virtual monitors, WxH each, side by side, separated
# by commas. Ends when mutter ends.
set -uo pipefail
user=$1 dir=$2 pattern=$3 monitors=$4
shift 4
virtual=()
IFS=, read -ra sizes <<<"$monitors"
for size in "${sizes[@]}"; do virtual+=(--virtual-monitor "$size"); done
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$user" -- env -i "$@"
  else
    env -i "$@"
  fi
}
env=("$@")
run=$dir/run
as_user "${env[@]}" dbus-daemon --session --address="unix:path=$run/bus" --nofork --nopidfile >"$dir/bus.log" 2>&1 &
for _ in $(seq 50); do [ -S "$run/bus" ] && break; sleep 0.1; done
as_user "${env[@]}" pipewire >"$dir/pipewire.log" 2>&1 &
for _ in $(seq 50); do [ -S "$run/pipewire-0" ] && break; sleep 0.1; done
as_user "${env[@]}" wireplumber >"$dir/wireplumber.log" 2>&1 &
as_user "${env[@]}" mutter --wayland --headless "${virtual[@]}" --wayland-display=wayland-zoomlet \
  >"$dir/mutter.log" 2>&1 &
mutter=$!
for _ in $(seq 100); do [ -S "$run/wayland-zoomlet" ] && break; sleep 0.1; done
as_user "${env[@]}" /usr/libexec/xdg-desktop-portal >"$dir/portal.log" 2>&1 &
as_user "${env[@]}" "$pattern" >"$dir/pattern.log" 2>&1 &
wait "$mutter"
