#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deps.sh [SET...]: installs the Debian packages of the named sets where any
# is missing (default: build). The sets:
#   build   what building and running Zoomlet needs
#   test    GoogleTest, and the X servers and window manager the tests start
#   bench   Google Benchmark, xzoom, the peer bench/x11_vs_xzoom.sh measures against,
#           and LLD and valgrind for scripts/order-libpm.sh
#   desktops the window managers the desktop matrix (tests/desktops) starts, each on its
#           own Xvfb: openbox, fluxbox, IceWM, xfwm4 (under dbus-run-session) and i3; xprop
#           to see that one manages, xdotool to act as another client; weston and xwayland,
#           the Wayland desktop (weston's X11 backend inside an Xvfb) XWayland is tested on
#   ci      clang and its sanitizer and fuzzer runtimes, LLD (which lays out libpm by
#           src/platform/libpm.order), and the checkers of the package: lintian, desktop-file-validate, man
set -euo pipefail

declare -A sets=(
  [build]="cmake ninja-build g++ pkg-config libpng-dev libx11-dev"
  [test]="libgtest-dev libgmock-dev libxtst-dev xvfb x11-xserver-utils xauth openbox"
  [bench]="libbenchmark-dev libxext-dev libxi-dev libxdamage-dev libxtst-dev xvfb x11-xserver-utils xzoom lld valgrind"
  [desktops]="libgtest-dev libxtst-dev xvfb xauth x11-utils x11-xserver-utils dbus openbox fluxbox icewm xfwm4 i3 xdotool weston xwayland"
  [ci]="clang libclang-rt-dev lld lintian desktop-file-utils man-db"
)

packages=()
for set in "${@:-build}"; do
  [ -n "${sets[$set]+x}" ] || { echo "deps.sh: no set \"$set\" (build, test, bench, desktops, ci)" >&2; exit 2; }
  read -ra more <<<"${sets[$set]}"
  packages+=("${more[@]}")
done

# One question to dpkg for all of them; a package it has never heard of
# prints nothing, and counts as missing too.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p installed" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "missing packages: ${missing[*]} (install them with apt-get as root)" >&2
  exit 1
fi
