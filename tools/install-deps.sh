#!/usr/bin/env bash
# Installs the Debian packages that building, running, packaging or testing Duskmere needs, and only those missing.
# Usage: tools/install-deps.sh run|package|test|fuzz|art|web|windows   (art: what the picture and music generators
# need; web: the browser build and its tests, including puppeteer-core and selenium-webdriver from npm, as
# package-lock.json pins them; windows: the cross-build of the Windows zip from Debian's source packages, and Wine
# to test it)
set -euo pipefail

build_packages=(cmake g++ make freeglut3-dev libgl-dev libglu1-mesa-dev libpng-dev libdeflate-dev
  libsdl2-mixer-dev libx11-dev libxinerama-dev)
package_packages=(dpkg-dev file)
art_packages=(python3-numpy python3-pil fonts-ebgaramond fonts-lato lame ffmpeg)
fuzz_packages=(clang libfuzzer-14-dev python3 xvfb xauth)
web_packages=(emscripten chromium firefox-esr webkit2gtk-driver nodejs webp dpkg-dev)
windows_packages=(mingw-w64 wine wine64 cmake make dpkg-dev python3 unzip lame xvfb xauth openbox wmctrl x11-utils
  xdotool icoutils)
test_packages=(libgtest-dev xvfb xauth xdotool x11-utils imagemagick python3-numpy python3-pil
  fonts-ebgaramond fonts-lato desktop-file-utils appstream lintian openbox wmctrl devscripts ffmpeg
  xserver-xephyr x11-xserver-utils fluxbox)

case "${1:-run}" in
  run) wanted=("${build_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}"
    "${windows_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  art) wanted=("${art_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: $0 run|package|test|fuzz|art|web|windows" >&2; exit 2 ;;
esac

# The browser tests' node modules, exactly as the lockfile has them; again only when it changed.
install_node_modules() {
    case "${1:-run}" in test|web) ;; *) return 0 ;; esac
    local root
    root=$(cd "$(dirname "$0")/.." && pwd)
    # The lockfile npm ci last installed from is kept beside the modules.
    cmp -s "$root/package-lock.json" "$root/node_modules/.installed-lock.json" && return 0
    (cd "$root" && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.installed-lock.json)
}

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# Debian's nodejs comes without npm; a nodejs of another origin brings its own, and conflicts with Debian's.
if [[ " ${wanted[*]} " == *" nodejs "* ]] && ! command -v npm >/dev/null; then missing+=(npm); fi
if [[ ${#missing[@]} -eq 0 ]]; then
    install_node_modules "${1:-run}"
    exit 0
fi

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_node_modules "${1:-run}"
