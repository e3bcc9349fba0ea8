#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.  Safe to run any number of times:
# it installs only what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config clang libclang-rt-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6-dev libgl-dev libglu1-mesa-dev
  libeigen3-dev libyajl-dev libzip-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # display, OpenGL and fonts for GUI tests
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl1 fonts-dejavu-core fonts-liberation locales-all
  # independent checkers (libwmf's converters stop with a font error without the URW fonts it only recommends)
  poppler-utils python3 python3-numpy python3-scipy python3-mpmath zip unzip libwmf-bin emf2svg fonts-urw-base35
  python3-contourpy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
