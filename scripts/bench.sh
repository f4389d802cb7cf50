#!/usr/bin/env bash
# Sets up and builds Moxel (the Linux program, and Moxel.exe when its build succeeds),
# then measures them and prints a table of figures. Nothing here is a test and nothing is
# asserted; it takes a few minutes (20 starts of each program, a 60-second countdown).
#   scripts/bench.sh [moxel_bench options]     e.g. --repeat 5 --idle-seconds 10 for a quick look
# Every program runs on a private Xvfb against a private D-Bus with logind's stand-in, which
# the benchmark itself starts: it refuses to run any program without them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"

# What the benchmark needs beyond the build and the tests: Google Benchmark.
. "$top/scripts/lib/apt.sh"
moxel_apt_install bench libbenchmark-dev

# Build output goes to standard error: standard output is the report alone.
"$top/scripts/setup.sh" linux >&2

scratch="$(mktemp -d)"
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT

# Moxel.exe and its Win32 references (the same controls in plain Win32, a bare window), when
# the Windows build succeeds.
windows_args=()
windows_missing=""
# The x86 build only gives a size: when it fails, the x64 figures are still measured.
x86_built=yes
"$top/scripts/setup.sh" windows-x86 >"$scratch/windows-x86-build.log" 2>&1 || {
  x86_built=""
  echo "bench: the windows-x86 build failed; Moxel.exe x86's size is left out" >&2
}
if "$top/scripts/setup.sh" windows-x64 >"$scratch/windows-build.log" 2>&1 &&
  cmake --build --preset windows-x64 --target moxel_win32_controls moxel_bare_win32 \
    >>"$scratch/windows-build.log" 2>&1; then
  exe64="$top/build/windows-x64/app/Moxel.exe"
  exe86="$top/build/windows-x86/app/Moxel.exe"
  controls64="$top/build/windows-x64/bench/moxel_win32_controls.exe"
  bare64="$top/build/windows-x64/bench/moxel_bare_win32.exe"
  if [ -f "$exe64" ] && [ -f "$controls64" ] && [ -f "$bare64" ]; then
    # A scratch prefix, made the way the Wine tests make theirs.
    "$top/scripts/wine/make-prefix.sh" "$scratch/prefix" >&2
    windows_args+=(--moxel-exe-x64 "$exe64" --win32-controls-x64 "$controls64" --bare-win32-x64 "$bare64"
      --wine-prefix "$scratch/prefix")
    if [ -n "$x86_built" ] && [ -f "$exe86" ]; then windows_args+=(--moxel-exe-x86 "$exe86"); fi
  else
    windows_missing="Windows build not available"
  fi
else
  tail -n 30 "$scratch/windows-build.log" >&2
  windows_missing="Windows build failed"
fi
if [ -n "$windows_missing" ]; then windows_args+=(--windows-missing "$windows_missing"); fi

echo "Moxel benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Command: scripts/bench.sh $*"
"$top/build/linux/bench/moxel_bench" "${windows_args[@]}" "$@"
