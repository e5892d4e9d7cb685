#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deps.sh [SET...]: installs the Debian packages of the named sets where any
# is missing (default: build). The sets:
#   build   what building and running Zoomlet needs: the XCB libraries' headers the
#           driver speaks through (make too: CMake's default generator), and PipeWire's
#           and sd-bus's for the ScreenCast plugin (drivers/portal)
#   package what `cpack -G DEB` needs: file, and dpkg-shlibdeps for the Depends
#   test    GoogleTest, the X servers and window manager the tests start (xprop, of
#           x11-utils, to see that it manages), Xlib and XTest for the tests' own
#           clients, and the package set (a test makes the .deb)
#   bench   Google Benchmark, the X servers of the X11 benchmarks, xzoom (the peer
#           bench/x11_vs_xzoom.sh measures against, with python3), xtrace (which
#           counts a start's round trips), and LLD and valgrind for scripts/order-libpm.sh
#   desktops the window managers the desktop matrix (tests/desktops) starts, each on its
#           own Xvfb: openbox, fluxbox, IceWM, xfwm4 (under dbus-run-session), i3,
#           mutter, kwin_x11, picom (over openbox), awesome, twm, fvwm, bspwm, ratpoison,
#           spectrwm, and sway and cage (headless); xprop and xwininfo to see that one
#           manages, xdotool to act as another client; weston (its X11 backend inside an
#           Xvfb) and Xwayland, which sway, cage and weston run the X programs on;
#           headless mutter with PipeWire, WirePlumber, the GNOME ScreenCast portal and a
#           native Wayland client's headers for the GNOME Wayland test (gnome_wayland.sh)
#   ci      clang and its sanitizer and fuzzer runtimes, LLD (which lays out libpm by
#           src/platform/libpm.order), the checkers of the package: lintian,
#           desktop-file-validate, man, appstreamcli (appstream), hardening-check
#           (devscripts, with binutils' readelf); mmdebstrap for scripts/clean-root.sh; clang-format
#           and shellcheck for scripts/check-tidy.sh
# Each set is installed without recommends, its apt and dpkg output in
# build/deps.log; the terminal gets one line a set, and the log's last lines
# when an install fails. Nothing is printed when nothing is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Every package a set's commands run or include is named, even where another
# package of the set pulls it in today: a set must hold without recommends.
declare -A sets=(
  [build]="cmake make ninja-build g++ pkg-config libpng-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-damage0-dev libxcb-xfixes0-dev libxcb-xinput-dev libxcb-sync-dev x11proto-dev libpipewire-0.3-dev libsystemd-dev"
  [package]="file dpkg-dev"
  [test]="libgtest-dev libgmock-dev libx11-dev libxtst-dev xvfb x11-xserver-utils x11-xkb-utils xkb-data openbox x11-utils file dpkg-dev"
  [bench]="libbenchmark-dev libxext-dev libxi-dev libxdamage-dev libxtst-dev xvfb x11-xserver-utils x11-xkb-utils xkb-data xzoom xtrace python3 lld valgrind"
  [desktops]="libgtest-dev libxtst-dev xvfb xauth x11-utils x11-xserver-utils x11-xkb-utils xkb-data dbus openbox fluxbox icewm xfwm4 i3 xdotool weston xwayland mutter kwin-x11 picom awesome twm fvwm bspwm ratpoison spectrwm sway cage pipewire pipewire-bin wireplumber xdg-desktop-portal xdg-desktop-portal-gnome gsettings-desktop-schemas libwayland-dev wayland-protocols libsystemd-dev libpipewire-0.3-dev"
  [ci]="clang libclang-rt-dev lld lintian desktop-file-utils man-db appstream devscripts binutils mmdebstrap clang-format shellcheck"
)

for set in "${@:-build}"; do
  [ -n "${sets[$set]+x}" ] || { echo "deps.sh: no set \"$set\" (${!sets[*]})" >&2; exit 2; }
done

# missing SET: the packages of SET that dpkg does not have installed (one
# question for all of them; a package it has never heard of counts too).
missing() {
  local p installed
  local -a wanted
  read -ra wanted <<<"${sets[$1]}"
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
  for p in "${wanted[@]}"; do
    grep -qx "$p installed" <<<"$installed" || echo "$p"
  done | sort -u
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    todo=$(for set in "${@:-build}"; do missing "$set"; done | sort -u | tr '\n' ' ')
    [ -z "$todo" ] && exit 0
    echo "deps.sh: missing packages: $todo(install them with apt-get as root)" >&2
    exit 1
  fi
  as_root=(sudo)
fi

log=$root/build/deps.log
updated=""
for set in "${@:-build}"; do
  mapfile -t todo < <(missing "$set")
  [ ${#todo[@]} -eq 0 ] && continue
  if [ -z "$updated" ]; then
    mkdir -p "$(dirname "$log")"
    : >"$log"
  fi
  t0=$SECONDS
  before=$(dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed)
  # Another apt on the machine holds the lock for a while at most: wait for it.
  if { [ -n "$updated" ] || "${as_root[@]}" apt-get update >>"$log" 2>&1; } &&
     "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
       -o DPkg::Lock::Timeout=600 "${todo[@]}" >>"$log" 2>&1; then
    updated=1
    after=$(dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed)
    echo "deps.sh: $set set: installed ${todo[*]} ($((after - before)) package(s) with what they need) in $((SECONDS - t0)) s; log in $log" >&2
  else
    echo "deps.sh: $set set: installing ${todo[*]} failed after $((SECONDS - t0)) s; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
done
