#!/usr/bin/env bash
# Sets up and builds Moxel (the Linux program, and Moxel.exe when the Windows presets exist),
# then measures them and prints a table of figures. Nothing here is a test and nothing is
# asserted; it takes a few minutes (20 starts of each program, a 60-second countdown).
#   scripts/bench.sh [moxel_bench options]     e.g. --repeat 5 --idle-seconds 10 for a quick look
# Every program runs on a private Xvfb against a private D-Bus with logind's stand-in, which
# the benchmark itself starts: it refuses to run any program without them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"

# What the benchmark needs beyond the build and the tests: Google Benchmark.
bench_packages=(libbenchmark-dev)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "bench: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Build output goes to standard error: standard output is the report alone.
"$top/scripts/setup.sh" linux >&2

scratch="$(mktemp -d)"
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT

# Moxel.exe and its bare Win32 reference, when the Windows build is there to be had.
windows_args=()
windows_missing=""
if grep -q '"name": "windows-x64"' CMakePresets.json && grep -q '"name": "windows-x86"' CMakePresets.json; then
  if "$top/scripts/setup.sh" windows-x64 windows-x86 >"$scratch/windows-build.log" 2>&1 &&
    cmake --build --preset windows-x64 --target moxel_bare_win32 >>"$scratch/windows-build.log" 2>&1; then
    exe64="$top/build/windows-x64/app/Moxel.exe"
    exe86="$top/build/windows-x86/app/Moxel.exe"
    bare64="$top/build/windows-x64/bench/moxel_bare_win32.exe"
    if [ -f "$exe64" ] && [ -f "$bare64" ]; then
      # A scratch prefix, made the way the Wine tests make theirs.
      "$top/scripts/wine/make-prefix.sh" "$scratch/prefix" >&2
      windows_args+=(--moxel-exe-x64 "$exe64" --bare-win32-x64 "$bare64" --wine-prefix "$scratch/prefix")
      [ -f "$exe86" ] && windows_args+=(--moxel-exe-x86 "$exe86")
    else
      windows_missing="Windows build not available"
    fi
  else
    tail -n 30 "$scratch/windows-build.log" >&2
    windows_missing="Windows build failed"
  fi
else
  windows_missing="Windows build not available"
fi
if [ -n "$windows_missing" ]; then windows_args+=(--windows-missing "$windows_missing"); fi

echo "Moxel benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Command: scripts/bench.sh $*"
"$top/build/linux/bench/moxel_bench" "${windows_args[@]}" "$@"
