#!/usr/bin/env bash
# Installs what is missing, builds the three programs (the window i8085emu, the runner i8085run and
# the assembler i8085asm) and starts the window in examples/, where the bundled example projects
# are ("Otwórz proj." opens them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/deps.sh
i8085_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target i8085emu i8085run i8085asm

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  emu=$(printf '%q' "$root/build/i8085emu")
  project=$(printf '%q' "$root/examples/przerwania.MEM")
  cat <<TXT
Built build/i8085emu, build/i8085run and build/i8085asm.
No display is available, so the window cannot be shown here. To see it, start it on a virtual
display and take a screenshot (import comes with imagemagick):
  xvfb-run -a -s "-screen 0 1280x800x24" sh -c '$emu $project & sleep 3; import -window root shot.png; kill \$!'
To keep it running and drive it (e.g. with xdotool), start a virtual display of your own:
  Xvfb :99 -screen 0 1280x800x24 &
  DISPLAY=:99 $emu $project &
  sleep 3; DISPLAY=:99 import -window root shot.png
TXT
  exit 0
fi

cd examples
exec ../build/i8085emu
