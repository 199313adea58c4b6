#!/usr/bin/env bash
# Checks the Windows zip as a player and as Windows get it: what it holds; a GUI program that imports only
# Windows' own DLLs and the MP3 decoder's, which itself imports only Windows' own; the icon, the version and
# the manifest built in (aware of the system's scaling, run as the player, made for Windows 10 and 11); no
# time stamp; and a second build in another folder that gives the same zip, byte for byte.
# Usage: check_windows_zip.sh WINDOWS-BUILD-DIR SOURCE-DIR
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/e2e/lib.sh"
version=$(changelog_version)
zip="$build/duskmere-windows-$version.zip"
prefix=$(sed -n 's/^DUSKMERE_WINDOWS_PREFIX:PATH=//p' "$build/CMakeCache.txt")
objdump=x86_64-w64-mingw32-objdump

echo "# What the zip holds"
unzip -q "$zip" -d "$work/unpacked" || { fail "cannot unpack $zip"; finish; exit; }
cd "$work/unpacked" || exit 1
decoder=(libmpg123*.dll)
expected=(duskmere.exe "${decoder[0]}" README.txt LICENSE.txt audio/backgroundmusic.mp3)
for picture in $(pictures | cut -d' ' -f1); do expected+=("images/$picture.png"); done
for name in "${expected[@]}"; do
    [[ -s $name ]] || fail "the zip lacks $name"
done
cmp -s images/titlescreen.png "$source_dir/images/titlescreen.png" && pass "the game's own pictures and music" ||
    fail "images/titlescreen.png is not the game's"
# The notices: every library's from the prefix, and those of the compilers' runtime that cmake/Windows.cmake
# adds (NAME=PATH), each the same bytes, and nothing else.
notices=$(cd "$prefix/licenses" && for name in *.txt; do echo "$name=$prefix/licenses/$name"; done
    grep -o '[a-z0-9-]*=/usr/share/doc/[^ )]*' "$source_dir/cmake/Windows.cmake" | sed 's/=/.txt=/')
differing=$(while IFS== read -r name path; do cmp -s "licenses/$name" "$path" || echo "$name"; done <<<"$notices")
shipped=$(ls licenses | sort) wanted=$(cut -d= -f1 <<<"$notices" | sort)
[[ -z $differing && $shipped == "$wanted" ]] &&
    pass "the game's licence and the libraries' and the runtime's notices: $(tr '\n' ' ' <<<"$shipped")" ||
    fail "licenses/ holds $(tr '\n' ' ' <<<"$shipped"), expected $(tr '\n' ' ' <<<"$wanted"); differing: $differing"
grep -q '"More info", then "Run anyway"' README.txt && pass "README.txt says how to run an unsigned program" ||
    fail "README.txt does not say how to run an unsigned program"

echo "# What Windows loads"
# Windows' own DLLs, as the libraries' build checks the decoder's DLL against them too.
system=$(grep -v '^#' "$source_dir/tools/windows/system-dlls.txt")
imports() { "$objdump" -p "$1" | awk '/DLL Name:/ { print $3 }'; }
foreign=$(imports duskmere.exe | grep -vixF "$system" | grep -v -x "${decoder[0]}")
[[ -z $foreign ]] && pass "duskmere.exe imports only Windows' DLLs and ${decoder[0]}: $(imports duskmere.exe | tr '\n' ' ')" ||
    fail "duskmere.exe imports $(tr '\n' ' ' <<<"$foreign")"
foreign=$(imports "${decoder[0]}" | grep -vixF "$system")
[[ -z $foreign ]] && pass "${decoder[0]} imports only Windows' DLLs" || fail "${decoder[0]} imports $foreign"
headers=$("$objdump" -p duskmere.exe)
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" && pass "a GUI program: no console window" ||
    fail "not a GUI program: $(grep '^Subsystem' <<<"$headers")"
grep -q '^Time/Date.*1970' <<<"$headers" && pass "no link time stamp" ||
    fail "a link time stamp: $(grep '^Time/Date' <<<"$headers")"

echo "# The icon and the version"
# Each icon's picture lies in the program's resources byte for byte; the version is UTF-16 text there.
/usr/bin/python3 "$source_dir/tests/packaging/windows_resources.py" duskmere.exe "$source_dir" "$version" &&
    pass "the icons, 16 to 256 pixels, and version $version" || fail "the resources"

echo "# The manifest"
# Windows reads the program's own manifest (resource type 24, number 1) before it starts the program.
manifest="$work/manifest.xml"
if wrestool -x --raw --type=24 --name=1 duskmere.exe >"$manifest" 2>"$work/wrestool.log" && [[ -s $manifest ]] &&
    /usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$manifest"; then
    for wanted in '<dpiAware [^>]*>true</dpiAware>' 'requestedExecutionLevel level="asInvoker"' \
        'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
        grep -q -- "$wanted" "$manifest" && pass "the manifest has $wanted" || fail "the manifest lacks $wanted"
    done
else
    fail "no well-formed manifest in duskmere.exe: $(head -c 1000 "$work/wrestool.log")"
fi

echo "# Built again"
# The game and its zip alone, against the same libraries, in a folder of another name.
if timeout 600 cmake -S "$source_dir" -B "$work/again" -DCMAKE_TOOLCHAIN_FILE="$source_dir/tools/windows/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DDUSKMERE_WINDOWS_PREFIX="$prefix" >"$work/again.log" 2>&1 &&
    timeout 900 cmake --build "$work/again" -j 2 --target windows_zip >>"$work/again.log" 2>&1; then
    if cmp -s "$zip" "$work/again/${zip##*/}"; then
        pass "a second build gives the same zip, byte for byte"
    else
        fail "a second build gives another zip: $(diff <(unzip -lv "$zip" | awk '{print $7, $8}') \
            <(unzip -lv "$work/again/${zip##*/}" | awk '{print $7, $8}') | head -c 2000)"
    fi
else
    fail "the second build: $(tail -c 3000 "$work/again.log")"
fi
finish
