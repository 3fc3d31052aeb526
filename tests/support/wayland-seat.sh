#!/usr/bin/env bash
# Runs a program on a Wayland compositor of its own: a Weston nested in the
# X display the program was given (tests/support/own-display.sh), whose X
# back end gives it a seat with a keyboard, and so a clipboard. GTK takes
# its Wayland back end there.
#
#   wayland-seat.sh PROGRAM [ARGUMENTS...]
#
# The shell is the kiosk shell (every window fills the output) unless
# TERRION_WAYLAND_SHELL=desktop asks for Weston's desktop shell, where
# windows sit where the shell or the user puts them, on an output of
# 1024x768 pixels at the top-left of the X display. TERRION_WAYLAND_SCALE
# (a whole number; Weston takes no fractions) gives that output's scale:
# at 2 it is 512x384 of the program's pixels.
#
# A Weston that does not start fails the run, loudly: it is no skip.
set -uo pipefail

if [[ -z "${DISPLAY:-}" ]]; then
  echo "wayland-seat.sh: no X display to nest Weston in" >&2
  exit 1
fi
if ! command -v weston >/dev/null || ! command -v wl-paste >/dev/null; then
  echo "wayland-seat.sh: weston and wl-clipboard are needed (scripts/packages.txt)" >&2
  exit 1
fi

# Weston and its clients keep their sockets in a private folder.
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

export XDG_RUNTIME_DIR=$runtime
socket=terrion-wayland
# The CPU renderer: no GL needed on a machine without a GPU.
scale=${TERRION_WAYLAND_SCALE:-1}
shell=(--shell=kiosk-shell.so)
if [[ "${TERRION_WAYLAND_SHELL:-kiosk}" == desktop ]]; then
  shell=(--shell=desktop-shell.so --width=$((1024 / scale)) --height=$((768 / scale)))
fi
weston --backend=x11-backend.so "${shell[@]}" --scale="$scale" --use-pixman --socket="$socket" --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston_pid=$!

# Ready once a client can ask it for the clipboard; bounded.
ready=
for _ in $(seq 300); do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    break
  fi
  if answer=$(WAYLAND_DISPLAY=$socket timeout 5 wl-paste --list-types 2>&1) || [[ $answer == "No selection"* ]]; then
    ready=1
    break
  fi
  sleep 0.1
done
if [[ -z "$ready" ]]; then
  echo "wayland-seat.sh: Weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi

export WAYLAND_DISPLAY=$socket
export GDK_BACKEND=wayland
"$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "wayland-seat.sh: Weston's log:" >&2
  cat "$runtime/weston.log" >&2
fi
exit "$status"
