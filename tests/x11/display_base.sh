#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# display_base.sh run DIR COMMAND... | release DIR: runs COMMAND, an X
# server that picks its display itself as the lowest free one (weston's
# Xwayland: it has no option for it), so that with ZOOMLET_XVFB_BASE=N it
# takes the first free one from :N up instead, as every test server does
# (xvfb.sh). The display is held the X servers' way, by its lock file in
# /tmp naming this process, which becomes COMMAND; COMMAND runs in a mount
# namespace of its own whose /tmp (an overlay on the real one) holds lock
# files of its own for every display below, live or stale, so that it
# passes over them and takes that one. Its sockets are the abstract ones
# every client tries first. Without ZOOMLET_XVFB_BASE, or where no mount
# namespace can be made, COMMAND picks as it always does. release removes
# what run left in DIR's name once COMMAND has ended.
set -euo pipefail
action=${1:-} dir=${2:-}
usage() { echo "usage: display_base.sh run DIR COMMAND... | release DIR" >&2; exit 2; }
[ -n "$dir" ] || usage
shift 2

case "$action" in
  run)
    [ $# -gt 0 ] || usage
    base=${ZOOMLET_XVFB_BASE:-}
    [ -n "$base" ] || exec "$@"
    [[ "$base" =~ ^[0-9]+$ ]] || { echo "ZOOMLET_XVFB_BASE must be a display number: $base" >&2; exit 2; }
    unshare=(unshare --mount --propagation private)
    [ "$(id -u)" -eq 0 ] || unshare+=(--map-root-user)
    if ! "${unshare[@]}" true 2>/dev/null; then
      echo "display_base.sh: no mount namespace here: $1 picks its own display" >&2
      exec "$@"
    fi
    n=""
    for candidate in $(seq "$base" $((base + 63))); do
      [ -e "/tmp/.X11-unix/X$candidate" ] && continue
      if (set -C && printf '%10d\n' $$ >"/tmp/.X$candidate-lock") 2>/dev/null; then
        n=$candidate
        break
      fi
    done
    [ -n "$n" ] || { echo "display_base.sh: no free display from :$base" >&2; exit 1; }
    layer=$(mktemp -d /dev/shm/zoomlet-display.XXXXXX)
    mkdir "$layer/upper" "$layer/work" "$layer/real"
    printf '%s\n' "/tmp/.X$n-lock" "$layer" >"$dir/display_base"
    # DIR stays the real one where it lies in /tmp: COMMAND's logs and
    # sockets there are for the world outside.
    keep=$(cd "$dir" && pwd -P)
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec "${unshare[@]}" bash -c '
      n=$1 layer=$2 keep=$3
      shift 3
      mount --bind /tmp "$layer/real"
      mount -t overlay overlay -o "lowerdir=/tmp,upperdir=$layer/upper,workdir=$layer/work" /tmp
      case "$keep" in /tmp/?*) mount --bind "$layer/real/${keep#/tmp/}" "$keep" ;; esac
      # Every one, a stale lock too (its server gone, which COMMAND would take over).
      for ((i = 0; i < n; i++)); do rm -f "/tmp/.X$i-lock" && printf "%10d\n" $$ >"/tmp/.X$i-lock"; done
      rm -f "/tmp/.X$n-lock"
      exec "$@"' display_base "$n" "$layer" "$keep" "$@"
    ;;
  release)
    [ -f "$dir/display_base" ] || exit 0
    { read -r lock && read -r layer; } <"$dir/display_base" || true
    rm -f "$dir/display_base"
    [ -z "${lock:-}" ] || rm -f "$lock"
    [[ "${layer:-}" == /dev/shm/zoomlet-display.* ]] && rm -rf "$layer"
    exit 0
    ;;
  *) usage ;;
esac
