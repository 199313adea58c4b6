#!/usr/bin/env bash
# The browser build's page beyond the mouse, in headless Chromium, on flat-colour pictures and the real music:
# played by touch alone on an emulated phone (touch_play_through.mjs), the music's seam as the browser
# decodes it, its sound, keys, loading and a lost drawing (sound_and_loading.mjs), and the page installed,
# updated to later builds and inside a portal's frame (installed.mjs).
# Usage: page.sh WEB-BUILD-DIR
set -u
web=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/site.sh"
cd "$work"

echo "# The page, with flat pictures packed in its data files"
flat_site

for script in touch_play_through sound_and_loading; do
    browser_script "$script" site "$work"
done
echo "# Two later builds"
new_sites
browser_script installed site new-title-site new-page-site "$work"
finish
