#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing it: its
# dependencies, its file list, and the programs and examples unpacked into a scratch root. Also
# checks `cmake --install` installs the same files, the desktop entry and the man pages.
#   scripts/check_package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=0
problem() {
  echo "!! $*"
  problems=$((problems + 1))
}

echo "=== cpack -G DEB in $build"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work/package" -maxdepth 1 -name "i8085_${version}_*.deb")
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "!! no i8085_${version}_*.deb made"; exit 1; }
echo "made $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# The libraries (the source editor's QScintilla and the diagram's SVG export among them) and Qt's Polish texts of the standard dialogs.
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libqscintilla2-qt6-15 libqt6svg6 qt6-translations-l10n; do
  grep -qxF "$library" <<<"$names" || problem "Depends lacks $library"
done

unpacked="$work/root"
dpkg-deb -x "$deb" "$unpacked"
expected=(
  usr/bin/i8085emu usr/bin/i8085run usr/bin/i8085asm
  usr/share/man/man1/i8085emu.1.gz usr/share/man/man1/i8085run.1.gz usr/share/man/man1/i8085asm.1.gz
  usr/share/applications/i8085emu.desktop
  usr/share/mime/packages/i8085.xml
  usr/share/icons/hicolor/scalable/apps/i8085emu.svg
  usr/share/icons/hicolor/48x48/apps/i8085emu.png
  usr/share/icons/hicolor/128x128/apps/i8085emu.png
  usr/share/icons/hicolor/256x256/apps/i8085emu.png
  usr/share/doc/i8085/copyright
  usr/share/i8085/examples/porty.MEM usr/share/i8085/examples/porty.asm usr/share/i8085/examples/porty.hex
  usr/share/i8085/examples/przerwania.MEM usr/share/i8085/examples/przerwania.hex
  usr/share/i8085/examples/grading/zadanie.json usr/share/i8085/examples/grading/prace/anna.asm
  usr/share/i8085/examples/urzadzenia/licznik.MEM usr/share/i8085/examples/urzadzenia/licznik.urz
  usr/share/i8085/examples/urzadzenia/echo.MEM usr/share/i8085/examples/urzadzenia/echo.hex
  usr/share/i8085/examples/cwiczenia/README.md usr/share/i8085/examples/cwiczenia/10_licznik_przerwan_trap.json
)
for file in "${expected[@]}"; do
  [ -f "$unpacked/$file" ] || problem "the package lacks /$file"
done
if find "$unpacked" -name CMakeLists.txt | grep -q .; then problem "the package holds a CMakeLists.txt"; fi

echo "=== the unpacked programs"
for program in i8085run i8085asm i8085emu; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$unpacked/usr/bin/$program" --version) ||
    problem "$program --version failed"
  echo "$got"
  [ "$got" = "$program $version" ] || problem "$program --version printed '$got'"
done
# The installed example, run from elsewhere, finds its program beside the project.
status=0
result=$(cd "$work" && "$unpacked/usr/bin/i8085run" "$unpacked/usr/share/i8085/examples/porty.MEM" \
  --input 00=38h,45h --seed 1 --json) || status=$?
[ "$status" -eq 4 ] || problem "the installed porty.MEM ended with status $status, not 4 (input ran out)"
grep -q '"11":"O:83 "' <<<"$result" || problem "the installed porty.MEM did not write 83 to port 11: $result"

echo "=== desktop entry and man pages"
desktop="$unpacked/usr/share/applications/i8085emu.desktop"
desktop-file-validate "$desktop" || problem "desktop-file-validate"
# One main category: a menu shows the program once, under Education.
main_categories=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' |
  grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' |
  paste -sd ' ' -) || true
[ "$main_categories" = "Education" ] || problem "the desktop entry's main categories are '$main_categories', not Education"
for type in application/x-i8085-project text/x-asm text/x-ihex; do
  sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | grep -qxF "$type" || problem "the desktop entry's MimeType lacks $type"
done
# The MIME rules claim only the project's *.MEM, the 8085's own *.a85 (added to the standard
# text/x-asm, not a type of ours) and *.hex: not every *.s, *.asm or lower-case *.mem on the system.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$unpacked/usr/share/mime/packages/i8085.xml" "$mime/packages/"
update-mime-database "$mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; problem "update-mime-database"; }
# (globs2 repeats a case-sensitive glob without its ":cs" for older readers.)
globs=$(grep -v '^#' "$mime/globs2" | cut -d: -f2- | LC_ALL=C sort -u | paste -sd ' ' -)
expected_globs="application/x-i8085-project:*.MEM application/x-i8085-project:*.MEM:cs text/x-asm:*.a85 text/x-ihex:*.hex"
[ "$globs" = "$expected_globs" ] ||
  problem "the MIME rules claim the globs '$globs'"
grep -q '<comment' <(sed -n '/type="text\/x-asm"/,/<\/mime-type>/p' "$mime/packages/i8085.xml") &&
  problem "the MIME rules define text/x-asm anew instead of naming the standard type"
# Every directive the assembler knows is in its man page's list.
directives=$(zcat "$unpacked/usr/share/man/man1/i8085asm.1.gz" | groff -t -man -Tutf8 -rLL=400n -P-cbou 2>/dev/null |
  tr -s ' \n' ' ' | grep -o 'Directives: [^.]*\.') || true
for directive in org db dw ds equ set end; do
  grep -qw "$directive" <<<"$directives" || problem "i8085asm(1) does not list the directive $directive: '$directives'"
done
for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -k -t -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || problem "$(basename "$page"): $warnings"
done

echo "=== cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
diff <(cd "$unpacked/usr" && find . -type f | sort) <(cd "$work/prefix" && find . -type f | sort) ||
  problem "cmake --install and the package install different files"

if [ "$problems" -ne 0 ]; then
  echo "Package check: $problems problems"
  exit 1
fi
echo "Package check: $(basename "$deb") is complete"
