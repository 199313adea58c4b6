#!/bin/sh
# Puts the game's pictures in a folder for the page's data file: each as lossless WebP under its own name,
# the same pixels in fewer bytes, which the browser decodes as it would the PNG; a picture that cwebp cannot
# read goes in as it is, and fails in the page as it would have.
# Usage: pack_pictures.sh PICTURES-DIR OUT-DIR
set -eu
mkdir -p "$2"
for picture in "$1"/*.png; do
    name=$(basename "$picture")
    # -exact keeps the colour under fully transparent pixels, which the textures' filtering blends in.
    cwebp -quiet -lossless -exact -mt "$picture" -o "$2/$name" 2>/dev/null || cp "$picture" "$2/$name"
done
