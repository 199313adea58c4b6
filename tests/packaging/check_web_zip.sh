#!/usr/bin/env bash
# Checks the browser build's zip as a static host gets it: the page's six files in the order the page loads
# them, then its service worker, the manifest and the icons a browser installs it by, each the build's own,
# every entry dated the newest changelog entry's date, and a second build in another folder that gives the
# same zip, byte for byte.
# Usage: check_web_zip.sh WEB-BUILD-DIR SOURCE-DIR
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/e2e/lib.sh"
version=$(changelog_version)
zip="$build/duskmere-web-$version.zip"
files=(index.html duskmere.js duskmere.wasm duskmere.data duskmere-later.data duskmere-music.mp3 sw.js
       manifest.webmanifest duskmere-web-192.png duskmere-web-512.png duskmere-web-maskable-512.png
       duskmere-web-touch-180.png)

echo "# What the zip holds"
listed=$(unzip -Z1 "$zip" 2>&1 | head -c 2000)
[[ $listed == "$(printf '%s\n' "${files[@]}")" ]] &&
    pass "the page's files, in order: $(tr '\n' ' ' <<<"$listed")" || fail "the zip holds: $listed"
for name in "${files[@]}"; do
    unzip -p "$zip" "$name" 2>/dev/null | cmp -s - "$build/$name" || fail "$name in the zip is not the build's"
done
# The worker keeps the page's six files by the hashes of the build's own.
worker=$(unzip -p "$zip" sw.js 2>/dev/null | head -c 100000)
stale=""
for name in "${files[@]:0:6}"; do
    grep -q "\"$name\": \"$(sha256sum "$build/$name" | cut -d' ' -f1)\"" <<<"$worker" || stale+=" $name"
done
[[ -z $stale ]] && pass "sw.js holds the SHA-256 of each of the six" || fail "sw.js holds another hash for:$stale"
# Each entry's date, as unzip lists it (yyyymmdd.hhmmss), against the changelog's, read in UTC as the zip has it.
date=$(TZ=UTC date -d "@$(dpkg-parsechangelog -l "$source_dir/data/changelog" -S Timestamp)" +%Y%m%d.%H%M)
dates=$(unzip -Z -T "$zip" | awk '$1 ~ /^-/ { print substr($7, 1, 13) }' | sort -u)
[[ $dates == "$date" ]] && pass "every entry is dated the changelog's newest entry, $date" ||
    fail "the entries are dated $(tr '\n' ' ' <<<"$dates"), not $date"

echo "# Built again"
# The page and its zip alone, in a folder of another name, some time later.
export NODE_PATH=/usr/share/nodejs
if timeout 600 emcmake cmake -S "$source_dir" -B "$work/again" -DCMAKE_BUILD_TYPE=Release >"$work/again.log" 2>&1 &&
    timeout 900 cmake --build "$work/again" -j 2 --target web >>"$work/again.log" 2>&1; then
    if cmp -s "$zip" "$work/again/${zip##*/}"; then
        pass "a second build gives the same zip, byte for byte"
    else
        fail "a second build gives another zip: $(diff <(unzip -Z -T "$zip") <(unzip -Z -T "$work/again/${zip##*/}") |
            head -c 2000)"
    fi
else
    fail "the second build: $(tail -c 3000 "$work/again.log")"
fi
finish
