#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it as Debian would: every file the
# installed game needs, the control fields, a stripped binary, and the verdicts of desktop-file-validate,
# appstreamcli and lintian on what was built.
# Usage: check_package.sh BUILD-DIR
set -u
build=$(realpath "$1")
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
for library in 'libc6 (>= ' libglut libgl1 libglu libpng16 libsdl2-mixer; do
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
[[ $(file -b "$tree/lib/games/duskmere/duskmere") == *", stripped"* ]] && pass "the binary is stripped" ||
    fail "the binary: $(file -b "$tree/lib/games/duskmere/duskmere")"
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

finish
