#!/usr/bin/env bash
# Checks the Windows zip as a player and as Windows get it: what it holds; a GUI program that imports only
# Windows' own DLLs and the MP3 decoder's, which itself imports only Windows' own; the icon and the version
# built in; no time stamp; and a second build in another folder that gives the same zip, byte for byte.
# Usage: check_windows_zip.sh WINDOWS-BUILD-DIR SOURCE-DIR
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$source_dir/tests/e2e/lib.sh"
version=$(sed -n '1s/^duskmere (\([^)]*\)).*/\1/p' "$source_dir/data/changelog")
zip="$build/duskmere-windows-$version.zip"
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
for licence in zlib libpng libdeflate freeglut SDL2 SDL2_mixer mpg123 gcc-runtime mingw-w64-runtime; do
    compgen -G "licenses/*$licence*" >/dev/null || fail "no notice for $licence in licenses/"
done
pass "the game's licence and the libraries' notices: $(ls licenses | tr '\n' ' ')"
grep -q '"More info", then "Run anyway"' README.txt && pass "README.txt says how to run an unsigned program" ||
    fail "README.txt does not say how to run an unsigned program"

echo "# What Windows loads"
# Windows' own DLLs: the C runtime every Windows has (msvcrt), and the system's.
system='^(KERNEL32|USER32|GDI32|OPENGL32|GLU32|WINMM|msvcrt|ADVAPI32|ole32|OLEAUT32|SHELL32|SETUPAPI|VERSION|IMM32|CFGMGR32|RPCRT4|SHLWAPI|WS2_32|bcrypt)\.dll$'
imports() { "$objdump" -p "$1" | awk '/DLL Name:/ { print $3 }'; }
foreign=$(imports duskmere.exe | grep -v -i -E "$system" | grep -v -x "${decoder[0]}")
[[ -z $foreign ]] && pass "duskmere.exe imports only Windows' DLLs and ${decoder[0]}: $(imports duskmere.exe | tr '\n' ' ')" ||
    fail "duskmere.exe imports $(tr '\n' ' ' <<<"$foreign")"
foreign=$(imports "${decoder[0]}" | grep -v -i -E "$system")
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

echo "# Built again"
# The game and its zip alone, against the same libraries, in a folder of another name.
prefix=$(sed -n 's/^DUSKMERE_WINDOWS_PREFIX:PATH=//p' "$build/CMakeCache.txt")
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
