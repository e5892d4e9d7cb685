# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The sourcing script sets dir and session_pid (the session's id file, in
# dir) first; session_xvfb sets host for it.
# shellcheck disable=SC2154,SC2034
# Sourced by desktop.sh and weston.sh: what their desktops share, one
# program (a window manager, weston) on an Xvfb of its own (tests/x11/xvfb.sh,
# 1024x768x24), with process ids and logs in the folder $dir. The program
# runs in a session of its own (setsid), so stopping it ends the helpers
# it started in it too.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb=$here/../x11/xvfb.sh

# Fails with the set of scripts/deps.sh to install when a program is missing.
session_need() {
  local script=$1 program
  shift
  for program in "$@"; do
    command -v "$program" >/dev/null || { echo "$script: $program is not installed (scripts/deps.sh desktops)" >&2; exit 1; }
  done
}

# Ends what session_run began, if anything: the whole session, then,
# after 3 s, whatever of it is left.
session_stop() {
  [ -f "$session_pid" ] || return 0
  local pid
  pid=$(cat "$session_pid")
  rm -f "$session_pid" "$dir/display"
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  # Until none is left but a zombie, which only waits for init to reap it
  # (pgrep counts zombies as alive).
  # shellcheck disable=SC2009
  for _ in $(seq 30); do
    ps -o stat= -s "$pid" 2>/dev/null | grep -q '^[^Z]' || return 0
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
}

# A fresh Xvfb for the session, with whatever an interrupted run left
# stopped first; its display (":N") in $host. DIR/display is left to the
# script to write once its desktop is ready, so no test counts on it before.
session_xvfb() {
  mkdir -p "$dir"
  session_stop
  "$xvfb" stop "$dir"
  "$xvfb" start "$dir" 1024x768 24
  host=$(cat "$dir/display")
  rm -f "$dir/display"
}

# Runs the program (with its arguments; `env NAME=VALUE ...` first for its
# environment) in a session of its own, its output to LOG.
session_run() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  echo $! >"$session_pid"
}

session_alive() { kill -0 "$(cat "$session_pid")" 2>/dev/null; }

# The session did not come up: the message and the logs, everything
# stopped, status 1.
session_fail() {
  local message=$1
  shift
  echo "$message" >&2
  cat "$@" >&2
  session_stop
  "$xvfb" stop "$dir"
  exit 1
}

session_end() {
  session_stop
  "$xvfb" stop "$dir"
}
