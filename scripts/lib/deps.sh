# Debian packages the project needs, and an idempotent installer for them.
# shellcheck shell=bash

BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n qt6-image-formats-plugins
  libespeak-ng-dev espeak-ng-data libpulse-dev
  fonts-liberation2
)
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev libicu-dev
  clang libclang-rt-14-dev
  xvfb xauth pulseaudio pulseaudio-utils openbox
)

# ensure_packages pkg... : installs what is missing (as root) or prints the line to run.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
