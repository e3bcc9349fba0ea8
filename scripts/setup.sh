#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.  Safe to run any number of times:
# it installs only what is missing.
#   scripts/setup.sh          install what is missing
#   scripts/setup.sh --check  print the missing packages and exit 1 when there are any, installing nothing
#   scripts/setup.sh --list   print the package list, one a line
# Every outside program or Python module that a test, fuzz run or benchmark script starts is listed with its
# package in tests/support/OutsidePrograms.h, and its package belongs here.
set -euo pipefail

mode=install
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  --list) mode=list ;;
  *) echo "usage: $0 [--check | --list]" >&2; exit 2 ;;
esac

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config clang libclang-rt-dev lld
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev libgl-dev libglu1-mesa-dev
  libeigen3-dev libyajl-dev libzip-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # display, OpenGL and fonts for GUI tests
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl1 fonts-dejavu-core fonts-liberation locales-all
  # independent checkers (libwmf's converters stop with a font error without the URW fonts it only recommends)
  poppler-utils python3 python3-numpy python3-scipy python3-mpmath zip unzip libwmf-bin emf2svg fonts-urw-base35 pngcheck jpeginfo
  unrtf pandoc binutils libc-bin python3-contourpy python3-pandas
  # the process-level test of the designer: X11 keyboard and screenshots
  xdotool imagemagick
)

if [ "$mode" = list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "$mode" = check ] && echo "setup: every package is installed"
  exit 0
fi
if [ "$mode" = check ]; then
  echo "setup: missing ${missing[*]}"
  exit 1
fi
echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
