#!/usr/bin/python3
"""Draws the program's logo: res/assets/icon.ico (16 to 256 pixels) and the
panel images res/assets/logo-64.png and logo-128.png.

The images are committed; run this again only to redraw them:
    /usr/bin/python3 tools/make_assets.py
"""
from pathlib import Path

from PIL import Image, ImageDraw

ASSETS = Path(__file__).resolve().parent.parent / "res" / "assets"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
PANEL_SIZES = [64, 128]

TILE_TOP = (33, 99, 186)  # deep blue
TILE_BOTTOM = (18, 60, 128)
BRIDGE = (255, 196, 61)  # warm amber
LETTER = (255, 255, 255)

# Everything is drawn at this scale and reduced, for smooth edges.
CANVAS = 1024


def gradient_tile(size: int) -> Image.Image:
    """A vertical gradient cut to a rounded square."""
    tile = Image.new("RGBA", (size, size))
    draw = ImageDraw.Draw(tile)
    for y in range(size):
        t = y / (size - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))
        draw.line([(0, y), (size, y)], fill=colour + (255,))
    mask = Image.new("L", (size, size), 0)
    margin = size // 32
    ImageDraw.Draw(mask).rounded_rectangle(
        [margin, margin, size - margin, size - margin], radius=size // 5, fill=255
    )
    tile.putalpha(mask)
    return tile


def draw_letter_h(draw: ImageDraw.ImageDraw, s: int) -> None:
    """A bold "H" whose bar is the deck of the bridge below it."""
    stem = s * 0.12
    left, right = s * 0.27, s * 0.73 - stem
    top, bottom = s * 0.20, s * 0.62
    for x in (left, right):
        draw.rounded_rectangle([x, top, x + stem, bottom], radius=stem * 0.25, fill=LETTER)
    draw.rectangle([left, s * 0.37, right + stem, s * 0.37 + stem * 0.8], fill=LETTER)


def draw_bridge(draw: ImageDraw.ImageDraw, s: int) -> None:
    """An arched bridge resting on a desk-top line across the tile."""
    width = round(s * 0.05)
    deck_y = s * 0.74
    draw.arc([s * 0.14, s * 0.60, s * 0.86, s * 0.98], start=200, end=340,
             fill=BRIDGE, width=width)
    draw.line([(s * 0.14, deck_y), (s * 0.86, deck_y)], fill=BRIDGE, width=width)
    for fraction in (0.30, 0.50, 0.70):
        x = s * fraction
        draw.line([(x, deck_y), (x, deck_y + s * 0.07)], fill=BRIDGE, width=width // 2)


def logo(size: int) -> Image.Image:
    image = gradient_tile(CANVAS)
    draw = ImageDraw.Draw(image)
    draw_letter_h(draw, CANVAS)
    draw_bridge(draw, CANVAS)
    return image.resize((size, size), Image.LANCZOS)


def main() -> None:
    ASSETS.mkdir(parents=True, exist_ok=True)
    big = logo(256)
    big.save(ASSETS / "icon.ico", sizes=[(n, n) for n in ICON_SIZES])
    for size in PANEL_SIZES:
        logo(size).save(ASSETS / f"logo-{size}.png", optimize=True)


if __name__ == "__main__":
    main()
