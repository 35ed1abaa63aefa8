#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (clang and its runtime
# libraries for the fuzz targets). Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libsndfile1-dev libfreetype-dev libstb-dev nlohmann-json3-dev
  libzip-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfribidi-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  espeak-ng
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
