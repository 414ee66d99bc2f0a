#!/bin/sh
# The desktop program where it cannot open its window, and with an option it does not know: one
# line in Polish on stderr and exit status 2, never Qt's abort.
emu=$1
fail=0
check() {
  expected=$1
  shift
  out=$("$@" 2>&1)
  status=$?
  if [ "$status" -ne 2 ] || [ "$out" != "$expected" ]; then
    echo "FAIL: $*: exit status $status, printed:"
    echo "$out"
    fail=1
  fi
}
bare="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
check "i8085emu: nie można otworzyć okna: brak ekranu (zmienne DISPLAY i WAYLAND_DISPLAY są puste); bez okna programy uruchamia i8085run" \
  $bare "$emu"
check "i8085emu: nie można otworzyć okna: nie udało się połączyć z ekranem :9999; bez okna programy uruchamia i8085run" \
  $bare DISPLAY=:9999 "$emu" p.MEM
check "i8085emu: nieznana opcja --bogus (opcje opisuje i8085emu --help)" $bare "$emu" --bogus
check "i8085emu: nieznana opcja -bogus (opcje opisuje i8085emu --help)" $bare "$emu" -platform offscreen -bogus
exit $fail
