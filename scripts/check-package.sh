#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-package.sh BUILD: makes the .deb from build folder BUILD (configured
# with -DCMAKE_INSTALL_PREFIX=/usr) and checks what a distribution checks:
# lintian on the package (no error, no warning), desktop-file-validate on
# the desktop entry, and man's own warnings on both manual pages. Needs the
# ci set of scripts/deps.sh. Leaves the .deb in BUILD/package/.
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD}" && pwd)
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/zoomlet_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

status=0
root_ok=()
[ "$(id -u)" -eq 0 ] && root_ok=(--allow-root)
# --fail-on warning: a warning fails as an error does.
if ! lintian "${root_ok[@]}" --fail-on error,warning "$deb"; then
  echo "lintian found faults in $deb" >&2
  status=1
fi

tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
if ! desktop-file-validate "$tree/usr/share/applications/zoomlet.desktop"; then
  echo "desktop-file-validate refuses the desktop entry" >&2
  status=1
fi
for page in "$tree"/usr/share/man/man1/*.1.gz; do
  # man reports what groff warns of on stderr; the page must render without one.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
  if [ -n "$warnings" ]; then
    echo "$(basename "$page"): $warnings" >&2
    status=1
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "Zoomlet [0-9]" ||
    { echo "$(basename "$page") does not carry the version" >&2; status=1; }
done
[ $status -eq 0 ] && echo "package checks passed"
exit $status
