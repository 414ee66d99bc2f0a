#!/usr/bin/env bash
# Fuzzes the program file, the project file, a program run and an assembler source (assembled,
# loaded and run), each for the given number of seconds
# (default 60), one after the other. Works in build-fuzz; the committed corpus is copied into a
# working corpus there, so the repository is never changed. Exits non-zero when any target found
# a crash, a leak, a timeout or a memory blow-up, naming the file that reproduces it.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=deps.sh
source scripts/deps.sh
i8085_install_missing clang libclang-rt-14-dev

# The project includes the fuzz folder; where it does not (yet), the folder is configured on its own.
source_dir=fuzz
if grep -Eq '^[[:space:]]*add_subdirectory\(fuzz\)' CMakeLists.txt; then
  source_dir=.
fi
build=build-fuzz
# A build folder configured from the other source folder is configured afresh.
cache="$build/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$(cd "$source_dir" && pwd)" "$cache"; then
  rm -rf "$cache" "$build/CMakeFiles"
fi
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DI8085_FUZZ=ON -DI8085_UI=OFF -DI8085_TESTS=OFF
targets=(hex_loader project_file run source exercise)
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

work="$root/$build/fuzz-work"
stamp="$(date +%Y%m%d-%H%M%S)"
failed=()
for target in "${targets[@]}"; do
  corpus="$work/corpus/$target"
  artifacts="$work/artifacts/$target/$stamp"
  log="$work/$target.log"
  mkdir -p "$corpus" "$artifacts"
  # The working corpus keeps what earlier runs found; the committed seeds are added to it.
  for seed in "fuzz/corpus/$target/"*; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  dict=fuzz/hex.dict
  if [ "$target" = project_file ]; then dict=fuzz/project.dict; fi
  if [ "$target" = source ]; then dict=fuzz/asm.dict; fi
  if [ "$target" = exercise ]; then dict=fuzz/exercise.dict; fi
  # Each run adds files; past a thousand, reading them all at the start eats the run, so the working
  # corpus is first cut down to the inputs that still add coverage.
  if [ "$(find "$corpus" -type f | wc -l)" -gt 1000 ]; then
    rm -rf "$corpus.merged"
    mkdir "$corpus.merged"
    if "$build/fuzz/fuzz_$target" -merge=1 -timeout=10 -rss_limit_mb=2048 "$corpus.merged" "$corpus" \
      >"$work/$target.merge.log" 2>&1; then
      rm -rf "$corpus"
      mv "$corpus.merged" "$corpus"
    else
      # An input that fails is left in place for the run below to report.
      echo "!! fuzz_$target: cutting down the working corpus failed (log: $work/$target.merge.log)"
      rm -rf "$corpus.merged"
    fi
  fi
  echo "== fuzz_$target: ${seconds}s from $(find "$corpus" -type f | wc -l) inputs (log: $log)"
  status=0
  "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" || true
  found=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    failed+=("$target")
    echo "!! fuzz_$target stopped with status $status"
    grep -E 'ERROR|SUMMARY|property broken|Test unit written' "$log" | head -n 10 || true
    for file in $found; do
      echo "!! reproduce with: $build/fuzz/fuzz_$target $file"
    done
  else
    rmdir "$artifacts"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Findings in: ${failed[*]} (inputs under $work/artifacts)"
  exit 1
fi
echo "No findings."
