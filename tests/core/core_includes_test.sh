#!/bin/sh
# The core library includes nothing outside itself and the standard library: every quoted include
# in src/core names a file of src/core. The processor's own tests include only the core, a fixture
# beside them, gtest and the standard library, so they keep building without the emulator.
# $1: the src/core folder; the rest: the core test sources and their fixtures.
set -u
core=$1
shift
bad=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$core"/*.h "$core"/*.cpp | grep -v '#include "core/[a-z_]*\.h"')
if [ -n "$bad" ]; then
  echo "FAIL: includes from outside the core:"
  echo "$bad"
  exit 1
fi
for included in $(grep -ho '#include "core/[a-z_]*\.h"' "$core"/*.h "$core"/*.cpp | sed 's/.*"core\///; s/"//' | sort -u); do
  [ -f "$core/$included" ] || { echo "FAIL: core/$included is not in the core"; exit 1; }
done
[ $# -eq 0 ] && { echo ok; exit 0; }
bad=$(grep -Hn '^[[:space:]]*#[[:space:]]*include' "$@" |
      grep -Ev '#include (<gtest/[a-z_/-]*\.h>|<[a-z_]*>|"core/[a-z_]*\.h"|"[a-z_]*_fixture\.h")[[:space:]]*(//.*)?$')
if [ -n "$bad" ]; then
  echo "FAIL: a core test includes something other than the core, its fixture, gtest or the standard library:"
  echo "$bad"
  exit 1
fi
for test in "$@"; do
  for included in $(grep -o '#include "[a-z_/]*\.h"' "$test" | sed 's/#include "//; s/"//'); do
    case $included in
      core/*) [ -f "$core/${included#core/}" ] || { echo "FAIL: $test: $included is not in the core"; exit 1; } ;;
      *) [ -f "$(dirname "$test")/$included" ] || { echo "FAIL: $test: $included is not beside it"; exit 1; } ;;
    esac
  done
done
echo ok
