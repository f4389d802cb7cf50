#!/usr/bin/env bash
# The application manifest read back from the built Moxel.exe (loaded as a data file), beyond
# its identity and the common controls that the resources test checks: it runs as the user
# who starts it, is aware of each monitor's resolution, names the systems from Windows 7 to
# 11, and takes long paths. (The awareness the running program gets is the DPI test's.)
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

probe manifest "$moxel_exe"
expect "manifest" ids=1 found=1
manifest="$(sed -n 's/^manifest .* text="\(.*\)"$/\1/p' <<<"$probe_out" | sed 's/\\n/ /g; s/\\"/"/g; s/[[:space:]]\+/ /g')"

# element NAME: the text of the manifest's <NAME ...>...</NAME> or <NAME .../>, tags included.
element() { grep -o "<$1[ >][^<]*\(</$1>\|\)" <<<"$manifest" | head -n 1 || true; }

# What each element must say, one row each: element, then the texts it must hold.
while IFS='|' read -r name wants; do
  found="$(element "$name")"
  if [ -z "$found" ]; then fail "the manifest has no <$name>"; continue; fi
  IFS=';' read -r -a want_list <<<"$wants"
  for want in "${want_list[@]}"; do
    [[ "$found" == *"$want"* ]] || fail "<$name>: no $want in: $found"
  done
done <<'ROWS'
trustInfo|xmlns="urn:schemas-microsoft-com:asm.v3"
requestedExecutionLevel|level="asInvoker";uiAccess="false"
dpiAware|xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings";>true/pm</dpiAware>
dpiAwareness|xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings";>PerMonitorV2, PerMonitor</dpiAwareness>
longPathAware|xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings";>true</longPathAware>
compatibility|xmlns="urn:schemas-microsoft-com:compatibility.v1"
ROWS

# Windows 7, 8, 8.1, and 10 and 11 (one id), each once.
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
  1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  count="$(grep -o "<supportedOS Id=\"{$os}\"/>" <<<"$manifest" | grep -c . || true)"
  [ "$count" = 1 ] || fail "supportedOS $os: $count times"
done
# The sections sit where the loader looks for them: trustInfo and application beside the
# identity, not inside the dependency.
dependency="$(grep -o '<dependency>.*</dependency>' <<<"$manifest" || true)"
[[ "$dependency" != *trustInfo* && "$dependency" != *windowsSettings* ]] || fail "sections inside <dependency>: $dependency"

