#!/usr/bin/env bash
# Installs every Debian package Velmora needs to build, test and run.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang ccache git
  # engine libraries
  libsdl2-dev libx11-dev libgl-dev libegl-dev libgles-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfontconfig-dev libfreetype-dev liblua5.1-0-dev zlib1g-dev libpng-dev
  libjpeg62-turbo-dev libogg-dev libvorbis-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg  # encodes the generated movies (games/fixtures/movie/make_movies.py)
  # runtime and test environment
  libgl1-mesa-dri xvfb xauth xdg-utils
  # keys typed into a real window under Xvfb
  xdotool
  # the network tests' peers on 127.0.0.1: a web server, a TLS server, a client
  python3 openssl curl
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "velmora: installing ${#missing[@]} Debian package(s): ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
