#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
APT_OPTS=(-y -q --no-install-recommends -o DPkg::Lock::Timeout=600
          -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
PKGS=(
  build-essential cmake ninja-build pkg-config ccache git
  juce-modules-source juce-tools
  libfreetype-dev libfontconfig-dev libasound2-dev libjack-jackd2-dev libgl-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev
  fst-dev
  libcurl4-openssl-dev libnghttp2-dev zlib1g-dev libpng-dev libjpeg-dev libturbojpeg0-dev libflac-dev libvorbis-dev libogg-dev libmpg123-dev
  libharfbuzz-dev libmuparser-dev nlohmann-json3-dev libfmt-dev libxxhash-dev libsamplerate0-dev libsleef-dev libfftw3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils fonts-dejavu-core fonts-inter
  ardour
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then echo "install-deps: all ${#PKGS[@]} packages present"; exit 0; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q -o DPkg::Lock::Timeout=600
$SUDO apt-get install "${APT_OPTS[@]}" "${missing[@]}"
