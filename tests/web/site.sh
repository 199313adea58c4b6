# Sourced by the browser tests' scripts after e2e/lib.sh, in its temporary folder: the game's page with
# flat-colour pictures (titlescreen, instructions and bg1-full marked by patterned_pictures.py) and the real
# music, packed as make web packs them. Needs web, the browser build's folder.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
packager="$(em-config EMSCRIPTEN_ROOT)/tools/file_packager"

# A folder holding the page, with a data file of these preloads (as file_packager takes them: FROM@/TO).
site() { # DIR PRELOAD...
    mkdir "$1"
    cp "$web/index.html" "$web/duskmere.js" "$web/duskmere.wasm" "$1/"
    local dir=$1
    shift
    (cd "$dir" && NODE_PATH=/usr/share/nodejs "$packager" duskmere.data --preload "$@" --use-preload-plugins \
        --js-output=duskmere-data.js >/dev/null 2>"$work/packager.txt") && pass "$dir's data file is packed" ||
        fail "packing $dir: $(head -c 500 "$work/packager.txt")"
}
# The pictures go in as make web packs them: lossless WebP, or as they are where cwebp cannot read them.
pack() { # PICTURES-DIR OUT-DIR
    "$here/../../src/platform/web/pack_pictures.sh" "$1" "$2" && pass "$1 packed for the page" ||
        fail "packing $1 for the page"
}

# images/, audio/ and the site folder "site" with both in its data file.
flat_site() {
    flat_pictures .
    /usr/bin/python3 "$here/patterned_pictures.py" images
    mkdir audio
    ln -s "$(realpath "$here/../../audio/backgroundmusic.mp3")" audio/backgroundmusic.mp3
    pack images packed-images
    site site "$work/packed-images@/images" "$work/audio@/audio"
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
