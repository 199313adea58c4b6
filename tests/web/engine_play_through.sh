#!/usr/bin/env bash
# The browser build played through with a mouse in another engine than Chromium (play_through.mjs's whole
# game), on flat-colour pictures and the real music: Firefox ESR or WebKitGTK, each on the display, which
# make test's Xvfb gives (Firefox headless has no WebGL here, and WebKit's driver refuses --headless).
# Usage: engine_play_through.sh WEB-BUILD-DIR firefox|webkit   (DUSKMERE_KEEP_FRAMES=DIR keeps its screenshots)
set -u
web=$(realpath "$1")
engine=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/site.sh"
cd "$work"

[[ -n "${DISPLAY:-}" ]] || fail "$engine needs a display: run this under Xvfb, as make test does"

echo "# The page, with flat pictures packed in its data files"
flat_site

echo "# The game in $engine"
browser_script play_through "$engine" site "$work"
[[ -n "${DUSKMERE_KEEP_FRAMES:-}" ]] && cp "$work"/web-*.png "$DUSKMERE_KEEP_FRAMES/" 2>/dev/null
finish
