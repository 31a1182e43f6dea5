# Functions for a Debian root made with debootstrap, sourced by the release and its
# checks. Roots are cached (TARNEL_CACHE, ~/.cache/tarnel9 by default) and made again only
# when missing; packages are added when missing.
#   root_ensure DIR SUITE PACKAGE...   make DIR a SUITE root holding the packages
#   root_run DIR COMMAND...            run a command inside (as root, /proc mounted)
#   root_run_as DIR USER COMMAND...    the same as USER, with HOME set to theirs
#   root_apt DIR ARGUMENT...           apt-get inside, quiet unless it fails

: "${TARNEL_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/tarnel9}"
TARNEL_MIRROR=${TARNEL_MIRROR:-http://deb.debian.org/debian}
tarnel_mounted_roots=()

root_unmount_all() {
  local dir
  for dir in "${tarnel_mounted_roots[@]}"; do
    umount "$dir/proc" 2>/dev/null || true
  done
  tarnel_mounted_roots=()
}

root_mount() {
  local dir=$1
  if ! mountpoint -q "$dir/proc"; then
    mount -t proc proc "$dir/proc"
    tarnel_mounted_roots+=("$dir")
  fi
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

root_ensure() {
  local dir=$1 suite=$2; shift 2
  if [ "$(id -u)" -ne 0 ]; then
    echo "making a Debian $suite root needs root (debootstrap and chroot); run this as root" >&2
    return 1
  fi
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  if [ ! -f "$dir/.complete" ]; then
    echo "making a Debian $suite root in $dir (a few minutes, once)"
    mkdir -p "$TARNEL_CACHE/debs"
    # A mirror's hiccup should not fail the run: up to three attempts.
    local attempt
    for attempt in 1 2 3; do
      rm -rf "$dir" && mkdir -p "$dir"
      debootstrap --variant=minbase --cache-dir="$TARNEL_CACHE/debs" "$suite" "$dir" "$TARNEL_MIRROR" \
        > "$dir.debootstrap.log" 2>&1 && break
      [ $attempt -lt 3 ] || { tail -20 "$dir.debootstrap.log" >&2; return 1; }
      echo "debootstrap failed (attempt $attempt), trying again"
    done
    touch "$dir/.complete"
  fi
  local missing=() p
  for p in "$@"; do
    chroot "$dir" dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "adding to the $suite root: ${missing[*]}"
    root_mount "$dir"
    root_apt "$dir" update
    root_apt "$dir" install --no-install-recommends "${missing[@]}"
  fi
}

# apt-get inside, its output kept in DIR.apt.log and shown only when it fails.
root_apt() {
  local dir=$1; shift
  root_run "$dir" apt-get -y -q -o Acquire::Retries=3 "$@" > "$dir.apt.log" 2>&1 ||
    { tail -30 "$dir.apt.log" >&2; return 1; }
}

root_run() {
  local dir=$1; shift
  root_mount "$dir"
  chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

root_run_as() {
  local dir=$1 user=$2 ids; shift 2
  root_mount "$dir"
  # Numeric ids: the names are the root's own, not this system's.
  ids=$(chroot "$dir" id -u "$user"):$(chroot "$dir" id -g "$user")
  chroot --userspec="$ids" "$dir" env -i PATH=/usr/bin:/bin HOME="/home/$user" LC_ALL=C.UTF-8 "$@"
}
