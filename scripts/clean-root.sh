#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clean-root.sh [CHECKOUT]: the README's two commands as a newcomer runs them
# on a bare Debian 12 machine. A copy of a bare bookworm root (mmdebstrap's
# apt variant plus git, nothing of ours) gets a clone of CHECKOUT's HEAD
# (default: this checkout); there ./run.sh, then ./test.sh run as root with a
# clean environment and no DISPLAY, each with its time. Fails when either
# fails, with the last lines of its log. Needs root and the ci set.
#
# The root is made from this machine's own apt sources and settings, and
# kept as a tarball in ZOOMLET_ROOT_CACHE (/var/cache/zoomlet-ci) named by
# what went into it and the week, so that it is made again when the sources
# change and at least once a week. The logs are left in CHECKOUT's
# build/clean-root/. The mounts and processes of a run live in mount, pid
# and ipc namespaces of its own: whatever way the run ends, they end with it.
# ZOOMLET_JOBS, when set, is handed in (the machine may be shared).
set -euo pipefail
self=$(readlink -f "$0")
project=/home/newcomer/zoomlet

if [ "${1:-}" = --inside ]; then
  # pid 1 of the run's namespaces: the mounts made here are seen nowhere else.
  work=$2 logs=$3
  root=$work/root
  mount -t proc proc "$root/proc"
  mount -t sysfs -o ro sysfs "$root/sys"
  mount -t tmpfs -o nosuid,mode=0755 dev "$root/dev"
  for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
    read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
  done
  ln -s /proc/self/fd "$root/dev/fd"
  for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"; done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm"

  environment=(HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb
               PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  [ -z "${ZOOMLET_JOBS:-}" ] || environment+=("ZOOMLET_JOBS=$ZOOMLET_JOBS")
  for step in "run.sh 1800" "test.sh 3600"; do
    read -r command limit <<<"$step"
    log=$logs/${command%.sh}.log
    t0=$SECONDS
    status=0
    timeout -k 30 "$limit" chroot "$root" /usr/bin/env -i "${environment[@]}" \
      /bin/bash -lc "cd $project && ./$command" </dev/null >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      echo "clean-root: ./$command failed (status $status) after $((SECONDS - t0)) s; the end of $log:"
      tail -n 40 "$log"
      exit 1
    fi
    echo "clean-root: ./$command passed in $((SECONDS - t0)) s"
  done
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { echo "clean-root: needs root (mounts, chroot)" >&2; exit 1; }
src=$(git -C "${1:-.}" rev-parse --show-toplevel)
rev=$(git -C "$src" rev-parse HEAD)
cache=${ZOOMLET_ROOT_CACHE:-/var/cache/zoomlet-ci}
logs=$src/build/clean-root
rm -rf "$logs"
mkdir -p "$logs" "$cache"
started=$SECONDS

# The machine's enabled apt sources that a bare Debian can trust: those
# signed by Debian's archive keys (or by apt's default keyring) only.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  { [ -f "$file" ] && grep -qE '^[[:space:]]*(deb[[:space:]]|Types:.*deb)' "$file"; } || continue
  grep -qiE '^[[:space:]]*Enabled:[[:space:]]*no' "$file" && continue
  keys=$(grep -oiE 'signed-by[=:][[:space:]]*[^] ,;[:space:]]+' "$file" | sed -E 's/^[^=:]*[=:][[:space:]]*//' || true)
  [ -n "$keys" ] && grep -qv '^/usr/share/keyrings/debian-archive-' <<<"$keys" && continue
  sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || { echo "clean-root: no Debian apt sources on this machine" >&2; exit 1; }
# The settings that decide whether the mirror answers (a proxy, a snapshot's dates).
aptopts=()
while IFS= read -r line; do aptopts+=("--aptopt=$line"); done < <(apt-config dump |
  grep -E '^Acquire::(Check-Valid-Until|Check-Date|Retries|(http|https)::(Proxy|Timeout)) ' || true)

recipe=(mmdebstrap --mode=unshare --variant=apt --include=git --format=tar "${aptopts[@]}" bookworm)
key=$( { printf '%s\n' "${recipe[@]}"; cat "${sources[@]}"; date +%G-W%V; } | sha256sum | cut -c1-16)
tarball=$cache/bookworm-apt-$key.tar

# What a run killed outright (no trap runs on SIGKILL) left: its namespaces
# went with it, its tree did not.
for old in /tmp/zoomlet-clean-root.*; do
  if [ -f "$old/pid" ] && ! kill -0 "$(cat "$old/pid")" 2>/dev/null && ! grep -qF " $old/" /proc/self/mountinfo; then
    rm -rf --one-file-system "$old"
  fi
done
work=$(mktemp -d /tmp/zoomlet-clean-root.XXXXXX)
chmod 755 "$work"  # apt's download user reads the half-made root under it
echo $$ >"$work/pid"
inner=""
# shellcheck disable=SC2317  # reached through the trap
finish() {
  trap '' INT TERM HUP
  [ -z "$inner" ] || { kill -KILL "$inner" 2>/dev/null; wait "$inner" 2>/dev/null || true; }
  # The mounts were made in the run's namespace; should one show here, leave the tree.
  if grep -qF " $work/" /proc/self/mountinfo; then
    echo "clean-root: mounts left under $work, not removed" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap finish EXIT
trap 'echo "clean-root: interrupted" >&2; exit 1' INT TERM HUP

exec 9>"$cache/lock"
flock 9
if [ ! -s "$tarball" ]; then
  t0=$SECONDS
  echo "clean-root: making the bare root $tarball (log in $logs/mmdebstrap.log)"
  rm -f "$cache"/bookworm-apt-*.tar.part  # one a killed run left
  if ! TMPDIR=$work "${recipe[@]}" "$tarball.part" "${sources[@]}" >"$logs/mmdebstrap.log" 2>&1; then
    rm -f "$tarball.part"
    echo "clean-root: mmdebstrap failed; the end of $logs/mmdebstrap.log:"
    tail -n 30 "$logs/mmdebstrap.log"
    exit 1
  fi
  mv "$tarball.part" "$tarball"
  find "$cache" -maxdepth 1 -name 'bookworm-apt-*.tar' ! -path "$tarball" -delete
  echo "clean-root: root made in $((SECONDS - t0)) s ($(du -m "$tarball" | cut -f1) MB)"
fi
exec 9>&-

t0=$SECONDS
root=$work/root
mkdir "$root"
tar -xf "$tarball" -C "$root"
rm -f "$root/etc/resolv.conf"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$(dirname "$root$project")"
git clone -q --no-hardlinks --no-checkout "$src" "$root$project"
git -C "$root$project" checkout -q --detach "$rev"
echo "clean-root: $(git -C "$src" rev-parse --short HEAD) in a fresh root in $((SECONDS - t0)) s"

# setpriv: should this script be killed outright, unshare goes too, and with
# it (--kill-child) everything in its namespaces.
setpriv --pdeathsig KILL -- unshare --mount --pid --ipc --fork --kill-child --propagation private \
  -- bash "$self" --inside "$work" "$logs" &
inner=$!
status=0
wait "$inner" || status=$?
inner=""
echo "clean-root: $([ "$status" -eq 0 ] && echo passed || echo failed) in $((SECONDS - started)) s in all; logs in $logs"
exit "$status"
