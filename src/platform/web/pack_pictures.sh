#!/bin/sh
# Puts the game's pictures in a folder for the page's data files, each as WebP under its own name, which the
# browser decodes as it would the PNG: a picture with alpha keeps its exact pixels, an opaque one takes the
# smaller of a lossy encoding that looks the same and a lossless one. A picture that cwebp cannot read goes
# in as it is, and fails in the page as it would have.
# Usage: pack_pictures.sh PICTURES-DIR OUT-DIR
set -eu
mkdir -p "$2"
# One setting for every opaque scene, measured on the game's twelve 1024 by 768 scenes against their PNGs by
# the SSIM of their luma (docs/benchmarks.md): at quality 95 the worst, the first stage's fine leaves, keeps
# 0.9906, above the 0.99 that tests/web/check_packed_pictures.py asks, and each scene is 2.6 to 17 times
# smaller than lossless; at 94 the worst falls to 0.98999. -af lets cwebp choose the deblocking filter's
# strength by SSIM (on the first stage's source picture, 0.988 became 0.991 at the same size); -sns 0 spreads
# the bits for fidelity rather than for the eye's masking (10 % fewer bytes over the twelve, the worst SSIM
# unchanged); -sharp_yuv keeps colour edges sharp where the halved chroma would blur them, for about 7 % more.
lossy="-q 95 -m 6 -af -sns 0 -sharp_yuv"
for picture in "$1"/*.png; do
    name=$(basename "$picture")
    out="$2/$name"
    # The PNG's colour type, the 26th byte: 4 and 6 carry alpha. -exact keeps the colour under fully
    # transparent pixels, which the textures' filtering blends in, and the flat and patterned pictures of the
    # tests keep their exact pixels too, since for them lossless is far the smaller.
    colour_type=$(od -An -tu1 -j25 -N1 "$picture" | tr -d ' ')
    # shellcheck disable=SC2086
    if cwebp -quiet -lossless -exact -mt "$picture" -o "$out" 2>/dev/null; then
        if [ "$colour_type" != 4 ] && [ "$colour_type" != 6 ] &&
            cwebp -quiet $lossy -mt "$picture" -o "$out.lossy" 2>/dev/null &&
            [ "$(wc -c <"$out.lossy")" -lt "$(wc -c <"$out")" ]; then
            mv "$out.lossy" "$out"
        fi
        rm -f "$out.lossy"
    else
        cp "$picture" "$out"
    fi
done
