#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-package.sh BUILD: makes the .deb from build folder BUILD (configured
# with -DCMAKE_INSTALL_PREFIX=/usr) and checks what a distribution checks:
# lintian on the package (no error, no warning), hardening-check on each
# of its binaries, desktop-file-validate on the desktop entry, appstreamcli
# on the metainfo, and man's own warnings on both manual pages. Needs the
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
if ! desktop-file-validate "$tree/usr/share/applications/io.github.zoomlet.zoomlet.desktop"; then
  echo "desktop-file-validate refuses the desktop entry" >&2
  status=1
fi
# The metainfo as software centres read it, every hint (--pedantic) a fault
# too; and the tree it sits in, where its desktop entry and icon must be.
metainfo=$tree/usr/share/metainfo/io.github.zoomlet.zoomlet.metainfo.xml
told=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) || status=1
told+=$(appstreamcli validate-tree --pedantic --no-net --no-color "$tree" 2>&1) || status=1
if grep -qE '^[EWIP]: ' <<<"$told" || [ $status -ne 0 ]; then
  echo "appstreamcli finds fault with the metainfo:" >&2
  echo "$told" >&2
  status=1
fi
# Hardened as Debian's own builds are, each ELF file of the package:
# hardening-check's PIE, stack protector, FORTIFY, RELRO and BIND_NOW
# (control-flow protection is not among Debian 12's build flags).
# hardening-check sees FORTIFY only in a call whose buffer's size the
# compiler knew; a binary that has no such call (pmini) reads as
# unprotected, so for it every object of the build must have been compiled
# with _FORTIFY_SOURCE instead.
fortified_build() {
  local commands=$build/compile_commands.json
  [ -f "$commands" ] && ! grep '"command":' "$commands" | grep -qv -e '-D_FORTIFY_SOURCE=[23]'
}
elves=0
while IFS= read -r file; do
  [ "$(head -c 4 "$file" | tr -d '\0')" = $'\x7fELF' ] || continue
  elves=$((elves + 1))
  report=$(hardening-check --nocfprotection "$file" 2>&1) && continue
  if grep -q 'Fortify Source functions: no, only unprotected functions found' <<<"$report" &&
    hardening-check --nocfprotection --nofortify "$file" >/dev/null 2>&1 && fortified_build; then
    continue
  fi
  echo "$report" >&2
  echo "$(basename "$file") is not hardened" >&2
  status=1
done < <(find "$tree" -type f | sort)
[ "$elves" -ge 4 ] || { echo "hardening-check found $elves ELF files, not the four binaries" >&2; status=1; }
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
