#!/usr/bin/env bash
# A release binary loads on the oldest system we support: no symbol version newer than
# the C library floor, no C++ runtime or libgcc_s requirement, only the libraries a
# musician's system has, stripped with its debug link, and (for a plug-in library) its
# format's entry points as its only exports.
#   check_symbols.sh FLOOR FILE [EXPORT...]
set -euo pipefail
floor=$1 file=$2; shift 2
name=$(basename "$file")
fail() { echo "$name: $*"; exit 1; }

versions=$(objdump -T "$file" | grep -o '(GLIBC[A-Z]*_[0-9.]*)\|GLIBCXX_[0-9.]*\|CXXABI_[0-9.]*\|GCC_[0-9.]*' | tr -d '()' | sort -Vu)
newest=$(echo "$versions" | sed -n 's/^GLIBC_//p' | sort -V | tail -n1)
for v in $versions; do
  case $v in
    GLIBC_*) [ "$(printf '%s\n%s\n' "${v#GLIBC_}" "$floor" | sort -V | tail -n1)" = "$floor" ] ||
               fail "needs $v, newer than the floor GLIBC_$floor" ;;
    *) fail "needs $v: the C++ runtime and libgcc must be linked in" ;;
  esac
done

allowed='^(libc|libm|libpthread|libdl|ld-linux-x86-64|libX11|libcairo|libsndfile)\.so\.[0-9]+$'
for lib in $(readelf -d "$file" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  [[ $lib =~ $allowed ]] || fail "needs $lib"
done

if [ $# -gt 0 ]; then
  exports=$(nm -D --defined-only "$file" | awk '{print $3}' | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$exports" = "$expected" ] || fail "exports $exports(expected $expected)"
fi

# Read whole first: grep -q stops at its match, and under pipefail readelf's broken pipe
# would fail the check at random.
sections=$(readelf -S "$file")
grep -q '\.debug_info' <<<"$sections" && fail "is not stripped"
grep -q '\.gnu_debuglink' <<<"$sections" || fail "has no link to its debug file"
echo "$name: newest GLIBC_$newest (floor $floor), no C++ runtime needed, exports ${*:-nothing checked}"
