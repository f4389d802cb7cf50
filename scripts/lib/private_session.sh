# shellcheck shell=bash
# Sourced by the test scripts: private D-Bus daemons as the system and session buses, a
# private runtime directory and no display, so nothing a test starts reaches the machine's own
# buses or the desktop the run was started from.

# moxel_private_session SCRATCH
#   Starts both buses on sockets in SCRATCH, exports their addresses and XDG_RUNTIME_DIR, and
#   leaves their process ids in moxel_bus_pids for the caller to end.
moxel_bus_pids=()
moxel_private_session() {
  local scratch="$1" name variable address pid
  for name in system session; do
    variable="DBUS_${name^^}_BUS_ADDRESS"
    { read -r address; read -r pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
      --address="unix:path=$scratch/${name}_bus_socket")
    moxel_bus_pids+=("$pid")
    export "$variable=$address"
  done
  mkdir -m 0700 "$scratch/runtime"
  export XDG_RUNTIME_DIR="$scratch/runtime"
  unset DISPLAY WAYLAND_DISPLAY
}

moxel_end_private_session() {
  if ((${#moxel_bus_pids[@]})); then kill "${moxel_bus_pids[@]}" 2>/dev/null || true; fi
  moxel_bus_pids=()
}
