#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# installed_run.sh moved|deb BUILD TOUR: Zoomlet as it is installed, from
# build folder BUILD. "moved": installed under a temporary prefix, then
# moved elsewhere. "deb": the package made with cpack, unpacked with
# dpkg-deb -x. Either way the installed zoomlet must find its private
# libraries inside the installed tree, with no LD_LIBRARY_PATH, and play
# the headless TOUR exactly as the build tree's zoomlet does: the same
# screenshots, the same saved settings, the same exit status. The package
# must also depend on the C library and libX11 it links.
set -euo pipefail
mode=$1 build=$(cd "$2" && pwd) tour=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH

case "$mode" in
  moved)
    cmake --install "$build" --prefix "$work/installed" >"$work/install.log"
    mv "$work/installed" "$work/moved"
    tree=$work/moved
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
    dpkg-deb -x "$work"/cpack/zoomlet_*.deb "$work/unpacked"
    tree=$work/unpacked/usr
    ;;
  *) echo "usage: installed_run.sh moved|deb BUILD TOUR" >&2; exit 2 ;;
esac

fail() { echo "$mode: $*" >&2; exit 1; }
if [ "$mode" = deb ]; then
  # Without dpkg-shlibdeps cpack still makes the package, its Depends only libpng.
  depends=$(dpkg-deb --field "$work"/cpack/zoomlet_*.deb Depends)
  # The X driver speaks XCB alone: libxcb1, not its extension libraries (the
  # runtime puts their few requests together itself), no libx11-6.
  for package in libc6 libxcb1; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package's Depends names no $package: $depends"
  done
  for package in libxcb-shm0 libxcb-randr0 libxcb-damage0 libxcb-xfixes0 libxcb-xinput0 libxcb-sync1 libx11-6; do
    ! grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "the package's Depends names $package: $depends"
  done
fi
ldd "$tree/bin/zoomlet" >"$work/ldd"
for lib in libpm.so.1 libzoomlet.so.1; do
  grep -q "^[[:space:]]*$lib => $tree/.*/zoomlet/$lib " "$work/ldd" || { cat "$work/ldd" >&2; fail "$lib is not found inside $tree"; }
done
"$tree/bin/pmini" --version | grep -q "^pmini (Zoomlet) [0-9]" || fail "pmini --version names no version"

# tour FOLDER ZOOMLET PMINI: the tour's shots and settings in FOLDER, its exit status in FOLDER/status.
tour() {
  mkdir -p "$1/run"
  chmod 700 "$1/run"
  local status=0
  (cd "$1" && PM_DISPLAY=headless PM_HEADLESS_INPUT="$tour" PM_HEADLESS_SHOTS="$1" PM_PROFILE="$1/os2.ini" \
     XDG_RUNTIME_DIR="$1/run" "$2") || status=$?
  echo "$status" >"$1/status"
  PM_PROFILE="$1/os2.ini" "$3" get Zoomlet Position >"$1/settings"
}
tour "$work/built" "$build/src/app/zoomlet" "$build/tools/pmini"
tour "$work/installed-run" "$tree/bin/zoomlet" "$tree/bin/pmini"

shots=$(cd "$work/built" && ls -- *.png)
[ -n "$shots" ] || fail "the build tree's zoomlet took no screenshot"
[ "$(cd "$work/installed-run" && ls -- *.png)" = "$shots" ] || fail "the installed zoomlet took other screenshots"
for shot in $shots; do
  cmp -s "$work/built/$shot" "$work/installed-run/$shot" || fail "$shot differs from the build tree's"
done
cmp -s "$work/built/settings" "$work/installed-run/settings" || fail "the saved settings differ"
cmp -s "$work/built/status" "$work/installed-run/status" || fail "the exit status differs"
echo "$mode: the installed zoomlet played the tour as the built one does ($(wc -w <<<"$shots") screenshots)"
