#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs Zoomlet: on your X display when there is one, else on the headless
# desktop through a short tour whose screenshots it names at the end.
# Builds only what running needs, in build/release (the folder ./test.sh
# uses too), and installs only the packages that building it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh" build
bin=$root/build/release
targets=(zoomlet pmini demo_wallpaper)
if [ -f "$bin/build.ninja" ]; then
  # Whatever it was configured with: ./test.sh's options serve as well.
  cmake --build "$bin" -j "${ZOOMLET_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
else
  echo "Building Zoomlet in build/release, the first time only: about 20 s on 4 cores..." >&2
  "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF --target "${targets[@]}" >&2
fi

if [ "${PM_DISPLAY:-}" = x11 ] || { [ -z "${PM_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; }; then
  exec "$bin/src/app/zoomlet"
fi

out=${ZOOMLET_TOUR:-$root/out/tour}
rm -rf "$out"
mkdir -p "$out"
"$bin/tools/demo_wallpaper" "$out/wallpaper.png"
# The tour keeps its settings to itself, away from the user's profile.
PM_DISPLAY=headless PM_HEADLESS_WALLPAPER="$out/wallpaper.png" PM_HEADLESS_INPUT="$root/scripts/tour.txt" \
  PM_HEADLESS_SHOTS="$out" PM_PROFILE="$out/os2.ini" "$bin/src/app/zoomlet" || true
echo "No display here: Zoomlet ran a short tour on the headless desktop."
echo "Its screenshots are in $out:"
(cd "$out" && ls -1 -- [0-9]*.png)
echo "The settings it saved: $(PM_PROFILE="$out/os2.ini" "$bin/tools/pmini" get Zoomlet Position)"
