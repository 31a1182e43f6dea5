#!/usr/bin/env bash
# Checks the release in dist/ (made by scripts/release.sh) the way users meet it:
#  - the binaries' symbols: loadable from glibc 2.28 on, no C++ runtime needed, only
#    their entry points exported;
#  - on Debian 11 (a root made with debootstrap) and on this system: the tarball's
#    install.sh for a user, the LV2 edition run by lv2apply, the CLAP plug-in run by
#    tarnel-render, both equal to the normal build's output; --uninstall leaves the home
#    folder as it was; the .deb installed with apt-get, run, and purged without a trace.
#   check_release.sh NORMAL_BUILD_DIR  (as root; the normal build has audio_check)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/release/debian_root.sh
normal=$(cd "${1:-build/release}" && pwd)
floor=2.28
# Different compilers (the release's is Debian 11's) may round floats differently.
tolerance=1e-6
version=$(head -n1 VERSION)
name=tarnel9-$version-linux-x86_64
dist=$PWD/dist
deb=tarnel9_${version}_amd64.deb
stereo=https://orbwell.com/plugins/tarnel9
mono=https://orbwell.com/plugins/tarnel9-mono
check=$normal/tests/audio_check
work=$(mktemp -d)
host_deb_installed=no
cleanup() {
  [ $host_deb_installed = yes ] && apt-get purge -y -qq tarnel9 >/dev/null 2>&1
  root_unmount_all
  rm -rf "$work"
}
trap cleanup EXIT

for f in "$name.tar.gz" "$deb"; do
  [ -f "$dist/$f" ] || { echo "dist/$f is missing: run scripts/release.sh first"; exit 1; }
done

echo "-- Debian's package checker"
lintian --fail-on error,warning "$dist/$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error,warning "$dist/$deb" >/dev/null 2>&1 || { echo "lintian reports the above"; exit 1; }
echo "  lintian: no errors, no warnings"

echo "-- symbols"
tar -xzf "$dist/$name.tar.gz" -C "$work"
rel=$work/$name
tests/release/check_symbols.sh $floor "$rel/Tarnel9.clap" clap_entry
tests/release/check_symbols.sh $floor "$rel/Tarnel9Studio.clap" clap_entry
tests/release/check_symbols.sh $floor "$rel/Tarnel9.lv2/tarnel9_dsp.so" lv2_descriptor
tests/release/check_symbols.sh $floor "$rel/Tarnel9.lv2/tarnel9_ui.so" lv2ui_descriptor
tests/release/check_symbols.sh $floor "$rel/tarnel-render"
grep -q "lv2:minorVersion $(cut -d. -f2 <<< "$version") ;" "$rel/Tarnel9.lv2/tarnel9.ttl" ||
  { echo "the LV2 description's version is not $version"; exit 1; }

echo "-- the normal build's output, for comparison"
ref=$work/ref
mkdir -p "$ref"
"$check" input "$ref/in2.wav" 2
"$check" input "$ref/in1.wav" 1
controls=(-c decay 1.5 -c bass_cut 1 -c mix 50 -c predelay 20)
LV2_PATH=$normal/lv2 lv2apply -i "$ref/in2.wav" -o "$ref/lv2.wav" "${controls[@]}" $stereo 2>/dev/null
LV2_PATH=$normal/lv2 lv2apply -i "$ref/in1.wav" -o "$ref/lv2mono.wav" "${controls[@]}" $mono 2>/dev/null
"$normal/tools/tarnel-render" --float --decay 1.5 --bass 1 --mix 50 --predelay 20 "$ref/in2.wav" "$ref/clap.wav" >/dev/null

# Compares the renders the user-side checks left in a folder (as this system sees it)
# with the normal build's, then removes them.
compare_outputs() {  # folder, label
  local d=$1
  "$check" diff "$d/lv2.wav" "$ref/lv2.wav" $tolerance | sed "s/^/  $2 LV2 stereo in: /"
  "$check" diff "$d/lv2mono.wav" "$ref/lv2mono.wav" $tolerance | sed "s/^/  $2 LV2 mono in: /"
  "$check" diff "$d/clap.wav" "$ref/clap.wav" $tolerance | sed "s/^/  $2 CLAP, Studio: /"
  "$check" diff "$d/clap9.wav" "$ref/clap.wav" $tolerance | sed "s/^/  $2 CLAP, Tarnel 9: /"
  rm -f "$d/lv2.wav" "$d/lv2mono.wav" "$d/clap.wav" "$d/clap9.wav"
}

# The script the user-side checks run, inside whichever system: install, run, uninstall.
cat > "$work/user_checks.sh" <<'EOF'
set -eu
d=$1 mode=$2
controls="-c decay 1.5 -c bass_cut 1 -c mix 50 -c predelay 20"
# The home folder as it was, leaving out this check's own folder.
find "$HOME" -path "$d" -prune -o -print | sort > "$d/home.before"
if [ "$mode" = tarball ]; then
  mkdir -p "$d/unpacked" && tar -xzf "$d/release.tar.gz" -C "$d/unpacked"
  "$d"/unpacked/*/install.sh --user > "$d/install.log"
  lv2=$HOME/.lv2 render=$HOME/.local/bin/tarnel-render clap=$HOME/.clap
  for f in Tarnel9.clap Tarnel9Studio.clap; do
    [ -f "$clap/$f" ] || { echo "no ~/.clap/$f after install.sh"; exit 1; }
  done
else
  lv2=/usr/lib/lv2 render=tarnel-render clap=/usr/lib/clap
fi
LV2_PATH=$lv2 lv2apply -i "$d/in2.wav" -o "$d/lv2.wav" $controls https://orbwell.com/plugins/tarnel9 2>/dev/null
LV2_PATH=$lv2 lv2apply -i "$d/in1.wav" -o "$d/lv2mono.wav" $controls https://orbwell.com/plugins/tarnel9-mono 2>/dev/null
# tarnel-render finds the installed plug-in (Studio) by itself; Tarnel 9 sounds the same.
"$render" --float --decay 1.5 --bass 1 --mix 50 --predelay 20 "$d/in2.wav" "$d/clap.wav" > /dev/null
"$render" --plugin "$clap/Tarnel9.clap" --float --decay 1.5 --bass 1 --mix 50 --predelay 20 "$d/in2.wav" \
  "$d/clap9.wav" > /dev/null
if [ "$mode" = tarball ]; then
  "$d"/unpacked/*/install.sh --user --uninstall > /dev/null
  rm -rf "$d/unpacked"
  find "$HOME" -path "$d" -prune -o -print | sort > "$d/home.after"
  diff "$d/home.before" "$d/home.after" || { echo "install.sh --uninstall left the above behind"; exit 1; }
fi
EOF

deb_removed_cleanly() {  # command prefix to run in the system
  for p in /usr/lib/clap/Tarnel9.clap /usr/lib/clap/Tarnel9Studio.clap /usr/lib/lv2/Tarnel9.lv2 /usr/bin/tarnel-render /usr/share/doc/tarnel9; do
    if "$@" test -e $p; then echo "$p is still there after apt-get purge"; return 1; fi
  done
  if "$@" dpkg-query -W tarnel9 >/dev/null 2>&1; then echo "tarnel9 is still known to dpkg"; return 1; fi
}

prepare_inputs() {  # folder
  cp "$ref/in2.wav" "$ref/in1.wav" "$dist/$name.tar.gz" "$dist/$deb" "$work/user_checks.sh" "$1/"
  mv "$1/$name.tar.gz" "$1/release.tar.gz"
}

echo "-- Debian 11"
troot=$TARNEL_CACHE/bullseye-test
root_ensure "$troot" bullseye lilv-utils ca-certificates
chroot "$troot" id musician >/dev/null 2>&1 || chroot "$troot" useradd -m musician
inside=/home/musician/release-check
rm -rf "${troot:?}$inside"
mkdir -p "$troot$inside"
prepare_inputs "$troot$inside"
chown -R "$(chroot "$troot" id -u musician):$(chroot "$troot" id -g musician)" "$troot$inside"
# The package first, on a system without the plug-in's libraries: apt-get must bring them.
root_apt "$troot" install "$inside/$deb"
root_run_as "$troot" musician sh "$inside/user_checks.sh" "$inside" deb
compare_outputs "$troot$inside" ".deb:"
root_apt "$troot" purge tarnel9
deb_removed_cleanly root_run "$troot"
echo "  .deb: installed with apt-get, ran, purged without a trace"
# Then the tarball, for a user, with the libraries the package brought.
root_run_as "$troot" musician sh "$inside/user_checks.sh" "$inside" tarball
compare_outputs "$troot$inside" "tarball:"
echo "  tarball: install.sh for a user, ran, --uninstall left the home folder as it was"
rm -rf "${troot:?}$inside"
# The cached root goes back to what it was made with.
root_apt "$troot" autoremove --purge

echo "-- this system ($(. /etc/os-release && echo "$PRETTY_NAME"))"
here=$work/here
mkdir -p "$here/home"
prepare_inputs "$here"
(export HOME=$here/home; sh "$here/user_checks.sh" "$here" tarball)
compare_outputs "$here" "tarball:"
echo "  tarball: install.sh for a user, ran, --uninstall left the home folder as it was"
if dpkg-query -W -f='${Status}' tarnel9 2>/dev/null | grep -q installed; then
  echo "  .deb: skipped, tarnel9 is installed on this system already"
else
  host_deb_installed=yes
  apt-get install -y -qq "$here/$deb" >/dev/null 2>&1 || { apt-get install -y "$here/$deb"; exit 1; }
  (export HOME=$here/home; sh "$here/user_checks.sh" "$here" deb)
  compare_outputs "$here" ".deb:"
  apt-get purge -y -qq tarnel9 >/dev/null
  host_deb_installed=no
  deb_removed_cleanly env
  echo "  .deb: installed with apt-get, ran, purged without a trace"
fi
echo "release checks passed"
