#!/usr/bin/env bash
# Installs what is missing, builds the project twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in both builds. The plain build also
# runs the README's examples as written and checks the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
i8085_install_missing

jobs=$(nproc 2>/dev/null || echo 2)
status=0

run_suite() {
  local dir=$1; shift
  echo "=== configure $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DI8085_WERROR=ON "$@"
  echo "=== build $dir"
  cmake --build "$dir" -j "$jobs"
  echo "=== test $dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite build -DI8085_BENCH=ON
echo "=== README examples (build)"
scripts/check_readme.sh build || status=1
echo "=== Debian package (build)"
scripts/check_package.sh build || status=1
run_suite build-asan -DI8085_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

if [ $status -ne 0 ]; then
  echo "Some tests failed."
fi
exit $status
