# Sourced by the other scripts: installs the Debian packages the project needs when they are missing.
# Add a package name to the list below when a new part of the project needs it.

I8085_PACKAGES=(
  build-essential
  cmake
  ninja-build
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  nlohmann-json3-dev
  qt6-base-dev
  libqscintilla2-qt6-dev
  qt6-svg-dev
  libxcb1-dev
  qt6-translations-l10n
  fonts-dejavu-core
  fonts-dejavu-extra
  xvfb
  xauth
  imagemagick
  openbox
  xdotool
  desktop-file-utils
  shared-mime-info
  groff-base
  dpkg-dev
)

i8085_install_missing() {
  local missing=()
  local pkg
  for pkg in "${I8085_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
