#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Kavrel need.
# Safe to re-run: apt-get is called only for packages that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6svgwidgets6
  qcoro-qt6-dev libqcoro6core0 libqcoro6network0
  nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev libssl-dev
  libbenchmark-dev
  libgl1-mesa-dev libxkbcommon-dev
  qt6-qpa-plugins xvfb xauth
  fonts-noto-core fonts-dejavu-core fonts-material-design-icons-iconfont
  tzdata ca-certificates
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
