#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it as Debian would: every file the
# installed game needs, the control fields, a stripped and hardened binary, and the verdicts of
# desktop-file-validate, appstreamcli and lintian on what was built. Then builds the game again from the
# same sources in a folder of its own: the second package must equal the first byte for byte.
# Usage: check_package.sh BUILD-DIR SOURCE-DIR
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/../e2e/lib.sh"
# Runs a checker, keeping what it says apart; shows the end of it when it fails.
verdict() { # what command...
    local what=$1
    shift
    if "$@" >"$work/said.txt" 2>&1; then
        pass "$what"
    else
        fail "$what: $(tail -c 3000 "$work/said.txt")"
    fi
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    fail "cpack: $(tail -c 3000 "$work/cpack.log")"
    exit 1
fi
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "cpack made ${#debs[@]} packages: ${debs[*]}"; exit 1; }
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
arch=$(field Architecture)

echo "# Name and control fields"
[[ $(basename "$deb") == "duskmere_${version}_${arch}.deb" && $arch == $(dpkg --print-architecture) ]] &&
    pass "named $(basename "$deb")" || fail "named $(basename "$deb"), version $version, architecture $arch"
[[ $(field Package) == duskmere && $(field Section) == games ]] && pass "package duskmere in section games" ||
    fail "package $(field Package), section $(field Section)"
depends=$(field Depends)
# Only dpkg-shlibdeps writes versioned dependencies on the libraries the binary links.
for library in 'libc6 (>= ' libglut libgl1 libglu libpng16 libsdl2-mixer libxinerama1; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
pass "Depends computed from the binary: $depends"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] && pass "a maintainer with an address" ||
    fail "maintainer: $(field Maintainer)"
description=$(field Description)
[[ $(wc -l <<<"$description") -ge 3 && -n $(head -1 <<<"$description") ]] &&
    pass "a short and a long description" || fail "description: $description"

echo "# Files"
dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$work/contents.txt"
expect_file() { # mode path
    grep -qxF -e "$1 ./$2" "$work/contents.txt" && pass "$2" || fail "no $1 $2 in the package"
}
expect_file -rwxr-xr-x usr/games/duskmere
expect_file -rwxr-xr-x usr/lib/games/duskmere/duskmere
while read -r name _; do
    expect_file -rw-r--r-- "usr/share/games/duskmere/images/$name.png"
done < <(pictures)
expect_file -rw-r--r-- usr/share/games/duskmere/audio/backgroundmusic.mp3
expect_file -rw-r--r-- usr/share/applications/io.github.duskmere.Duskmere.desktop
expect_file -rw-r--r-- usr/share/metainfo/io.github.duskmere.Duskmere.metainfo.xml
for size in 48 64 128 256; do
    expect_file -rw-r--r-- "usr/share/icons/hicolor/${size}x$size/apps/duskmere.png"
done
expect_file -rw-r--r-- usr/share/man/man6/duskmere.6.gz
expect_file -rw-r--r-- usr/share/doc/duskmere/copyright
expect_file -rw-r--r-- usr/share/doc/duskmere/changelog.gz

echo "# What the files hold"
dpkg-deb -x "$deb" "$work/tree"
tree=$work/tree/usr
binary=$tree/lib/games/duskmere/duskmere
[[ $(file -b "$binary") == *", stripped"* ]] && pass "the binary is stripped" || fail "the binary: $(file -b "$binary")"
readelf -S "$binary" | grep -q '\.comment' && fail "the binary keeps its .comment section" ||
    pass "the binary has no .comment section"
# Every verdict must be yes, but where the check cannot tell: stack-clash probes appear only in functions
# with frames larger than a page, which the game has none of. Fortification is not asked for: glibc can
# fortify no call of the game's (the objects are the same with and without _FORTIFY_SOURCE), so the
# check would find only the unprotectable memcpy, memmove and memset of the C++ library.
hardening-check --nofortify "$binary" >"$work/hardening.txt" 2>&1
hardening_status=$?
judged=$(grep -v -e "^$binary:\$" -e ': yes$' -e '^ Fortify Source functions: ' \
    -e ': unknown, no -fstack-clash-protection instructions found$' "$work/hardening.txt")
yes=$(grep -c ': yes$' "$work/hardening.txt")
[[ $hardening_status -eq 0 && -z "$judged" && $yes -ge 5 ]] &&
    pass "hardening-check: $yes yes, nothing else it could judge" ||
    fail "hardening-check (status $hardening_status): $(cat "$work/hardening.txt")"
dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner | awk '$2 != "0/0"' >"$work/not-root.txt"
[[ ! -s "$work/not-root.txt" ]] && pass "every file belongs to root" ||
    fail "not root's: $(head -5 "$work/not-root.txt")"
for size in 48 64 128 256; do
    [[ $(file -b "$tree/share/icons/hicolor/${size}x$size/apps/duskmere.png") == \
        "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "the $size px icon is not $size by $size RGBA"
done
pass "each icon has the size its folder names"
[[ $(zcat "$tree/share/doc/duskmere/changelog.gz" | head -1) == "duskmere ($version) "* ]] &&
    pass "the changelog's newest entry is this version" || fail "changelog: $(zcat "$tree/share/doc/duskmere/changelog.gz" | head -1)"
grep -q "<release version=\"$version\"" "$tree/share/metainfo/io.github.duskmere.Duskmere.metainfo.xml" &&
    pass "the metainfo lists this release" || fail "the metainfo has no release $version"
zcat "$tree/share/man/man6/duskmere.6.gz" | grep -q "^\.TH DUSKMERE 6 .* \"Duskmere $version\"" &&
    pass "the manual page is this version's" || fail "the manual page's heading names another version"
# The licences of everything shipped, the fonts drawn into the title and instructions pictures included.
for named in "License: Expat" "License: OFL-1.1" "EB Garamond" "Lato"; do
    grep -qF "$named" "$tree/share/doc/duskmere/copyright" || fail "the copyright file does not name $named"
done
pass "the copyright file names the code's licence and the fonts'"

echo "# Debian's checkers"
grep -qx 'StartupWMClass=Duskmere' "$tree/share/applications/io.github.duskmere.Duskmere.desktop" &&
    pass "the menu entry names the window's class" || fail "the menu entry has no StartupWMClass=Duskmere"
verdict "desktop-file-validate" desktop-file-validate "$tree/share/applications/io.github.duskmere.Duskmere.desktop"
verdict "appstreamcli validate" appstreamcli validate --no-net "$tree/share/metainfo/io.github.duskmere.Duskmere.metainfo.xml"
# The metainfo's launchable names a desktop entry that must be in the same tree.
verdict "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$work/tree"
# It fails on errors and warnings; its remarks, down to pedantic and experimental ones, go to the log.
if lintian --fail-on error,warning --display-info --pedantic --display-experimental "$deb" >"$work/lintian.txt" 2>&1
then
    pass "lintian: no errors, no warnings"
else
    fail "lintian found errors or warnings"
fi
echo "lintian's remarks:"
grep -v 'running with root privileges' "$work/lintian.txt" | head -40

echo "# Built again"
# Only the game and its compressed documents: the package holds nothing else that is built.
if cmake -S "$source_dir" -B "$work/again" -DDUSKMERE_TESTS=OFF >"$work/again.log" 2>&1 &&
    cmake --build "$work/again" -j 2 --target duskmere compressed_docs >>"$work/again.log" 2>&1 &&
    cpack --config "$work/again/CPackConfig.cmake" -B "$work/again-out" >>"$work/again.log" 2>&1; then
    again=("$work"/again-out/*.deb)
    if cmp -s "$deb" "${again[0]}"; then
        pass "a second build gives the same package, byte for byte"
    else
        # The packages' checksums name the files that differ; otherwise it is the archive itself.
        differing=$(diff <(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./md5sums) \
            <(dpkg-deb --ctrl-tarfile "${again[0]}" | tar -xO ./md5sums) | head -c 2000)
        fail "a second build gives another package: ${differing:-the same files, packed differently}"
    fi
else
    fail "the second build: $(tail -c 3000 "$work/again.log")"
fi

finish
