"""Gives the title, instructions and first full stage of a flat test set three marks each: a grey ramp near the
top right, a white square near the bottom left and a one-pixel checkerboard beside it, away from the points the
play-throughs look at, so that a frame set beside another shows any flip, shift, stretch or colour change.
The checkerboard turns grey under any blur and inverts under a one-pixel shift, so it also shows whether two
ways of sampling a picture drawn texel for pixel agree. It marks the flat pictures already in DIR, keeping
their colours. Usage: patterned_pictures.py DIR"""
import sys

from PIL import Image, ImageDraw

folder = sys.argv[1]
for name in ("titlescreen", "instructions", "bg1-full"):
    picture = Image.open(f"{folder}/{name}.png").convert("RGB")
    draw = ImageDraw.Draw(picture)
    for x in range(200):
        grey = x * 255 // 199
        draw.line([(800 + x, 20), (800 + x, 119)], fill=(grey, grey, grey))
    draw.rectangle([20, 650, 119, 749], fill=(255, 255, 255))
    for y in range(650, 714):
        for x in range(400 + y % 2, 464, 2):
            picture.putpixel((x, y), (0, 0, 0))
    picture.save(f"{folder}/{name}.png")
