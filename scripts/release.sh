#!/usr/bin/env bash
# Makes the release in dist/:
#   tarnel9-VERSION-linux-x86_64.tar.gz        both CLAP plug-ins, the LV2 bundle, tarnel-render, README,
#                                              LICENSE and install.sh
#   tarnel9-VERSION-linux-x86_64-debug.tar.gz  the binaries' debug information
#   tarnel9_VERSION_amd64.deb                  the Debian package
# The binaries are built inside a Debian 11 root (made once with debootstrap and cached),
# with the C++ runtime linked in and symbol versions no newer than glibc 2.28's, so that
# they load on Debian 10, RHEL 8, Ubuntu 20.04 and every newer system. Needs root (debootstrap, chroot) and Debian's mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release/debian_root.sh
trap root_unmount_all EXIT

version=$(head -n1 VERSION)
name=tarnel9-$version-linux-x86_64
root=$TARNEL_CACHE/bullseye-build
dist=$PWD/dist
# Release dates come from the last commit, so that the same tree gives the same files.
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)

for tool in objcopy strip dpkg-deb; do
  command -v $tool >/dev/null || { echo "release.sh needs $tool (binutils, dpkg)" >&2; exit 1; }
done

echo "== building in a Debian 11 root"
root_ensure "$root" bullseye g++ cmake make pkg-config libcairo2-dev libx11-dev libsndfile1-dev libstb-dev \
  lv2-dev dpkg-dev
rm -rf "$root/src/tarnel9"
mkdir -p "$root/src/tarnel9"
tar -c --exclude=./build --exclude=./dist --exclude=./out --exclude=./.git . | tar -x -C "$root/src/tarnel9"
# A clean build every time (a release must not depend on what an earlier one left), with
# the release flags plus debug information: -g leaves the generated code as it is.
rm -rf "$root/src/build"
root_run "$root" sh -c "cmake -S /src/tarnel9 -B /src/build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
    -DTARNEL_PORTABLE=ON -DTARNEL_TESTS=OFF -DTARNEL_BENCH=OFF >/dev/null &&
  cmake --build /src/build -j$(nproc) --target Tarnel9 Tarnel9Studio tarnel9_dsp tarnel9_ui tarnel-render >/src/build.log 2>&1" ||
  { grep -v '^\[' "$root/src/build.log" >&2; echo "the build in the Debian 11 root failed" >&2; exit 1; }
built=$root/src/build

echo "== staging"
rm -rf "$dist"
stage=$dist/$name
debug=$dist/$name-debug
mkdir -p "$stage" "$debug/Tarnel9.lv2"
cp "$built/src/formats/clap/Tarnel9.clap" "$built/src/formats/clap/Tarnel9Studio.clap" "$built/tools/tarnel-render" "$stage/"
cp -R "$built/lv2/Tarnel9.lv2" "$stage/"
cp README.md LICENSE packaging/install.sh "$stage/"
chmod 0755 "$stage/install.sh" "$stage/tarnel-render"
chmod 0644 "$stage/Tarnel9.clap" "$stage/Tarnel9Studio.clap" "$stage/Tarnel9.lv2/"*

# Stripped binaries; their debug information beside them in the debug archive, linked
# by name so that gdb finds it when both are in one folder or under /usr/lib/debug.
for f in Tarnel9.clap Tarnel9Studio.clap Tarnel9.lv2/tarnel9_dsp.so Tarnel9.lv2/tarnel9_ui.so tarnel-render; do
  objcopy --only-keep-debug "$stage/$f" "$debug/$f.debug"
  case $f in
    tarnel-render) strip --remove-section=.comment "$stage/$f" ;;
    *) strip --strip-unneeded --remove-section=.comment "$stage/$f" ;;
  esac
  objcopy --add-gnu-debuglink="$debug/$f.debug" "$stage/$f"
done

pack() {  # archive, folder (inside dist)
  tar -C "$dist" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -c "$2" | gzip -n -9 > "$dist/$1"
}
pack "$name.tar.gz" "$name"
pack "$name-debug.tar.gz" "$name-debug"

echo "== Debian package"
scripts/release/make_deb.sh "$root" "$stage" "$version" "$epoch" "$dist"

rm -rf "$debug"
echo
echo "release $version in $dist:"
(cd "$dist" && ls -l ./*.tar.gz ./*.deb | awk '{printf "  %-45s %6.1f MB\n", $9, $5 / 1048576}')
