#!/bin/sh
# The grading example on its two sample programs, one right and one wrong: the line per student
# and the exit status.
#   grading_test.sh BIN_DIR EXAMPLES_DIR
set -u
bin=$1
examples=$2
failed=0

check() {  # expected status, expected lines, grade.py arguments... (the folder last)
  want_status=$1
  want=$2
  shift 2
  got=$(python3 "$examples/grading/grade.py" --bin "$bin" "$@")
  status=$?
  if [ "$got" != "$want" ] || [ "$status" -ne "$want_status" ]; then
    printf 'grade.py %s\n  expected (status %s):\n%s\n  got (status %s):\n%s\n' "$*" "$want_status" "$want" \
      "$status" "$got"
    failed=1
  fi
}

prace="$examples/grading/prace"
check 1 'anna.asm: dobrze
bartek.asm: źle: port 10: oczekiwano 05, jest 06' --input 00=2,3 --expect 10=05 "$prace"
# 0 + 0 is 0 either way: both right.
check 0 'anna.asm: dobrze
bartek.asm: dobrze' --input 00=0,0 --expect 10=00 "$prace"
# The second IN finds no answer: nothing was written.
check 1 'anna.asm: źle: port 10: oczekiwano 05, jest nic
bartek.asm: źle: port 10: oczekiwano 05, jest nic' --input 00=2 --expect 10=05 "$prace"

# A program that does not assemble is named with its errors, and the others are still graded.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$prace/anna.asm" "$work/"
printf '        in 00h\n        mvx b,a\n        jmp koniec\n' > "$work/cezary.asm"
check 1 "anna.asm: dobrze
cezary.asm: źle: błędy w źródle: wiersz 2: nieznana mnemonika 'mvx'; wiersz 3: niezdefiniowana etykieta 'koniec'" \
  --input 00=2,3 --expect 10=05 "$work"

[ "$failed" -eq 0 ] && echo "grading example: all cases passed"
exit "$failed"
