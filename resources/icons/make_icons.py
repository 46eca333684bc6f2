#!/usr/bin/env python3
"""Draws Zelvino's pictures and writes them as Windows icon files.

Regenerate (the build does not run this; the .ico files are committed):

    python3 resources/icons/make_icons.py

Every picture is a stack of flat shapes in pixel coordinates. Each pixel is
supersampled: it is opaque when at least half its samples hit a shape, and its
colour is the mean of those samples, snapped to the image's palette. Edges
against transparency are hard (the mask has one bit), so the palettes carry a
few in-between shades for the edges inside a picture.
"""

import math
import os
import struct

SAMPLES = 8  # per axis, per pixel

# Tip of the wand's star in pointer.ico; kept equal to icons.hpp.
POINTER_HOT_SPOT = (5, 5)


# ---------------------------------------------------------------- shapes


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    """Even-odd fill."""
    edges = list(zip(points, points[1:] + points[:1]))

    def inside(x, y):
        hit = False
        for (xa, ya), (xb, yb) in edges:
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit

    return inside


def _segment_distance2(x, y, xa, ya, xb, yb):
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
    px, py = xa + t * dx - x, ya + t * dy - y
    return px * px + py * py


def stroke(points, width):
    """A polyline of the given width with round ends."""
    half2 = (width / 2) ** 2
    segments = list(zip(points, points[1:]))
    return lambda x, y: any(_segment_distance2(x, y, *a, *b) <= half2 for a, b in segments)


def arc_points(cx, cy, r, start_deg, end_deg, steps=48):
    """Angles grow clockwise on screen (y points down)."""
    return [
        (cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
        for a in (start_deg + (end_deg - start_deg) * i / steps for i in range(steps + 1))
    ]


def star(cx, cy, r_out, r_in, tip_deg, points=5):
    step = 180.0 / points
    return [
        (
            cx + (r_out if i % 2 == 0 else r_in) * math.cos(math.radians(tip_deg + i * step)),
            cy + (r_out if i % 2 == 0 else r_in) * math.sin(math.radians(tip_deg + i * step)),
        )
        for i in range(2 * points)
    ]


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


# ---------------------------------------------------------------- colours


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def palette_with_shades(base, pairs, shades):
    """Base colours plus evenly spaced shades between the listed pairs."""
    colours = list(base)
    for a, b in pairs:
        for i in range(1, shades + 1):
            shade = tuple(round(c) for c in mix(a, b, i / (shades + 1)))
            if shade not in colours:
                colours.append(shade)
    return colours


def nearest(palette, colour):
    r, g, b = colour

    def distance(p):
        # Redmean weighting: a cheap stand-in for perceived colour distance.
        rm = (p[0] + r) / 2
        return (
            (2 + rm / 256) * (p[0] - r) ** 2
            + 4 * (p[1] - g) ** 2
            + (2 + (255 - rm) / 256) * (p[2] - b) ** 2
        )

    return min(range(len(palette)), key=lambda i: distance(palette[i]))


# ---------------------------------------------------------------- rasteriser


def render(size, layers):
    """layers: (shape, colour) pairs, topmost first; colour is RGB or a function of (x, y).

    Returns rows of RGB tuples (floats), None where transparent.
    """
    rows = []
    total = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                y = py + (sy + 0.5) / SAMPLES
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    for shape, colour in layers:
                        if shape(x, y):
                            c = colour(x, y) if callable(colour) else colour
                            acc[0] += c[0]
                            acc[1] += c[1]
                            acc[2] += c[2]
                            hits += 1
                            break
            row.append(tuple(a / hits for a in acc) if 2 * hits >= total else None)
        rows.append(row)
    return rows


# ---------------------------------------------------------------- icon file format


def _padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def _mask_rows(pixels):
    size = len(pixels)
    out = b""
    for row in reversed(pixels):
        bits = bytearray((size + 7) // 8)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += _padded(bytes(bits))
    return out


def encode_image(pixels, bpp, palette=None):
    """One icon image: BITMAPINFOHEADER, palette, colour rows, then the AND mask."""
    size = len(pixels)
    if bpp == 24:
        colour_rows = b""
        for row in reversed(pixels):
            data = bytearray()
            for p in row:
                r, g, b = (0, 0, 0) if p is None else (round(c) for c in p)
                data += bytes((b, g, r))
            colour_rows += _padded(bytes(data))
        palette_bytes = b""
    else:
        slots = 1 << bpp
        assert len(palette) <= slots, f"{len(palette)} colours do not fit {bpp} bits"
        full = list(palette) + [(0, 0, 0)] * (slots - len(palette))
        palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in full)
        # Transparent pixels carry black so the screen shows through the XOR step.
        black = full.index((0, 0, 0))
        colour_rows = b""
        for row in reversed(pixels):
            indices = [black if p is None else nearest(palette, p) for p in row]
            data = bytearray()
            per_byte = 8 // bpp
            for i in range(0, size, per_byte):
                byte = 0
                for j, index in enumerate(indices[i : i + per_byte]):
                    byte |= index << (8 - bpp * (j + 1))
                data.append(byte)
            colour_rows += _padded(bytes(data))
    mask = _mask_rows(pixels)
    header = struct.pack(
        "<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0, len(colour_rows) + len(mask), 0, 0, 0, 0
    )
    return header + palette_bytes + colour_rows + mask


def write_ico(path, images):
    """images: (size, bpp, encoded bytes) in directory order."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    body = b""
    for size, bpp, data in images:
        colour_count = 1 << bpp if bpp < 8 else 0
        directory += struct.pack(
            "<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bpp, len(data), offset
        )
        offset += len(data)
        body += data
    with open(path, "wb") as f:
        f.write(directory + body)


# ---------------------------------------------------------------- the pictures

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# The three faces share one 16-colour palette, so the button does not jump when it swaps them.
FACE_OUTLINE = (122, 72, 0)
YELLOW_LIGHT = (255, 244, 150)
YELLOW = (255, 214, 0)
YELLOW_DEEP = (236, 160, 0)
MOUTH_RED = (214, 24, 24)

FACE_PALETTE = [
    BLACK,
    WHITE,
    FACE_OUTLINE,
    YELLOW_LIGHT,
    tuple(round(c) for c in mix(YELLOW_LIGHT, YELLOW, 0.5)),
    YELLOW,
    tuple(round(c) for c in mix(YELLOW, YELLOW_DEEP, 0.5)),
    YELLOW_DEEP,
    tuple(round(c) for c in mix(YELLOW, BLACK, 1 / 3)),
    tuple(round(c) for c in mix(YELLOW, BLACK, 2 / 3)),
    tuple(round(c) for c in mix(YELLOW_DEEP, BLACK, 1 / 3)),
    tuple(round(c) for c in mix(YELLOW_DEEP, BLACK, 2 / 3)),
    tuple(round(c) for c in mix(YELLOW_DEEP, FACE_OUTLINE, 0.5)),
    MOUTH_RED,
    tuple(round(c) for c in mix(MOUTH_RED, BLACK, 0.5)),
]

SIGN_RED = (220, 24, 24)
SIGN_RED_LIGHT = (248, 100, 88)
SIGN_EDGE = (120, 0, 0)
BAR_SHADE = (216, 216, 224)

SIGN_PALETTE = palette_with_shades(
    [BLACK, WHITE, SIGN_EDGE, SIGN_RED_LIGHT, SIGN_RED, BAR_SHADE],
    [(SIGN_RED_LIGHT, SIGN_RED), (SIGN_RED, WHITE), (SIGN_RED, SIGN_EDGE)],
    2,
)


def cells(*spans):
    """Whole pixels, for the 16x16 images: spans are (y, x_first, x_last)."""
    wanted = {(x, y) for y, x0, x1 in spans for x in range(x0, x1 + 1)}
    return lambda x, y: (int(x), int(y)) in wanted


def radial_shading(light, deep, cx, cy, reach):
    """Light from the upper left, deepening towards the far edge."""

    def colour(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / reach)
        return mix(light, YELLOW, t / 0.55) if t < 0.55 else mix(YELLOW, deep, (t - 0.55) / 0.45)

    return colour


def face_layers(size, mouth):
    """The round yellow face; mouth is "smile", "straight" or "laugh"."""
    if size == 16:
        return small_face_layers(mouth)
    c, r = 16.0, 15.0
    face = radial_shading(YELLOW_LIGHT, YELLOW_DEEP, 9.0, 8.0, 1.6 * r)
    eye = lambda x: ellipse(x, 11.5, 1.9, 2.9)
    layers = [(eye(11.4), BLACK), (eye(20.6), BLACK)]
    if mouth == "smile":
        layers.append((stroke(arc_points(c, 16.5, 8.2, 25, 155), 2.3), BLACK))
    elif mouth == "straight":
        layers.append((stroke([(10.0, 22.0), (22.0, 22.0)], 2.3), BLACK))
    else:
        top, radius = 17.5, 8.6
        lips = both(disc(c, top, radius), rect(0, top, 32, 32))
        opening = both(disc(c, top, radius - 1.9), rect(0, top + 1.7, 32, 32))
        layers += [(opening, MOUTH_RED), (lips, BLACK)]
    layers.append((disc(c, c, r - 1.5), face))
    layers.append((disc(c, c, r), FACE_OUTLINE))
    return layers


SMALL_DISC = disc(8, 8, 7.2)


def small_face_layers(mouth):
    eyes = cells((4, 5, 5), (5, 5, 5), (6, 5, 5), (4, 10, 10), (5, 10, 10), (6, 10, 10))
    mouths = {
        "smile": [(cells((9, 3, 3), (9, 12, 12), (10, 4, 4), (10, 11, 11), (11, 5, 10)), BLACK)],
        "straight": [(cells((10, 5, 10)), BLACK)],
        "laugh": [
            (cells((10, 5, 10), (11, 6, 9)), MOUTH_RED),
            (cells((9, 4, 11), (10, 4, 11), (11, 5, 10), (12, 6, 9)), BLACK),
        ],
    }
    face = radial_shading(YELLOW_LIGHT, YELLOW_DEEP, 5.5, 5.0, 11.0)
    return [(eyes, BLACK)] + mouths[mouth] + [(SMALL_DISC, face)]


def no_entry_layers(size):
    if size == 16:
        c, r, bar, shade = 8.0, 7.2, rect(3, 6, 13, 10), rect(3, 9, 13, 10)
    else:
        c, r, bar, shade = 16.0, 15.0, rect(6, 13, 26, 19), rect(6, 18, 26, 19)

    def red(x, y):
        return mix(SIGN_RED_LIGHT, SIGN_RED, min(1.0, math.hypot(x - 0.7 * c, y - 0.6 * c) / (0.9 * r)))

    if size == 16:
        return [(shade, BAR_SHADE), (bar, WHITE), (disc(c, c, r), red)]
    return [(shade, BAR_SHADE), (bar, WHITE), (disc(c, c, r - 1.2), red), (disc(c, c, r), SIGN_EDGE)]


def outlined(pixels, colour):
    """Turns the outermost opaque pixels (next to transparency, side by side) into a crisp outline."""
    size = len(pixels)

    def clear(x, y):
        return not (0 <= x < size and 0 <= y < size) or pixels[y][x] is None

    def edge(x, y):
        return any(clear(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    return [
        [colour if p is not None and edge(x, y) else p for x, p in enumerate(row)]
        for y, row in enumerate(pixels)
    ]


# Window icon: a wizard in a frame.
FRAME_BLUE = (16, 28, 112)
HAT_BLUE = (28, 58, 168)
ROBE_BLUE = (40, 80, 190)
STAR_YELLOW = (255, 216, 0)
SKIN = (246, 198, 160)
BEARD_SHADOW = (188, 194, 212)
EYE_DARK = (24, 16, 16)
NOSE = (226, 156, 124)
MOUSTACHE = (240, 242, 248)


def wizard_layers():
    hat = polygon([(19.5, 2.6), (17.0, 5.0), (9.6, 13.6), (22.4, 13.6)])
    brim = ellipse(16, 13.6, 10.0, 1.7)
    hat_star = polygon(star(16.6, 9.9, 2.7, 1.15, -90))
    face = ellipse(16, 16.8, 5.0, 3.6)
    eye = lambda x: disc(x, 16.2, 0.95)
    nose = ellipse(16, 17.9, 1.1, 0.9)
    moustache = stroke([(12.2, 20.0), (14.5, 19.0), (16, 19.4), (17.5, 19.0), (19.8, 20.0)], 1.8)
    beard_outline = [(10.6, 17.0), (21.4, 17.0), (21.2, 22.0), (16, 29.0), (10.8, 22.0)]
    robe = polygon([(10.0, 20.0), (22.0, 20.0), (27.0, 26.0), (28.6, 30), (3.4, 30), (5.0, 26.0)])
    return [
        (hat_star, STAR_YELLOW),
        (brim, HAT_BLUE),
        (hat, HAT_BLUE),
        (eye(13.8), EYE_DARK),
        (eye(18.2), EYE_DARK),
        (nose, NOSE),
        (moustache, MOUSTACHE),
        (face, SKIN),
        (polygon(beard_outline), WHITE),
        (stroke(beard_outline[1:] + beard_outline[:1], 1.3), BEARD_SHADOW),
        (robe, ROBE_BLUE),
        (rect(2, 2, 30, 30), WHITE),
        (rect(0, 0, 32, 32), FRAME_BLUE),
    ]


# Pointer: a magic wand whose star points up and to the left.
WAND_BLACK = (28, 24, 40)
WAND_TIP = (250, 250, 250)
STAR_OUTLINE = (96, 56, 0)
STAR_FILL = (255, 212, 0)
STAR_LIGHT = (255, 246, 168)
SPARKLE = (120, 200, 255)


def pointer_layers():
    cx, cy = 12.0, 12.0
    tip_deg = -135.0
    outer = star(cx, cy, 11.0, 4.6, tip_deg)
    inner = star(cx, cy, 8.6, 3.4, tip_deg)
    wand_from, wand_to = (cx + 2.0, cy + 2.0), (43.0, 43.0)
    sparkle = lambda x, y, r: polygon(star(x, y, r, r * 0.3, -90, points=4))
    return [
        (polygon(star(cx - 1.2, cy - 1.2, 3.0, 1.4, tip_deg)), STAR_LIGHT),
        (polygon(inner), STAR_FILL),
        (polygon(outer), STAR_OUTLINE),
        (sparkle(29.0, 7.0, 3.6), SPARKLE),
        (sparkle(7.5, 30.0, 3.0), SPARKLE),
        (stroke([(38.5, 38.5), (42.5, 42.5)], 3.2), WAND_TIP),
        (stroke([wand_from, wand_to], 3.4), WAND_BLACK),
        (stroke([wand_from, wand_to], 5.6), WHITE),
    ]


POINTER_PALETTE = palette_with_shades(
    [BLACK, WHITE, WAND_BLACK, WAND_TIP, STAR_OUTLINE, STAR_FILL, STAR_LIGHT, SPARKLE],
    [
        (STAR_OUTLINE, STAR_FILL),
        (STAR_FILL, STAR_LIGHT),
        (WAND_BLACK, WHITE),
        (WAND_BLACK, STAR_OUTLINE),
        (WAND_BLACK, STAR_FILL),
        (WHITE, STAR_OUTLINE),
        (WHITE, STAR_FILL),
    ],
    14,
)


def check_hot_spot(pixels):
    """The hot spot must be the opaque pixel furthest up and to the left."""
    hx, hy = POINTER_HOT_SPOT
    assert pixels[hy][hx] is not None, "pointer hot spot is transparent"
    for y, row in enumerate(pixels):
        for x, p in enumerate(row):
            assert p is None or x + y >= hx + hy, f"pixel ({x}, {y}) lies beyond the hot spot"


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    def out(name):
        return os.path.join(here, name)

    wizard = render(32, wizard_layers())
    write_ico(out("zelvino.ico"), [(32, 24, encode_image(wizard, 24))])

    pointer = render(48, pointer_layers())
    check_hot_spot(pointer)
    write_ico(out("pointer.ico"), [(48, 8, encode_image(pointer, 8, POINTER_PALETTE))])

    def small(name, layers_for, palette, edge):
        images = []
        for size in (32, 16):
            pixels = render(size, layers_for(size))
            if size == 16:
                pixels = outlined(pixels, edge)
            images.append((size, 4, encode_image(pixels, 4, palette)))
        write_ico(out(name), images)

    for mouth in ("smile", "straight", "laugh"):
        small(f"face_{mouth}.ico", lambda size: face_layers(size, mouth), FACE_PALETTE, FACE_OUTLINE)
    small("no_entry.ico", no_entry_layers, SIGN_PALETTE, SIGN_EDGE)


if __name__ == "__main__":
    main()
