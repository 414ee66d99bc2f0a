#!/usr/bin/env bash
# Installs what is missing, builds the project and starts it.
# Until the desktop window exists this builds the library and runs its test suite as a smoke check.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
i8085_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
echo "The desktop window is not built yet; running the emulation core's test suite instead."
cd build && ctest --output-on-failure
