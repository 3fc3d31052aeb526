#!/usr/bin/env bash
# Runs a program with an SMB share of its own: smbd serves a fresh folder on
# the loopback address alone, and smbnetfs (FUSE) mounts it twice, as two
# computers would, and GNOME's way mounts it a third time: GIO's SMB backend
# (gvfsd, on a D-Bus session bus of its own) seen through gvfsd-fuse. The
# program finds the share's folder on the first mount in TERRION_SHARE_DIR,
# on the second in TERRION_SHARE_OTHER_DIR, on the GIO one in
# TERRION_SHARE_GIO_DIR, and the folder smbd serves in
# TERRION_SHARE_SERVED_DIR (for what only the server's side can make or see,
# such as a second hard link). Needs root, /dev/fuse, smbd, smbnetfs, gvfs's
# SMB backend and gvfsd-fuse (scripts/packages.txt).
#
#   smb-share.sh COUNT-FILE PROGRAM [ARGUMENTS...]
#
# Exits with the program's status; when the program passed but skipped or
# left out a case, with 77 (SKIP_RETURN_CODE: CTest reports it skipped). The
# number of cases that passed goes to COUNT-FILE (scripts/test.sh adds them
# up). A share that does not come up fails the run, loudly: it is no skip.
# Whatever happens, the mount goes, smbd stops and nothing is left behind.
set -uo pipefail
count_file=$1
shift

work=$(mktemp -d)
smbd_pid=
smbnetfs_pids=()
mounted=()
bus_pid=
gio_pids=()
unmount() {
  if command -v fusermount >/dev/null; then
    fusermount -u "$1"
  elif command -v fusermount3 >/dev/null; then
    fusermount3 -u "$1"
  else
    umount "$1"
  fi
}
stop() { # pid: ends it and waits for it, at most 5 s before it is killed
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  for mnt in "${mounted[@]}"; do
    if ! unmount "$mnt" 2>/dev/null; then
      umount -l "$mnt" 2>/dev/null # a program of ours still in it
    fi
  done
  for pid in "${smbnetfs_pids[@]}" "${gio_pids[@]}"; do
    stop "$pid"
  done
  # gvfsd's backends end with the bus they serve on
  [[ -n "$bus_pid" ]] && stop "$bus_pid"
  [[ -n "$smbd_pid" ]] && stop "$smbd_pid"
  for mnt in "$work/mnt" "$work/mnt2" "$work/gio"; do
    if mountpoint -q "$mnt" 2>/dev/null; then
      echo "smb-share.sh: $mnt is still mounted" >&2 # never remove what is below a mount
      return
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

fail() {
  echo "smb-share.sh: $1" >&2
  for log in "$work"/log.* "$work/smbnetfs.log"; do
    [[ -s "$log" ]] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}
[[ $(id -u) -eq 0 ]] || fail "mounting through FUSE as smbnetfs does it needs root"
[[ -c /dev/fuse ]] || fail "there is no /dev/fuse"
command -v smbd >/dev/null && command -v smbnetfs >/dev/null ||
  fail "smbd and smbnetfs are needed (packages samba and smbnetfs)"

mkdir -p "$work"/{share,mnt,mnt2,gio,run,home/.smb,pid,lock,state,cache,private,ncalrpc}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port nobody listens on: no clash with a system smbd on 445 or with
# another run of this script. smbd that cannot bind it ends; then another.
port=
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  listening "$candidate" && continue
  cat >"$work/smb.conf" <<CONF
[global]
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = $candidate
  disable netbios = yes
  server min protocol = SMB2
  pid directory = $work/pid
  lock directory = $work/lock
  state directory = $work/state
  cache directory = $work/cache
  private dir = $work/private
  ncalrpc dir = $work/ncalrpc
  log file = $work/log.%m
  log level = 1
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  map to guest = Bad User
  guest account = root
[share]
  path = $work/share
  read only = no
  guest ok = yes
  force user = root
CONF
  smbd -F -s "$work/smb.conf" </dev/null >"$work/log.stdout" 2>&1 &
  smbd_pid=$!
  for _ in $(seq 50); do
    kill -0 "$smbd_pid" 2>/dev/null || break
    if listening "$candidate"; then
      port=$candidate
      break
    fi
    sleep 0.1
  done
  [[ -n "$port" ]] && break
  stop "$smbd_pid"
  smbd_pid=
done
[[ -n "$port" ]] || fail "smbd did not listen on the loopback address"

# smbnetfs reads its own settings and libsmbclient's from $HOME/.smb; the
# first only when no one else may read it. No browsing of the network: the
# share is reached by its host and port alone.
cat >"$work/home/.smb/smb.conf" <<CONF
[global]
  client min protocol = SMB2
  disable netbios = yes
  name resolve order = host
CONF
cat >"$work/home/.smb/smbnetfs.conf" <<CONF
smb_query_browsers "false"
auth "guest" ""
CONF
chmod 600 "$work/home/.smb/smbnetfs.conf"
mount_share() { # mount point: mounts the share there, through a smbnetfs of its own
  HOME=$work/home smbnetfs "$1" -f -o smb_query_browsers=false </dev/null >>"$work/smbnetfs.log" 2>&1 &
  local pid=$!
  smbnetfs_pids+=("$pid")
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    if mountpoint -q "$1"; then
      [[ " ${mounted[*]} " == *" $1 "* ]] || mounted+=("$1")
      ls "$1/127.0.0.1:$port/share" >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  ls "$1/127.0.0.1:$port/share" >/dev/null 2>&1
}
share="$work/mnt/127.0.0.1:$port/share"
mount_share "$work/mnt" || fail "smbnetfs did not mount the share"
mount_share "$work/mnt2" || fail "smbnetfs did not mount the share a second time"

# GNOME's way: a session bus of the script's own, gvfsd on it, gvfsd-fuse
# showing its mounts, and the share mounted by GIO as a guest.
command -v dbus-daemon >/dev/null && [[ -x /usr/libexec/gvfsd && -x /usr/libexec/gvfsd-fuse ]] ||
  fail "GIO's SMB mount needs dbus-daemon, gvfsd and gvfsd-fuse (packages dbus-daemon, gvfs-backends, gvfs-fuse)"
export XDG_RUNTIME_DIR=$work/run
chmod 700 "$work/run"
read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
export DBUS_SESSION_BUS_ADDRESS
[[ -n "$bus_pid" ]] || fail "no D-Bus session bus for GIO"
HOME=$work/home /usr/libexec/gvfsd --no-fuse </dev/null >"$work/log.gvfsd" 2>&1 &
gio_pids+=($!)
HOME=$work/home /usr/libexec/gvfsd-fuse "$work/gio" -f </dev/null >"$work/log.gvfsd-fuse" 2>&1 &
gio_pids+=($!)
gio_share="$work/gio/smb-share:port=$port,server=127.0.0.1,share=share"
for _ in $(seq 50); do
  mountpoint -q "$work/gio" && break
  sleep 0.1
done
mountpoint -q "$work/gio" && mounted+=("$work/gio")
HOME=$work/home timeout 30 gio mount -a "smb://127.0.0.1:$port/share/" </dev/null >"$work/log.gio" 2>&1 ||
  fail "GIO did not mount the share"
for _ in $(seq 50); do
  ls "$gio_share" >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$gio_share" >/dev/null 2>&1 || fail "gvfsd-fuse does not show GIO's mount of the share"

export TERRION_SHARE_DIR=$share
export TERRION_SHARE_OTHER_DIR="$work/mnt2/127.0.0.1:$port/share"
export TERRION_SHARE_GIO_DIR=$gio_share
export TERRION_SHARE_SERVED_DIR=$work/share
bash "$(dirname "$0")/run-counted.sh" "$count_file" "$@"
