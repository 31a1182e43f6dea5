#!/bin/sh
# Installs Tarnel 9 from this folder.
#   ./install.sh               for this user: ~/.clap, ~/.lv2, ~/.local/bin
#   ./install.sh --system      for everyone (also when run as root):
#                              /usr/lib/clap, /usr/lib/lv2, /usr/local/bin
#   ./install.sh --uninstall   takes away what an earlier run installed (add --system
#                              for the system-wide install)
# What was installed, and which folders the install created, is listed in a manifest
# (~/.local/share/tarnel9/manifest or /usr/local/share/tarnel9/manifest), so that
# --uninstall removes exactly that and leaves nothing behind.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
system=no
uninstall=no
[ "$(id -u)" -eq 0 ] && system=yes
for arg in "$@"; do
  case $arg in
    --system) system=yes ;;
    --user) system=no ;;
    --uninstall) uninstall=yes ;;
    -h|--help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "install.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done

if [ $system = yes ]; then
  clap_dir=/usr/lib/clap; lv2_dir=/usr/lib/lv2; bin_dir=/usr/local/bin
  data_dir=/usr/local/share/tarnel9
else
  : "${HOME:?HOME is not set}"
  clap_dir=$HOME/.clap; lv2_dir=$HOME/.lv2; bin_dir=$HOME/.local/bin
  data_dir=$HOME/.local/share/tarnel9
fi
manifest=$data_dir/manifest

remove_installed() {
  [ -f "$manifest" ] || { echo "nothing to uninstall: $manifest does not exist"; return 0; }
  made_dirs=$(sed -n 's/^dir //p' "$manifest.dirs" 2>/dev/null | sort -r)
  # Files and the bundle first, then the folders the install made, deepest first.
  sed -n 's/^file //p' "$manifest" | while IFS= read -r path; do rm -rf -- "$path"; done
  rm -f -- "$manifest" "$manifest.dirs"
  echo "$made_dirs" | while IFS= read -r dir; do
    [ -n "$dir" ] && { rmdir -- "$dir" 2>/dev/null || true; }
  done
  rmdir -- "$data_dir" 2>/dev/null || true
  echo "Tarnel 9 uninstalled"
}

# Makes a folder, noting each level it had to create.
make_dir() {
  [ -d "$1" ] && return 0
  make_dir "$(dirname "$1")"
  mkdir -- "$1"
  echo "dir $1" >> "$dirs_log"
}

if [ $uninstall = yes ]; then
  remove_installed
  exit 0
fi

for f in Tarnel9.clap Tarnel9Studio.clap Tarnel9.lv2 tarnel-render; do
  [ -e "$here/$f" ] || { echo "install.sh: $here/$f is missing" >&2; exit 1; }
done
[ -f "$manifest" ] && remove_installed >/dev/null

dirs_log=$(mktemp)
trap 'rm -f "$dirs_log"' EXIT
make_dir "$data_dir"
make_dir "$clap_dir"
make_dir "$lv2_dir"
make_dir "$bin_dir"
install -m 0644 "$here/Tarnel9.clap" "$clap_dir/Tarnel9.clap"
install -m 0644 "$here/Tarnel9Studio.clap" "$clap_dir/Tarnel9Studio.clap"
rm -rf -- "$lv2_dir/Tarnel9.lv2"
cp -R "$here/Tarnel9.lv2" "$lv2_dir/Tarnel9.lv2"
chmod -R u+rwX,go+rX,go-w "$lv2_dir/Tarnel9.lv2"
install -m 0755 "$here/tarnel-render" "$bin_dir/tarnel-render"
{
  echo "file $clap_dir/Tarnel9.clap"
  echo "file $clap_dir/Tarnel9Studio.clap"
  echo "file $lv2_dir/Tarnel9.lv2"
  echo "file $bin_dir/tarnel-render"
} > "$manifest"
cp "$dirs_log" "$manifest.dirs"

echo "Tarnel 9 installed:"
echo "  CLAP  $clap_dir/Tarnel9.clap and $clap_dir/Tarnel9Studio.clap"
echo "  LV2   $lv2_dir/Tarnel9.lv2"
echo "  tool  $bin_dir/tarnel-render"
case ":${PATH:-}:" in
  *":$bin_dir:"*) ;;
  *) echo "($bin_dir is not on your PATH; run tarnel-render by its full path or add the folder)" ;;
esac
echo "Hosts find the plug-ins at their next scan. ./install.sh --uninstall removes them again."
