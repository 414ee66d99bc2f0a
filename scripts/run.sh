#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and starts it in examples/, where the
# bundled example projects are ("Otwórz proj." opens them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
i8085_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target i8085emu

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<'TXT'
No display is available, so the window cannot be shown here.
On a machine without a display, run it in a virtual one and take a screenshot:
  (cd examples && xvfb-run -a -s "-screen 0 1280x800x24" ../build/i8085emu) &
  sleep 3; DISPLAY=:99 import -window root shot.png     # import comes with imagemagick
Note that xvfb-run -a chooses a free display number; pass -n 99 to fix it.
TXT
  exit 1
fi

cd examples
exec ../build/i8085emu
