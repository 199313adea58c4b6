# Sourced by the browser tests' scripts after e2e/lib.sh, in its temporary folder: the game's page with
# flat-colour pictures (titlescreen, instructions and bg1-full marked by patterned_pictures.py) and the real
# music, packed as make web packs them. Needs web, the browser build's folder.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
platform=$here/../../src/platform/web

# A folder holding the page, with data files of these pictures (pack_pictures.sh's folder) and, when given,
# this music; the manifest and icons, as make web has them; and the service worker, stamped with the
# hashes of the page's files there, as make web stamps it.
site() { # DIR PACKED-PICTURES-DIR [MUSIC]
    mkdir "$1"
    cp "$web/index.html" "$web/duskmere.js" "$web/duskmere.wasm" "$web/manifest.webmanifest" "$web"/duskmere-web-*.png \
        "$1/"
    [[ -z "${3:-}" ]] || cp "$3" "$1/duskmere-music.mp3"
    /usr/bin/python3 "$platform/pack_data.py" "$2" "$1/duskmere.data" "$1/duskmere-later.data" \
        2>"$work/packer.txt" && pass "$1's data files are packed" ||
        fail "packing $1: $(head -c 500 "$work/packer.txt")"
    stamp "$1"
}
# Stamps DIR's service worker with the hashes of the page's files there, after a change to any of them.
stamp() { # DIR
    local name kept=()
    for name in index.html duskmere.js duskmere.wasm duskmere.data duskmere-later.data duskmere-music.mp3; do
        [[ -f "$1/$name" ]] && kept+=("$name")
    done
    /usr/bin/python3 "$platform/stamp_worker.py" "$platform/sw.js" "$1/sw.js" "${kept[@]}" 2>"$work/stamp.txt" ||
        fail "stamping $1's worker: $(head -c 500 "$work/stamp.txt")"
}
# The pictures go in as make web packs them.
pack() { # PICTURES-DIR OUT-DIR
    "$platform/pack_pictures.sh" "$1" "$2" && pass "$1 packed for the page" || fail "packing $1 for the page"
}

# images/ and the site folder "site" with them and the music.
flat_site() {
    flat_pictures .
    /usr/bin/python3 "$here/patterned_pictures.py" images
    pack images packed-images
    site site packed-images "$here/../../audio/backgroundmusic.mp3"
}

# Two later builds of the flat site, published over it by the tests of updates: "new-title-site", whose title
# picture has its colours inverted (only the first data file changes), and "new-page-site", that one with
# another page.
new_sites() {
    cp -r images new-title-images
    convert images/titlescreen.png -negate new-title-images/titlescreen.png
    pack new-title-images packed-new-title-images
    site new-title-site packed-new-title-images "$here/../../audio/backgroundmusic.mp3"
    cp -r new-title-site new-page-site
    echo "<!-- The same game, with another page. -->" >>new-page-site/index.html
    stamp new-page-site
}

# Runs one of the browser scripts here with these arguments, shows its lines, and adds its tally to ours.
browser_script() { # NAME ARG...
    local name=$1
    shift
    node "$here/$name.mjs" "$@" | tee "$work/$name.txt"
    passes=$((passes + $(grep -c '^ok: ' "$work/$name.txt")))
    failures=$((failures + $(grep -c '^FAIL: ' "$work/$name.txt")))
    grep -q '^[0-9]* passed, [0-9]* failed$' "$work/$name.txt" || fail "$name.mjs stopped before its tally"
}
