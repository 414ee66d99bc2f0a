#!/bin/sh
# The core library includes nothing outside itself and the standard library: every quoted include
# in src/core names a file of src/core. $1: the src/core folder.
set -u
bad=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1"/*.h "$1"/*.cpp | grep -v '#include "core/[a-z_]*\.h"')
if [ -n "$bad" ]; then
  echo "FAIL: includes from outside the core:"
  echo "$bad"
  exit 1
fi
for included in $(grep -ho '#include "core/[a-z_]*\.h"' "$1"/*.h "$1"/*.cpp | sed 's/.*"core\///; s/"//' | sort -u); do
  [ -f "$1/$included" ] || { echo "FAIL: core/$included is not in the core"; exit 1; }
done
echo ok
