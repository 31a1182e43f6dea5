#!/usr/bin/env bash
# Builds tarnel9_VERSION_amd64.deb from the staged release files.
#   make_deb.sh BUILD_ROOT STAGE VERSION EPOCH DIST
# The dependencies are worked out by dpkg-shlibdeps inside the Debian 11 build root, so
# they name the oldest library versions the binaries accept.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/release/debian_root.sh
trap root_unmount_all EXIT
root=$1 stage=$2 version=$3 epoch=$4 dist=$5
# Debian's packaging asks for a maintainer's address; set it here for other builders.
maintainer=${TARNEL_MAINTAINER:-"Orbwell <tarnel9@orbwell.com>"}

tree=$dist/deb-tree
rm -rf "$tree"
mkdir -p "$tree/DEBIAN" "$tree/usr/lib/clap" "$tree/usr/lib/lv2" "$tree/usr/bin" \
  "$tree/usr/share/doc/tarnel9" "$tree/usr/share/man/man1"
install -m 0644 "$stage/Tarnel9.clap" "$stage/Tarnel9Studio.clap" "$tree/usr/lib/clap/"
cp -R "$stage/Tarnel9.lv2" "$tree/usr/lib/lv2/"
install -m 0755 "$stage/tarnel-render" "$tree/usr/bin/"
install -m 0644 packaging/debian/copyright "$tree/usr/share/doc/tarnel9/"
gzip -n -9 -c README.md > "$tree/usr/share/doc/tarnel9/README.md.gz"
gzip -n -9 -c packaging/tarnel-render.1 > "$tree/usr/share/man/man1/tarnel-render.1.gz"
{
  echo "tarnel9 ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")"
} | gzip -n -9 > "$tree/usr/share/doc/tarnel9/changelog.gz"
find "$tree" -type d -exec chmod 0755 {} +
find "$tree/usr/share" "$tree/usr/lib/lv2" -type f -exec chmod 0644 {} +

# Dependencies from the binaries, against Debian 11's libraries.
work=$root/src/deb
rm -rf "$work"
mkdir -p "$work/debian"
printf 'Source: tarnel9\n\nPackage: tarnel9\nArchitecture: amd64\n' > "$work/debian/control"
mkdir -p "$work/debian/tarnel9/DEBIAN"  # marks the package root for dpkg-shlibdeps
cp -R "$tree/usr" "$work/debian/tarnel9/"
depends=$(root_run "$root" sh -c 'cd /src/deb && p=/src/deb/debian/tarnel9/usr && dpkg-shlibdeps -O -e $p/lib/clap/Tarnel9.clap -e $p/lib/clap/Tarnel9Studio.clap \
    -e $p/lib/lv2/Tarnel9.lv2/tarnel9_dsp.so -e $p/lib/lv2/Tarnel9.lv2/tarnel9_ui.so -e $p/bin/tarnel-render' |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
rm -rf "$work"

(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$tree/DEBIAN/md5sums"
chmod 0644 "$tree/DEBIAN/md5sums"
size=$(du -sk --apparent-size "$tree/usr" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@MAINTAINER@|$maintainer|" -e "s|@SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
  packaging/debian/control.in > "$tree/DEBIAN/control"
find "$tree" -exec touch -h -d "@$epoch" {} +
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$tree" "$dist/tarnel9_${version}_amd64.deb" >/dev/null
rm -rf "$tree"
