#!/usr/bin/env bash
# Cross-builds, once, the Windows libraries Duskmere links with from Debian's source packages, into a cached prefix.
#
# Usage: tools/windows/build-libraries.sh PREFIX_PARENT        (for example ~/.cache/duskmere-windows)
#
# Prints the prefix as the last line of stdout (progress goes to stderr) and points PREFIX_PARENT/current at it:
#   prefix=$(tools/windows/build-libraries.sh ~/.cache/duskmere-windows | tail -1)
# The prefix is PREFIX_PARENT/v<hash of the source packages' versions>-r<hash of the recipe: this script and
# toolchain-mingw64.cmake, their comments left out>, the versions being those Debian's archive offers (its
# source index is refreshed at most once a day). A complete prefix (its .complete stamp is written last) is
# reused without fetching or building anything; a new point release or a changed recipe gives a new key, so
# stale libraries are never reused; old prefixes stay until removed by hand. The prefix holds:
#   include/, lib/        static zlib, libdeflate, libpng, freeglut, SDL2, SDL2main, SDL2_mixer, and libmpg123's
#                         import library (libmpg123.dll.a: with -static, link it as -l:libmpg123.dll.a)
#   bin/libmpg123-0.dll   the MP3 decoder, LGPL-2.1, shipped beside the program; it imports only Windows' DLLs
#                         (system-dlls.txt)
#   licenses/<name>.txt   each library's licence, to ship with the program
#   libraries.txt         the library files in lib/ the game links with, in the order it links them
#   versions.txt          the source packages and versions used
#
# Sources come only from Debian's archive, through `apt-get source` with a source list private to
# PREFIX_PARENT/apt (the machine's apt configuration is never touched); apt checks them against the signed index.
# Needs: tools/install-deps.sh windows.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PREFIX_PARENT" >&2
    exit 2
fi
mkdir -p "$1"
parent=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$here/toolchain-mingw64.cmake
jobs=$(nproc)
host=x86_64-w64-mingw32

# The libraries, one a row, in the order they are built (each after those it links with), which reversed is
# the order the game links them in: the name its licence ships under (licenses/NAME.txt), its Debian source
# package, the function below that builds and installs it, the file in lib/ the game links, and its licence
# in the source.
libraries=(
    # name     package        build             links                 licence
    "zlib       zlib           build_zlib        libz.a                LICENSE"
    "libdeflate libdeflate     build_libdeflate  libdeflate.a          COPYING"
    "libpng     libpng1.6      build_libpng      libpng16.a            LICENSE"
    "freeglut   freeglut       build_freeglut    libfreeglut_static.a  COPYING"
    "mpg123     mpg123         build_mpg123      libmpg123.dll.a       COPYING"
    "SDL2       libsdl2        build_sdl2        libSDL2.a             LICENSE.txt"
    "SDL2_mixer libsdl2-mixer  build_sdl2_mixer  libSDL2_mixer.a       LICENSE.txt"
)
packages=()
for row in "${libraries[@]}"; do
    read -r _ package _ <<<"$row"
    packages+=("$package")
done

say() { echo "build-libraries: $*" >&2; }

# One build at a time per cache, so that two builds of the game started together share one library build.
exec 9>"$parent/.lock"
flock -w 3600 9

# --- The private source list: the machine's Debian repository, as deb-src ---
# Its first stanza's URIs, keyring and components, with its first suite alone (the release: bookworm); the
# security and update suites are left out, since the registry here does not serve their newest files. Point
# releases carry their fixes into the release suite.
apt_dir=$parent/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
machine_sources=/etc/apt/sources.list.d/debian.sources
[[ -r $machine_sources ]] || { say "$machine_sources is missing: cannot derive the source list"; exit 1; }
awk 'BEGIN { RS = "" } NR == 1 { print; exit }' "$machine_sources" \
    | sed -e 's/^Types:.*/Types: deb-src/' -e 's/^Suites: *\([^ ]*\).*/Suites: \1/' \
    >"$apt_dir/sources/duskmere-src.sources"
# No package caches under /var/cache/apt, no lists but ours; indices stay compressed.
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
    -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o Acquire::GzipIndexes=true -o APT::Get::List-Cleanup=true)

# The index is refreshed once a day: point releases come every few months, and a warm build stays instant.
if [[ -z $(find "$apt_dir/refreshed" -mmin -1440 2>/dev/null) ]]; then
    say "refreshing the source index in $apt_dir"
    if timeout 300 apt-get "${apt_options[@]}" -q update >"$apt_dir/update.log" 2>&1; then
        touch "$apt_dir/refreshed"
    else
        # Offline: the index from the last run still names the versions a cached prefix was built from.
        compgen -G "$apt_dir/lists/*Sources*" >/dev/null || { cat "$apt_dir/update.log" >&2; exit 1; }
        say "could not refresh the source index; using the one from the last run"
    fi
fi

# The .dsc names carry the versions: zlib_1.2.13.dfsg-1.dsc.
mapfile -t dscs < <(timeout 120 apt-get "${apt_options[@]}" -q source --print-uris "${packages[@]}" \
    | sed -n "s/^'[^']*' \([^ ]*\.dsc\) .*/\1/p" | sort)
if [[ ${#dscs[@]} -ne ${#packages[@]} ]]; then
    say "expected ${#packages[@]} source packages, the index names: ${dscs[*]}"
    exit 1
fi
versions=$(printf '%s\n' "${dscs[@]%.dsc}" | sed 's/_/ /')
# The recipe is what builds: the table, the steps and the toolchain file, without their comments.
recipe=$(grep -hvE '^[[:space:]]*(#|$)' "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-12)
key=v$(printf '%s\n' "$versions" | sha256sum | cut -c1-12)-r$recipe
prefix=$parent/$key

finish() {
    ln -sfn "$key" "$parent/current"
    echo "$prefix"
}
if [[ -f $prefix/.complete ]]; then
    say "reusing $prefix"
    finish
    exit 0
fi

# --- Fetch and unpack ---
rm -rf "$prefix"
work=$(mktemp -d "$parent/work.XXXXXX")
cleanup() {
    rm -rf "$work"
    # A prefix without its stamp is half built: never leave one behind.
    [[ -f $prefix/.complete ]] || rm -rf "$prefix"
}
trap cleanup EXIT
mkdir -p "$work/src" "$work/build" "$work/logs" "$prefix/bin" "$prefix/include" "$prefix/lib" "$prefix/licenses"
started=$SECONDS

# Runs a long step with a timeout, its output in a log that is shown only when the step fails.
step() {
    local name=$1 limit=$2
    shift 2
    if ! timeout "$limit" "$@" >>"$work/logs/$name.log" 2>&1; then
        tail -n 60 "$work/logs/$name.log" >&2
        say "$name failed (log above)"
        exit 1
    fi
}

# Lists the files a .dsc names.
dsc_files() { awk '/^Checksums-Sha256:/ { listed = 1; next } /^[^ ]/ { listed = 0 } listed { print $3 }' "$1"; }

say "fetching ${packages[*]}"
# apt checks every file it fetches against the signed index; whether all came is checked per package below.
(cd "$work/src" && timeout 900 apt-get "${apt_options[@]}" -q source --download-only "${packages[@]}" \
    >"$work/logs/fetch.log" 2>&1) || true
declare -A source_dir
for package in "${packages[@]}"; do
    dsc=$(compgen -G "$work/src/${package}_*.dsc") || { cat "$work/logs/fetch.log" >&2; exit 1; }
    missing=()
    while read -r file; do
        [[ -f $work/src/$file ]] || missing+=("$file")
    done < <(dsc_files "$dsc")
    for file in "${missing[@]}"; do
        [[ $file == *.asc ]] || { cat "$work/logs/fetch.log" >&2; say "$file did not come"; exit 1; }
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        # The registry serves no upstream signature (.asc) for some tarballs. dpkg-source cannot unpack a
        # source with a missing file, so it unpacks a copy of the .dsc without the signature's lines (and
        # without the .dsc's own signature, which no longer matches); it still checks every other file's
        # checksums, and apt checked the .dsc and the tarballs against the signed index.
        say "no ${missing[*]} in the archive here: unpacking $package without the upstream signature"
        unlisted=()
        for file in "${missing[@]}"; do unlisted+=(-e " $file"); done
        sed -e '/^-----BEGIN PGP SIGNED MESSAGE-----$/,/^$/d' -e '/^-----BEGIN PGP SIGNATURE-----$/,$d' "$dsc" \
            | grep -vF "${unlisted[@]}" >"$work/src/$package-unpack.dsc"
        dsc=$work/src/$package-unpack.dsc
    fi
    source_dir[$package]=$work/src/$package
    step unpack 300 dpkg-source -x "$dsc" "${source_dir[$package]}"
done

# Build paths stay out of the objects (__FILE__, debug info), so that the game links the same bytes from
# whichever work folder built them; no link timestamp in the DLL, for the same reason.
common_flags="-O2 -ffile-prefix-map=$work=."
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export DUSKMERE_WINDOWS_PREFIX=$prefix

# Configures, builds and installs one CMake project: NAME SOURCE_DIR CMAKE_OPTIONS...
cmake_library() {
    local name=$1 source=$2
    shift 2
    say "building $name ($((SECONDS - started)) s so far)"
    # SDL2's configuration alone takes minutes on a busy machine.
    step "$name" 900 cmake -S "$source" -B "$work/build/$name" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DDUSKMERE_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS_RELEASE="$common_flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$common_flags -DNDEBUG" "$@"
}

# Each library's build, named in the table: SOURCE-DIR is its unpacked source.

# zlib: only its static library; Debian's source has no win32 makefile.
build_zlib() {
    cmake_library zlib "$1"
    step zlib 600 cmake --build "$work/build/zlib" --target zlibstatic -j "$jobs"
    cp "$work/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$work/build/zlib/zconf.h" "$1/zlib.h" "$prefix/include/"
}

# libdeflate 1.14 builds with its own Makefile.
build_libdeflate() {
    say "building libdeflate ($((SECONDS - started)) s so far)"
    step libdeflate 600 make -C "$1" -j "$jobs" CC="$host-gcc-posix" AR="$host-ar" CFLAGS="$common_flags" \
        libdeflatestatic.lib
    cp "$1/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
    cp "$1/libdeflate.h" "$prefix/include/"
}

build_libpng() {
    cmake_library libpng "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
    step libpng 600 cmake --build "$work/build/libpng" --target install -j "$jobs"
}

build_freeglut() {
    cmake_library freeglut "$1" -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF
    step freeglut 600 cmake --build "$work/build/freeglut" --target install -j "$jobs"
}

# mpg123 is a DLL of its own (LGPL-2.1), with libgcc linked in so that it needs only Windows' DLLs, stripped
# while linking (strip afterwards would stamp the time into it), and named
# libmpg123-0.dll after its ABI version, as mpg123's own Windows builds are. It is built with large-file
# support (its CMake port does not build without it for mingw), so it exports mpg123_seek_64 and the like.
build_mpg123() {
    echo 'set(CMAKE_SHARED_LIBRARY_SUFFIX "-0.dll")' >"$work/dll-abi-suffix.cmake"
    cmake_library mpg123 "$1/ports/cmake" -DBUILD_SHARED_LIBS=ON -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF \
        -DCMAKE_PROJECT_INCLUDE="$work/dll-abi-suffix.cmake" \
        -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s -Wl,--no-insert-timestamp"
    step mpg123 600 cmake --build "$work/build/mpg123" --target install -j "$jobs"
}

# SDL2, static; the game uses its audio only, but the video subsystem stays: without it the link fails.
build_sdl2() {
    cmake_library sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_JOYSTICK=OFF \
        -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_RENDER=OFF
    step sdl2 1800 cmake --build "$work/build/sdl2" --target install -j "$jobs"
}

# SDL2_mixer, static, MP3 through libmpg123 linked against its import library (not loaded by name at run time):
# its built-in decoder leaves a gap at each loop point. WAV stays; the other formats would need more libraries.
# A 64-bit off_t makes mpg123.h name the _64 functions the DLL exports, with the offsets they take.
build_sdl2_mixer() {
    cmake_library sdl2-mixer "$1" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DCMAKE_C_FLAGS=-D_FILE_OFFSET_BITS=64 \
        -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=OFF -DSDL2MIXER_MP3_MPG123=ON -DSDL2MIXER_MP3_MPG123_SHARED=OFF
    step sdl2-mixer 600 cmake --build "$work/build/sdl2-mixer" --target install -j "$jobs"
}

# --- Build, in the table's order, each with its licence; then the link order, the versions, checks, stamp ---
links=()
for row in "${libraries[@]}"; do
    read -r name package build library licence <<<"$row"
    "$build" "${source_dir[$package]}"
    [[ -f $prefix/lib/$library ]] || { say "$build installed no lib/$library"; exit 1; }
    cp "${source_dir[$package]}/$licence" "$prefix/licenses/$name.txt"
    links=("$library" "${links[@]}")
done
printf '%s\n' "${links[@]}" >"$prefix/libraries.txt"
printf '%s\n' "$versions" >"$prefix/versions.txt"

dll=$prefix/bin/libmpg123-0.dll
foreign=$("$host-objdump" -p "$dll" | sed -n 's/^\s*DLL Name: //p' |
    grep -vixF -f <(grep -v '^#' "$here/system-dlls.txt") || true)
if [[ -n $foreign ]]; then
    say "$dll imports DLLs that Windows lacks: $foreign"
    exit 1
fi

touch "$prefix/.complete"
say "built $prefix in $((SECONDS - started)) s"
finish
