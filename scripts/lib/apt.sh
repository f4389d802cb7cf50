# shellcheck shell=bash
# Sourced by the set-up scripts.
# moxel_apt_install <who> <package...>
#   Installs those of the Debian packages that are missing (as root, or through sudo), and
#   says so on standard error as "<who>: installing ...". Installed ones cost no apt call.
moxel_apt_install() {
  local who="$1" p
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "$who: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
