# Sourced by the Wine helpers and the end-to-end tests: where Wine is, how it is started
# quietly, and a private session for it (its own D-Bus "system bus", its own X display).
#
# Nothing started here may reach the machine's real system bus: Wine is always given a
# private dbus-daemon as DBUS_SYSTEM_BUS_ADDRESS, and moxel_wine_session_start refuses to
# go on without one.

# The 64-bit loader is not on PATH in Debian's wine64 package.
moxel_wine_find() {
  MOXEL_WINE="${MOXEL_WINE:-}"
  if [ -z "$MOXEL_WINE" ]; then
    for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)"; do
      if [ -n "$candidate" ] && [ -x "$candidate" ]; then MOXEL_WINE="$candidate"; break; fi
    done
  fi
  MOXEL_WINESERVER="${MOXEL_WINESERVER:-}"
  if [ -z "$MOXEL_WINESERVER" ]; then
    for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver "$(command -v wineserver || true)"; do
      if [ -n "$candidate" ] && [ -x "$candidate" ]; then MOXEL_WINESERVER="$candidate"; break; fi
    done
  fi
  if [ -z "$MOXEL_WINE" ] || [ -z "$MOXEL_WINESERVER" ]; then
    echo "wine: the 64-bit Wine loader or wineserver is missing (apt-get install wine wine64)" >&2
    return 1
  fi
  export MOXEL_WINE MOXEL_WINESERVER
}

# Without these overrides a new prefix offers to download Mono and Gecko, and waits for an
# answer nobody gives under Xvfb.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64

moxel_wine_session_pids=()

# moxel_wine_session_start <scratch dir> [display|two-monitors]
#   Starts a private dbus-daemon and points DBUS_SYSTEM_BUS_ADDRESS at it; with "display",
#   also a private Xvfb and DISPLAY; with "two-monitors", a private Xorg on the dummy driver
#   whose two outputs Wine sees as two monitors (two-monitors.conf). Everything is stopped by
#   moxel_wine_session_stop.
moxel_wine_session_start() {
  local scratch="$1" want_display="${2:-}"
  mkdir -p "$scratch"
  local bus_address="" bus_pid=""
  if command -v dbus-daemon >/dev/null; then
    { read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
      --address="unix:path=$scratch/system_bus_socket" 2>/dev/null) || true
  fi
  if [ -z "$bus_address" ] || [ -z "$bus_pid" ]; then
    echo "wine: cannot start a private dbus-daemon; refusing to run Wine against the real system bus" >&2
    return 1
  fi
  moxel_wine_session_pids+=("$bus_pid")
  export DBUS_SYSTEM_BUS_ADDRESS="$bus_address"
  # Nor the user's own session bus.
  export DBUS_SESSION_BUS_ADDRESS="$bus_address"
  local fd_file="$scratch/display" server="" server_pid=""
  if [ "$want_display" = two-monitors ]; then
    server=Xorg
    if [ ! -r /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
      echo "wine: two monitors need Xorg's dummy driver (apt-get install xserver-xorg-video-dummy)" >&2
      return 1
    fi
    # Its own empty configuration folder, so the machine's xorg.conf.d adds nothing; kept off
    # the consoles (the dummy driver needs no VT, and vt63 spares Xorg looking for a free one);
    # a system bus that leads nowhere.
    mkdir -p "$scratch/xorg.conf.d"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/no-bus" XDG_RUNTIME_DIR="$scratch" \
      Xorg -config "$(dirname "${BASH_SOURCE[0]}")/two-monitors.conf" -configdir "$scratch/xorg.conf.d" \
      -logfile "$scratch/xorg.log" -nolisten tcp -noreset -novtswitch -sharevts vt63 -displayfd 3 \
      3>"$fd_file" >/dev/null 2>&1 &
    server_pid=$!
  elif [ -n "$want_display" ]; then
    server=Xvfb
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >"$scratch/xvfb.log" 2>&1 &
    server_pid=$!
  fi
  if [ -n "$server" ]; then
    moxel_wine_session_pids+=("$server_pid")
    local waited=0
    while [ ! -s "$fd_file" ] && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    if [ ! -s "$fd_file" ]; then
      echo "wine: $server did not start" >&2
      return 1
    fi
    export DISPLAY=":$(head -n1 "$fd_file")"
  fi
}

# Ends the prefix's wineserver (and every Wine process of that prefix), then the private
# session's own processes, by their ids.
moxel_wine_session_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -n "${MOXEL_WINESERVER:-}" ] && [ -d "$WINEPREFIX" ]; then
    "$MOXEL_WINESERVER" -k >/dev/null 2>&1 || true
    "$MOXEL_WINESERVER" -w >/dev/null 2>&1 || true
  fi
  local pid
  for pid in "${moxel_wine_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${moxel_wine_session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  moxel_wine_session_pids=()
}

# moxel_wine_make_prefix <dir>
#   A new prefix made by wineboot -i; an old prefix there is replaced only if this helper
#   made it (it carries the marker file). Prints how long wineboot took.
moxel_wine_make_prefix() {
  local prefix="$1"
  if [ -e "$prefix" ]; then
    if [ ! -e "$prefix/.moxel-scratch-prefix" ]; then
      echo "wine: $prefix exists and is not a scratch prefix made here; not touching it" >&2
      return 1
    fi
    WINEPREFIX="$prefix" "$MOXEL_WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
  fi
  mkdir -p "$(dirname "$prefix")"
  local start end
  start=$(date +%s%N)
  WINEPREFIX="$prefix" "$MOXEL_WINE" wineboot -i >/dev/null 2>&1
  # Without a window manager (Xvfb) nobody would draw the title bars: Wine draws its windows'
  # frames itself when they are not managed.
  WINEPREFIX="$prefix" "$MOXEL_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null 2>&1
  WINEPREFIX="$prefix" "$MOXEL_WINESERVER" -w
  end=$(date +%s%N)
  touch "$prefix/.moxel-scratch-prefix"
  echo "wine: wineboot -i made $prefix in $(( (end - start) / 1000000 )) ms"
}
