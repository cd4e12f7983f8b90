#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, and any named as arguments; quick when they are
# all present.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libbullet-dev libopenal-dev libstb-dev fonts-wqy-microhei fonts-dejavu-core
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
)
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -q "${missing[@]}"; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
