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
# TERRION_WAYLAND_COMPOSITOR=mutter runs GNOME's mutter instead, nested the
# same way with the same 1024x768 output (software GL; windows sit where it
# or the user puts them, as on Weston's desktop shell; TERRION_WAYLAND_SHELL
# does not apply). Mutter gives the keyboard to a grabbing popup where Weston
# leaves it with the top window.
#
# A compositor that does not start fails the run, loudly: it is no skip.
set -uo pipefail

if [[ -z "${DISPLAY:-}" ]]; then
  echo "wayland-seat.sh: no X display to nest the compositor in" >&2
  exit 1
fi
compositor=${TERRION_WAYLAND_COMPOSITOR:-weston}
if ! command -v "$compositor" >/dev/null || ! command -v wl-paste >/dev/null; then
  echo "wayland-seat.sh: $compositor and wl-clipboard are needed (scripts/packages.txt)" >&2
  exit 1
fi

# The compositor and its clients keep their sockets in a private folder.
runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor_pid=
cleanup() {
  if [[ -n "$compositor_pid" ]]; then
    if [[ "$compositor" != weston ]]; then
      kill -- "-$compositor_pid" 2>/dev/null # with its session bus, or as another user
    else
      kill "$compositor_pid" 2>/dev/null
    fi
    wait "$compositor_pid" 2>/dev/null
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
if [[ "$compositor" == mutter ]]; then
  # Its own session bus and in-memory settings: nothing of the user's desktop.
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$scale" LIBGL_ALWAYS_SOFTWARE=1 \
    GSETTINGS_BACKEND=memory setsid dbus-run-session -- \
    mutter --wayland --nested --no-x11 --wayland-display="$socket" >"$runtime/compositor.log" 2>&1 &
elif [[ "$compositor" == sway ]]; then
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    chown nobody:nogroup "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  printf '%s\n' "output * scale $scale" 'default_border none' 'default_floating_border none' \
    'floating_modifier Mod4 normal' 'for_window [app_id=".*"] floating enable' >"$runtime/sway.conf"
  chmod 644 "$runtime/sway.conf"
  # It names its socket itself.
  HOME=$runtime XDG_CACHE_HOME=$runtime WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1 WLR_RENDERER=pixman \
    setsid "${as_user[@]}" sway --config "$runtime/sway.conf" >"$runtime/compositor.log" 2>&1 &
  socket=
else
  weston --backend=x11-backend.so "${shell[@]}" --scale="$scale" --use-pixman --socket="$socket" --idle-time=0 \
    >"$runtime/compositor.log" 2>&1 &
fi
compositor_pid=$!

# Ready once a client can ask it for the clipboard; bounded.
ready=
for _ in $(seq 300); do
  if ! kill -0 "$compositor_pid" 2>/dev/null; then
    break
  fi
  if [[ -z "$socket" ]]; then
    socket=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n 1)
    [[ -n "$socket" ]] || { sleep 0.1; continue; }
  fi
  if answer=$(WAYLAND_DISPLAY=$socket timeout 5 wl-paste --list-types 2>&1) || [[ $answer == "No selection"* ]]; then
    ready=1
    break
  fi
  sleep 0.1
done
if [[ -z "$ready" ]]; then
  echo "wayland-seat.sh: $compositor did not start:" >&2
  cat "$runtime/compositor.log" >&2
  exit 1
fi

export WAYLAND_DISPLAY=$socket
export GDK_BACKEND=wayland
"$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "wayland-seat.sh: $compositor's log:" >&2
  cat "$runtime/compositor.log" >&2
fi
exit "$status"
