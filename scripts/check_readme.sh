#!/usr/bin/env bash
# Runs every shell example of README.md that uses the built programs (a ```sh block that names
# build/), as a reader would type it at the repository root. Each block runs as one script that
# stops at the first failing command; a command followed by the comment "# exit status N" (and any
# words after it) must end with status N instead of 0. The blocks run in a copy of the committed files with build/ linked in, so
# the files they write never touch the work tree.
#   scripts/check_readme.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/repo"
mkdir "$copy"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy")
else
  (cd "$root" && tar --exclude='./build*' -cf - .) | (cd "$copy" && tar -xf -)
fi
ln -s "$build" "$copy/build"

# The blocks, each into its own file; a line ending in "# exit status N" becomes a check of N.
awk -v dir="$work" '
  /^```sh[[:space:]]*$/ { inside = 1; n++; file = sprintf("%s/block%02d.sh", dir, n); next }
  /^```[[:space:]]*$/ && inside { inside = 0; close(file); next }
  inside {
    if (match($0, /#[[:space:]]*exit status [0-9]+/)) {
      want = substr($0, RSTART, RLENGTH); gsub(/[^0-9]/, "", want)
      command = substr($0, 1, RSTART - 1)
      print "status=0; " command " || status=$?" > file
      print "if [ \"$status\" -ne " want " ]; then echo \"exit status $status, expected " want "\" >&2; exit 1; fi" > file
    } else {
      print > file
    }
  }
' "$root/README.md"

ran=0
failed=0
for block in "$work"/block*.sh; do
  [ -e "$block" ] || continue
  grep -q 'build/' "$block" || continue
  ran=$((ran + 1))
  echo "=== README example $(basename "$block" .sh):"
  sed 's/^/    /' "$block"
  if (cd "$copy" && bash -euo pipefail "$block" >"$work/out" 2>&1); then
    echo "--- passed"
  else
    failed=$((failed + 1))
    echo "--- FAILED; its output:"
    sed 's/^/    /' "$work/out"
  fi
done

if [ "$ran" -eq 0 ]; then
  echo "README.md has no shell example that uses build/" >&2
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "README examples: $failed of $ran failed"
  exit 1
fi
echo "README examples: all $ran ran as written"
