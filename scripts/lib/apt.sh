# shellcheck shell=bash
# Sourced by the set-up scripts.

# As root, or through sudo.
moxel_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Reads the package lists, once per set-up.
moxel_apt_update() {
  [ -n "${moxel_apt_updated:-}" ] && return 0
  moxel_as_root apt-get update -qq
  moxel_apt_updated=1
}

# moxel_apt_has <package>
#   True when the running release's package lists offer the package, installed or not. The
#   lists are read first should they not name it yet, as on a new machine.
moxel_apt_has() {
  moxel_apt_candidate "$1" && return 0
  moxel_apt_update
  moxel_apt_candidate "$1"
}
moxel_apt_candidate() { apt-cache policy "$1" 2>/dev/null | grep -q '^  Candidate: [^(]'; }

# moxel_apt_install <who> <package...>
#   Installs those of the Debian packages that are missing, and says so on standard error as
#   "<who>: installing ...". Installed ones cost no apt call.
moxel_apt_install() {
  local who="$1" p
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "$who: installing ${missing[*]}" >&2
  moxel_apt_update
  moxel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
