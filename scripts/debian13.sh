#!/usr/bin/env bash
# The Debian 13 lane: the Linux program built and tested again inside a Debian 13 (trixie)
# chroot, with that release's compiler, Qt and desktops, and the package built on this
# machine installed, started and purged there.
#   scripts/debian13.sh setup      installs debootstrap here if it is missing
#   scripts/debian13.sh prepare    makes the chroot, or checks that the kept one is current
#   scripts/debian13.sh [test]     prepare, then build into build/debian13 and run the tests
# The chroot is kept in MOXEL_DEBIAN13_ROOT (default /var/cache/moxel/debian13) and made
# again from nothing when it is missing, was left half made, or when the packages
# scripts/setup.sh names for the tests on Debian 13 are no longer the ones it was made with.
# MOXEL_DEBIAN13_JOBS sets the build's jobs (default: every processor), MOXEL_DEBIAN13_LABELS
# a ctest label expression (default: every test of the Linux build). MOXEL_HOST_DEB names the
# host's .deb to try there; without it, build/linux is packed with cpack.
# Everything runs in namespaces of its own: every mount is made in a private mount namespace
# and goes with it; the build and the tests have no network, no IPC and no process in common
# with this machine, and private D-Bus daemons as their buses.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
self="$top/scripts/debian13.sh"
# shellcheck source=lib/apt.sh
. "$top/scripts/lib/apt.sh"
# shellcheck source=lib/chroot.sh
. "$top/scripts/lib/chroot.sh"

root="${MOXEL_DEBIAN13_ROOT:-/var/cache/moxel/debian13}"
# The chroot's own record of how it was made: the package list, then a mark written last.
state=var/lib/moxel-debian13
setup_packages=(/src/scripts/setup.sh --print-packages --tests linux)

# --- inside the chroot (the lane's namespaces) ---------------------------------------------
in_chroot() {
  # shellcheck source=lib/private_session.sh
  . /src/scripts/lib/private_session.sh
  local scratch build=/src/build/debian13
  scratch="$(mktemp -d)"
  trap 'moxel_end_private_session' EXIT
  moxel_private_session "$scratch"
  echo "debian13: $(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -n 1)," \
    "Qt $(dpkg-query -W -f='${Version}' qt6-base-dev)"
  # A tree configured elsewhere (its source at another path) is started afresh.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_HOME_DIRECTORY:INTERNAL=/src' "$build/CMakeCache.txt"; then
    find "$build" -mindepth 1 -delete
  fi
  local started=$SECONDS
  cmake -S /src -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "${MOXEL_DEBIAN13_JOBS:-$(nproc)}"
  echo "debian13: built in $((SECONDS - started)) s"
  started=$SECONDS
  local labels=()
  [ -z "${MOXEL_DEBIAN13_LABELS:-}" ] || labels=(-L "$MOXEL_DEBIAN13_LABELS")
  local status=0
  ctest --test-dir "$build" "${labels[@]}" -j 2 --timeout 600 --output-on-failure --no-tests=error || status=$?
  echo "debian13: tested in $((SECONDS - started)) s"
  return $status
}

# --- inside private namespaces on this machine ---------------------------------------------
# The packages setup.sh names on the release in ROOT.
inside_print() {
  moxel_mount_system "$1"
  moxel_mount_source "$1" "$top" ro
  moxel_chroot "$1" -- "${setup_packages[@]}"
}

# Installs them into ROOT and records the list.
inside_install() {
  local root="$1" packages
  moxel_mount_system "$root"
  moxel_mount_source "$root" "$top" ro
  moxel_chroot "$root" -- apt-get update -qq
  packages="$(moxel_chroot "$root" -- "${setup_packages[@]}")"
  # shellcheck disable=SC2086 # one package a line
  moxel_chroot "$root" DEBIAN_FRONTEND=noninteractive -- \
    apt-get install -y -qq --no-install-recommends $packages >/dev/null
  moxel_chroot "$root" -- apt-get clean
  printf '%s\n' "$packages" >"$root/$state/packages"
}

# The lane: ROOT seen through an overlay whose changes live in memory, so nothing the build
# or the tests do (the package's install among them) stays in the kept chroot.
inside_lane() {
  local root="$1" scratch="$2" package="$3" view
  ip link set lo up
  mount -t tmpfs -o mode=0700 lane "$scratch"
  mkdir "$scratch/upper" "$scratch/work" "$scratch/view"
  view="$scratch/view"
  mount -t overlay overlay -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/work" "$view"
  moxel_mount_system "$view"
  # The tree read-only, but for the lane's own build folder.
  moxel_mount_source "$view" "$top" ro
  mount --bind "$top/build/debian13" "$view/src/build/debian13"
  local environment=()
  for variable in MOXEL_DEBIAN13_JOBS MOXEL_DEBIAN13_LABELS; do
    [ -z "${!variable:-}" ] || environment+=("$variable=${!variable}")
  done
  if [ -n "$package" ]; then
    mkdir -p "$view/var/tmp/host-package"
    cp "$package" "$view/var/tmp/host-package/"
    environment+=("MOXEL_HOST_DEB=/var/tmp/host-package/$(basename "$package")")
  fi
  moxel_chroot "$view" "${environment[@]}" -- bash /src/scripts/debian13.sh --in-chroot
}

# --- on this machine ----------------------------------------------------------------------
# Runs one of the inside_ steps in private mount, IPC and PID namespaces (more given first).
in_namespaces() {
  unshare --mount --propagation private --ipc --pid --fork --kill-child "$@"
}

is_current() {
  [ -e "$root/$state/made" ] || return 1
  local wanted
  # Asking needs the release's package lists: without the mirror the kept chroot is used as
  # it is, rather than removed and not made again.
  if ! wanted="$(in_namespaces "$self" --inside print "$root")"; then
    echo "debian13: could not list the packages for the chroot; using it as it was made" >&2
    return 0
  fi
  [ "$wanted" = "$(cat "$root/$state/packages" 2>/dev/null)" ] ||
    { echo "debian13: the chroot's package list changed" >&2; return 1; }
}

make_chroot() {
  if grep -q " ${root}[/ ]" /proc/self/mountinfo; then
    echo "debian13: something is mounted under $root; not removing it" >&2
    return 1
  fi
  echo "debian13: making the chroot in $root" >&2
  local started=$SECONDS mirror
  moxel_apt_install debian13 debootstrap
  rm -rf "$root"
  mirror="$(moxel_debian_mirror)"
  in_namespaces debootstrap --variant=minbase trixie "$root" "$mirror" >"$root.log" 2>&1 ||
    { cat "$root.log" >&2; return 1; }
  mkdir -p "$root/$state"
  # No service of a package starts in the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 0755 "$root/usr/sbin/policy-rc.d"
  in_namespaces "$self" --inside install "$root"
  touch "$root/$state/made"
  echo "debian13: chroot made in $((SECONDS - started)) s" >&2
}

# Takes the lock on fd 9 and leaves it held: exclusive while the chroot is checked or made.
prepare() {
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock 9
  is_current || make_chroot
}

lane() {
  prepare
  # Shared while the lane uses the chroot: another run may use it too, but not make it anew.
  flock -s 9
  [ -e "$root/$state/made" ] || { echo "debian13: the chroot went away" >&2; return 1; }
  local package="${MOXEL_HOST_DEB:-}"
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  if [ -z "$package" ] && [ -f "$top/build/linux/CPackConfig.cmake" ]; then
    mkdir "$scratch/package"
    (cd "$scratch/package" && cpack --config "$top/build/linux/CPackConfig.cmake" -G DEB -B . >cpack.log 2>&1) ||
      { cat "$scratch/package/cpack.log" >&2; return 1; }
    package="$(find "$scratch/package" -maxdepth 1 -name 'moxel_*.deb' | head -n 1)"
  fi
  mkdir -p "$scratch/lane" "$top/build/debian13"
  in_namespaces --net --uts "$self" --inside lane "$root" "$scratch/lane" "$package"
}

case "${1:-test}" in
  --in-chroot) in_chroot ;;
  --inside) shift; "inside_$1" "${@:2}" ;;
  *)
    if [ "$(id -u)" -ne 0 ]; then exec sudo "$self" "$@"; fi
    case "${1:-test}" in
      setup) moxel_apt_install debian13 debootstrap ;;
      prepare) prepare ;;
      test) lane ;;
      *) echo "usage: $0 [setup|prepare|test]" >&2; exit 2 ;;
    esac ;;
esac
