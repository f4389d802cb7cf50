#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine for Moxel and builds it: installs the packages that are
# missing (as root, or through sudo), then configures and builds the given CMake presets.
#   scripts/setup.sh [--print-packages] [--tests] [preset ...]      (default: linux)
# --print-packages prints the packages the rest would install, one a line, under the running
# release's names, and does nothing else (the Debian 13 lane installs its chroot from them).
# --tests also installs what only the tests run: the desktops' own services (several
# desktops' session and power managers, the portal) and the style checker's clang-format and
# clang-tidy, where the release has the version it keeps. A machine that only builds and runs
# Moxel needs none of them.
# The Windows presets need the linux one first: their build-time tools come from it.
set -euo pipefail

print_only=0
if [ "${1:-}" = "--print-packages" ]; then
  print_only=1
  shift
fi
with_tests=0
if [ "${1:-}" = "--tests" ]; then
  with_tests=1
  shift
fi
presets=("$@")
((${#presets[@]})) || presets=(linux)
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # build
  cmake ninja-build g++ pkg-config binutils libgtest-dev googletest
  # the icon generator's PNG compression and checksums
  zlib1g-dev
  # the Linux program: Qt 6 Widgets (X11 and Wayland), logind over D-Bus, display power
  # through X11 DPMS (xcb's; the tests read it back through Xlib's) and the wlroots
  # output-power protocol
  qt6-base-dev qt6-wayland libgl-dev libsystemd-dev libxcb-dpms0-dev libx11-dev libxext-dev libwayland-dev
  libwayland-bin
  fonts-dejavu-core fonts-liberation fonts-liberation2
  # tests: virtual displays (Xvfb; Xorg with the dummy driver, a real Xorg), headless
  # Wayland compositors (GNOME's mutter, sway), a private D-Bus with a logind stand-in
  xvfb xauth x11-utils xserver-xorg-core xserver-xorg-video-dummy mutter sway
  dbus-daemon python3 python3-dbusmock
  # tests: screenshots of a Wayland window on headless mutter (its screen cast through PipeWire)
  pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good
  # packaging: the .deb and its test, which runs Debian's and the desktop's checkers on it
  dpkg-dev file desktop-file-utils lintian appstream man-db gzip
)
. "$top/scripts/lib/apt.sh"
. "$top/scripts/lib/style_tools.sh"
if ((with_tests)); then
  # The style check's own version, where this release has it (Debian 12 does, 13 does not:
  # check-style.sh then says so and skips).
  if moxel_apt_has "$moxel_clang_format"; then packages+=("$moxel_clang_format" "$moxel_clang_tidy"); fi
  packages+=(
    # a sandbox's session bus (Flatpak's filtering proxy) and the portal behind it
    xdg-dbus-proxy xdg-desktop-portal xdg-desktop-portal-gtk
    # the desktops' own session and power managers (GNOME, MATE, Cinnamon and the schemas
    # cinnamon-session reads, Xfce, LXQt, KDE Plasma and the KWin Plasma 6 logs off through)
    gnome-session-bin mate-session-manager mate-power-manager cinnamon-session cinnamon-settings-daemon
    cinnamon-common xfce4-session xfce4-power-manager xfconf lxqt-session lxqt-powermanagement powerdevil
    plasma-workspace kwin-wayland
    # GNOME's own power plugin judging idleness (gnome-session starting gsd-power on headless
    # mutter, its settings written with gsettings into dconf)
    gnome-settings-daemon dconf-service libglib2.0-bin
  )
fi
for preset in "${presets[@]}"; do
  case "$preset" in
    windows-*)
      # The Windows program: MinGW-w64 cross compilers; its tests run under 64-bit Wine; its
      # installer is made by NSIS, and signed (and its signature checked) by osslsigncode.
      packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
                 binutils-mingw-w64-i686 wine wine64 fonts-wine nsis osslsigncode openssl
                 # the resources test reads the icon images back out of Moxel.exe
                 icoutils) ;;
    fuzz)
      # the release's default Clang and its sanitizer and libFuzzer runtimes
      packages+=(clang libclang-rt-dev) ;;
  esac
done

if ((print_only)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
moxel_apt_install setup "${packages[@]}"

cd "$top"
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
