#!/usr/bin/env bash
# The plug-in exports clap_entry and nothing else, and needs no library beyond the
# C and C++ runtimes, libm, X11 and cairo.
set -euo pipefail
lib=$1
exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$exports" != "clap_entry" ]; then
  echo "unexpected exports:"; echo "$exports"; exit 1
fi
allowed='^(libc|libm|libstdc\+\+|libgcc_s|libX11|libcairo|libpthread|libdl|ld-linux-x86-64|linux-vdso)\.so'
needed=$(readelf -d "$lib" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
for n in $needed; do
  if ! [[ $n =~ $allowed ]]; then echo "unexpected dependency: $n"; exit 1; fi
done
echo "exports: clap_entry only; needs: $(echo $needed | tr '\n' ' ')"
