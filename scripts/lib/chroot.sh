# shellcheck shell=bash
# Sourced by scripts/debian13.sh: where the Debian 13 chroot comes from and what it needs
# mounted. The mounting functions run only inside a private mount namespace (unshare
# --mount), so every mount they make goes when the namespace's last process does, however
# it ends.

# The Debian mirror this machine's apt uses: the URI of the first enabled "deb" source of a
# release suite (neither -security, -updates nor -backports) that carries main, from the
# deb822 files in sources.list.d or else from sources.list.
moxel_debian_mirror() {
  local mirror=""
  local files=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${files[0]}" ]; then
    mirror="$(awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && comps ~ /(^| )main( |$)/ && enabled != "no" && uris != "") {
          n = split(suites, s, " ")
          for (i = 1; i <= n; i++) if (s[i] !~ /-/ && s[i] !~ /\//) { split(uris, u, " "); print u[1]; exit }
        }
        types = suites = comps = uris = enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]*#/ { next }
      tolower($1) == "types:"      { $1 = ""; types = $0 }
      tolower($1) == "uris:"       { $1 = ""; uris = $0 }
      tolower($1) == "suites:"     { $1 = ""; suites = $0 }
      tolower($1) == "components:" { $1 = ""; comps = $0 }
      tolower($1) == "enabled:"    { enabled = tolower($2) }
      END { flush() }' "${files[@]}" | head -n 1)"
  fi
  if [ -z "$mirror" ] && [ -r /etc/apt/sources.list ]; then
    mirror="$(sed -e 's/\[[^]]*\]//' /etc/apt/sources.list |
      awk '$1 == "deb" && $3 !~ /-/ { for (i = 4; i <= NF; i++) if ($i == "main") { print $2; exit } }')"
  fi
  [ -n "$mirror" ] || { echo "debian13: no Debian mirror with main in apt's sources" >&2; return 1; }
  printf '%s\n' "$mirror"
}

# moxel_mount_system ROOT
#   What programs in the chroot expect: /proc (of the current PID namespace), a minimal /dev
#   of the harmless devices with its own pseudo-terminals and /dev/shm, and an empty /tmp.
moxel_mount_system() {
  local root="$1" node
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=0755,nosuid,size=1m dev "$root/dev"
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
}

# moxel_mount_source ROOT TREE [ro]
#   The source tree at /src in the chroot.
moxel_mount_source() {
  mkdir -p "$1/src"
  mount --bind "$2" "$1/src"
  if [ "${3:-}" = ro ]; then mount -o remount,bind,ro "$1/src"; fi
}

# moxel_chroot ROOT VARIABLE=VALUE... -- COMMAND...
#   Runs the command in the chroot with only the given environment (and a plain PATH, HOME,
#   locale and terminal).
moxel_chroot() {
  local root="$1"
  shift
  local environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
                     LANG=C.UTF-8 TERM=dumb)
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  chroot "$root" /usr/bin/env -i "${environment[@]}" "$@"
}
