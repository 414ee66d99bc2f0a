#!/usr/bin/env bash
# Counts the instructions (callgrind's Ir) of i8085run --listing and of dz80 -85 -t on the same
# HEX files as the process benchmark: a one-instruction project (start-up) and a full random 64 KiB
# ROM with TRAP and RST 5.5/6.5/7.5 (the listing). A count does not depend on the machine or its
# load, so it is the figure to compare across machines; the ratio is i8085run's count over dz80's.
#   bench/callgrind_listing.sh [BUILD_DIR]   (default: build; needs valgrind, and dz80 from d52)
# I8085RUN in the environment counts another build of the runner.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runner="${I8085RUN:-$build/i8085run}"
command -v valgrind >/dev/null || { echo "valgrind is not installed: nothing counted"; exit 0; }
have_dz80=1
command -v dz80 >/dev/null || { have_dz80=0; echo "dz80 (Debian package d52) is not installed: i8085run alone"; }

# The process benchmark writes the fixtures on its first use; one short benchmark is enough.
"$build/bench/i8085_process_bench" --benchmark_filter='^BM_ListingOneInstruction/' >/dev/null 2>&1
fixtures="${TMPDIR:-/tmp}/i8085-process-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Ir total of one run, its output thrown away; dz80 runs in the fixtures' folder, where it
# writes its listing.
count() {
  (cd "$fixtures" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" >/dev/null 2>"$work/log") ||
    { cat "$work/log"; exit 1; }
  sed -n 's/^summary: //p; s/^totals: //p' "$work/out" | head -1
}

for name in one full; do
  ours=$(count "$runner" "$fixtures/$name.MEM" --listing)
  if [ "$have_dz80" -eq 1 ]; then
    theirs=$(count dz80 -85 -t "$name.hex")
    awk -v n="$name" -v a="$ours" -v b="$theirs" \
      'BEGIN { printf "%-4s i8085run %12d Ir   dz80 %12d Ir   ratio %.2f\n", n, a, b, a / b }'
  else
    printf "%-4s i8085run %12d Ir\n" "$name" "$ours"
  fi
done
