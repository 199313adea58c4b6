#!/usr/bin/env bash
# Installs the Debian packages that building, running, packaging or testing Duskmere needs, and only those missing.
# Usage: tools/install-deps.sh run|package|test|fuzz|art   (art: what the picture and music generators need)
set -euo pipefail

build_packages=(cmake g++ make freeglut3-dev libgl-dev libglu1-mesa-dev libpng-dev libsdl2-mixer-dev)
package_packages=(dpkg-dev file)
art_packages=(python3-numpy python3-pil fonts-ebgaramond fonts-lato lame)
fuzz_packages=(clang libfuzzer-14-dev python3 xvfb xauth)
test_packages=(libgtest-dev libx11-dev xvfb xauth xdotool x11-utils imagemagick python3-numpy python3-pil
  fonts-ebgaramond fonts-lato desktop-file-utils appstream lintian)

case "${1:-run}" in
  run) wanted=("${build_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  art) wanted=("${art_packages[@]}") ;;
  *) echo "usage: $0 run|package|test|fuzz|art" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
