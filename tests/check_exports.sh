#!/usr/bin/env bash
# A plug-in library exports its format's entry point (clap_entry unless named) and
# nothing else, and needs no library beyond the C and C++ runtimes, libm, X11 and cairo.
set -euo pipefail
lib=$1
entry=${2:-clap_entry}
exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$exports" != "$entry" ]; then
  echo "unexpected exports:"; echo "$exports"; exit 1
fi
allowed='^(libc|libm|libstdc\+\+|libgcc_s|libX11|libcairo|libpthread|libdl|ld-linux-x86-64|linux-vdso)\.so'
needed=$(readelf -d "$lib" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
for n in $needed; do
  if ! [[ $n =~ $allowed ]]; then echo "unexpected dependency: $n"; exit 1; fi
done
echo "exports: $entry only; needs: $(echo $needed | tr '\n' ' ')"
