#!/usr/bin/env bash
# Checks the project's own sources, and changes nothing:
#   scripts/check-style.sh [build dir]       (default: build/linux)
#   1. clang-format --dry-run --Werror over every .cpp and .h under app, forms, system, bench, harness,
#      toolkit, tests, tools, fuzz and resources, against the repository's .clang-format;
#   2. clang-tidy with the repository's .clang-tidy over the project's .cpp files, tests
#      included, that the build dir's compile database holds (a file built only on another
#      platform is checked by a build for it), every finding an error. The build must have
#      been built: the embedded resources are generated headers that the sources include.
# Exits non-zero when either step finds anything; each finding is printed. The tools are the
# one version named in scripts/lib/style_tools.sh: where the release offers no such version
# (Debian 13), the check says so and is skipped, since another version's output differs.
set -euo pipefail

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$top/build/linux}" 2>/dev/null && pwd)" || {
  echo "check-style: no build directory ${1:-$top/build/linux}; configure and build one first" >&2
  exit 2
}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-style: $build has no compile_commands.json" >&2
  exit 2
fi
. "$top/scripts/lib/apt.sh"
. "$top/scripts/lib/style_tools.sh"
for tool in "$moxel_clang_format" "$moxel_clang_tidy"; do
  command -v "$tool" >/dev/null && continue
  if ! moxel_apt_candidate "$tool"; then
    echo "check-style: skipped: this release has no $tool, the version the style is checked with" >&2
    exit 0
  fi
  echo "check-style: $tool is not installed (scripts/setup.sh --tests installs it)" >&2
  exit 2
done

cd "$top"
status=0

echo "== clang-format"
mapfile -t sources < <(find app forms system toolkit tests tools fuzz resources bench harness -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
if ! "$moxel_clang_format" --dry-run --Werror "${sources[@]}"; then
  status=1
fi

echo "== clang-tidy ($build)"
# The project's own translation units in the database.
mapfile -t units < <(/usr/bin/python3 - "$build/compile_commands.json" "$top" <<'EOF'
import json, os, sys
database, top = sys.argv[1], os.path.realpath(sys.argv[2])
own = ("app", "forms", "system", "toolkit", "tests", "tools", "fuzz", "resources", "bench", "harness")
seen = set()
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, top)
    if relative.endswith(".cpp") and relative.split(os.sep)[0] in own and path not in seen:
        seen.add(path)
        print(path)
EOF
)
if ((${#units[@]} == 0)); then
  echo "check-style: the compile database holds none of the project's sources" >&2
  exit 2
fi
# One process per core; each prints its findings, and any finding fails it.
if ! printf '%s\0' "${units[@]}" |
  xargs -0 -n 4 -P "$(nproc)" "$moxel_clang_tidy" -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null; then
  status=1
fi

if ((status == 0)); then
  echo "check-style: clean (${#sources[@]} files formatted, ${#units[@]} translation units tidied)"
fi
exit "$status"
