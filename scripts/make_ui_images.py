#!/usr/bin/env python3
"""Draws the game's built-in UI pictures into assets/Image/ (PNG, 128 x 128).

The eight click-sound set icons "animal_sound_<set>" are drawn here from simple shapes
(signed distance fields, anti-aliased), so the pictures are the game's own. Run it again
after changing a drawing:  scripts/make_ui_images.py
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Image")


def rgba(hex_colour, a=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


# Signed distances in pixels (negative inside).
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def d(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        return (k - 1.0) * min(rx, ry)
    return d


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def triangle(p0, p1, p2, r=0.0):
    pts = [p0, p1, p2]

    def d(x, y):
        best = 1e9
        inside = True
        for i in range(3):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % 3]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if ex * wy - ey * wx < 0:
                inside = False
        # Winding either way counts as inside.
        if not inside:
            inside = all((pts[(i + 1) % 3][0] - pts[i][0]) * (y - pts[i][1]) -
                         (pts[(i + 1) % 3][1] - pts[i][1]) * (x - pts[i][0]) <= 0 for i in range(3))
        return (-best if inside else best) - r
    return d


def render(layers, bg_top, bg_bottom):
    px = bytearray()
    for y in range(SIZE):
        px.append(0)  # PNG filter: none
        for x in range(SIZE):
            fx, fy = x + 0.5, y + 0.5
            # Rounded-square badge with a soft vertical gradient.
            t = fy / SIZE
            base = tuple(bg_top[i] * (1 - t) + bg_bottom[i] * t for i in range(3))
            cov = max(0.0, min(1.0, 0.5 - box(64, 64, 62, 62, 30)(fx, fy)))
            r, g, b, a = base[0], base[1], base[2], cov
            for shape, colour in layers:
                c = max(0.0, min(1.0, 0.5 - shape(fx, fy))) * colour[3]
                if c <= 0:
                    continue
                r, g, b = (r * (1 - c) + colour[0] * c, g * (1 - c) + colour[1] * c, b * (1 - c) + colour[2] * c)
                a = a + c * (1 - a)
            px += bytes((round(r * 255), round(g * 255), round(b * 255), round(min(a, cov) * 255)))
    return bytes(px)


def write_png(path, raw):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


INK = rgba("#3B3552")
WHITE = rgba("#FFFFFF")


def eyes(y=60, dx=17, r=6.5):
    return [(circle(64 - dx, y, r), INK), (circle(64 + dx, y, r), INK),
            (circle(64 - dx + 2, y - 2.5, 2.2), WHITE), (circle(64 + dx + 2, y - 2.5, 2.2), WHITE)]


def cheeks(y=76, dx=30):
    blush = rgba("#FF7F9F", 0.45)
    return [(ellipse(64 - dx, y, 8, 5), blush), (ellipse(64 + dx, y, 8, 5), blush)]


ICONS = {
    "candy": (rgba("#FFE1EC"), rgba("#FFC2D6"), [
        (triangle((40, 64), (14, 44), (14, 84), 3), rgba("#FF6B8B")),
        (triangle((88, 64), (114, 44), (114, 84), 3), rgba("#FF6B8B")),
        (circle(64, 64, 30), rgba("#FF8FAB")),
        (segment(46, 50, 72, 94, 4.5), rgba("#FFFFFF", 0.85)),
        (segment(60, 36, 86, 80, 4.5), rgba("#FFFFFF", 0.85)),
        (circle(54, 52, 6), rgba("#FFFFFF", 0.6)),
    ]),
    "cat": (rgba("#FFF0D9"), rgba("#FFD9A8"), [
        (triangle((30, 52), (36, 18), (60, 38), 3), rgba("#F29A38")),
        (triangle((98, 52), (92, 18), (68, 38), 3), rgba("#F29A38")),
        (triangle((38, 44), (40, 28), (52, 38), 1), rgba("#FFC7D1")),
        (triangle((90, 44), (88, 28), (76, 38), 1), rgba("#FFC7D1")),
        (ellipse(64, 70, 42, 36), rgba("#F7A948")),
    ] + eyes(64) + cheeks(82) + [
        (triangle((58, 76), (70, 76), (64, 83), 1), rgba("#FF6B8B")),
        (segment(18, 78, 40, 80, 1.4), INK), (segment(18, 88, 40, 85, 1.4), INK),
        (segment(110, 78, 88, 80, 1.4), INK), (segment(110, 88, 88, 85, 1.4), INK),
    ]),
    "dog": (rgba("#EAF4FF"), rgba("#C9E2FF"), [
        (ellipse(64, 68, 38, 36), rgba("#E0B98A")),
        (ellipse(26, 62, 13, 26), rgba("#8C5E3C")),
        (ellipse(102, 62, 13, 26), rgba("#8C5E3C")),
        (ellipse(64, 84, 20, 15), rgba("#F6E3C8")),
    ] + eyes(62, 16) + [
        (ellipse(64, 78, 8, 6), INK),
        (ellipse(64, 97, 6, 7), rgba("#FF6B8B")),
        (ellipse(44, 52, 9, 7), rgba("#8C5E3C", 0.6)),
    ]),
    "pig": (rgba("#FFEFF4"), rgba("#FFD0DF"), [
        (triangle((30, 44), (34, 18), (56, 34), 4), rgba("#F58FAE")),
        (triangle((98, 44), (94, 18), (72, 34), 4), rgba("#F58FAE")),
        (ellipse(64, 68, 42, 38), rgba("#FFA9C2")),
    ] + eyes(58, 18) + cheeks(78, 32) + [
        (ellipse(64, 82, 18, 13), rgba("#F57FA3")),
        (ellipse(57, 82, 3.5, 5), rgba("#B54A6C")),
        (ellipse(71, 82, 3.5, 5), rgba("#B54A6C")),
    ]),
    "bird": (rgba("#E9FBF3"), rgba("#C3F0DC"), [
        (ellipse(62, 70, 38, 34), rgba("#FFD23F")),
        (ellipse(50, 80, 20, 13), rgba("#F2B705")),
        (triangle((96, 62), (116, 70), (96, 78), 2), rgba("#FF8A3D")),
        (circle(78, 58, 6.5), INK), (circle(80, 55.5, 2.2), WHITE),
        (segment(56, 36, 64, 26, 3), rgba("#F2B705")),
        (segment(64, 36, 74, 28, 3), rgba("#F2B705")),
        (ellipse(86, 74, 6, 4), rgba("#FF7F9F", 0.5)),
    ]),
    "qier": (rgba("#E8F1FF"), rgba("#C4D7FF"), [
        (ellipse(64, 70, 38, 44), rgba("#2F3547")),
        (ellipse(64, 78, 26, 32), rgba("#FFFFFF")),
        (ellipse(24, 78, 9, 20), rgba("#2F3547")),
        (ellipse(104, 78, 9, 20), rgba("#2F3547")),
    ] + eyes(58, 13, 5.5) + [
        (triangle((56, 68), (72, 68), (64, 78), 2), rgba("#FF9F1C")),
        (ellipse(48, 114, 10, 5), rgba("#FF9F1C")),
        (ellipse(80, 114, 10, 5), rgba("#FF9F1C")),
    ] + cheeks(72, 24)),
    "haishi": (rgba("#E6FAFF"), rgba("#B9ECF7"), [
        (ellipse(64, 72, 42, 36), rgba("#8FA3B8")),
        (ellipse(64, 84, 22, 14), rgba("#C9D6E2")),
    ] + eyes(62, 18) + [
        (ellipse(64, 77, 8, 5.5), INK),
        (segment(30, 82, 46, 84, 1.4), INK), (segment(30, 90, 46, 88, 1.4), INK),
        (segment(98, 82, 82, 84, 1.4), INK), (segment(98, 90, 82, 88, 1.4), INK),
        (circle(100, 28, 10), rgba("#FF6B8B")), (circle(97, 25, 3), rgba("#FFFFFF", 0.7)),
    ]),
    "piano": (rgba("#F3EEFF"), rgba("#DCCFFF"), [
        (box(64, 70, 46, 32, 8), rgba("#2F2A40")),
        (box(64, 74, 42, 26, 4), rgba("#FFFFFF")),
    ] + [(box(30 + 11.2 * i, 74, 0.8, 26), rgba("#CFC8E0")) for i in range(1, 7)] + [
        (box(36 + 11.2 * i, 64, 4, 16, 1.5), rgba("#2F2A40")) for i in (0, 1, 3, 4, 5)
    ] + [
        (segment(86, 20, 86, 36, 2), rgba("#7C5CFF")), (ellipse(80, 37, 7, 5), rgba("#7C5CFF")),
        (segment(86, 20, 98, 24, 2), rgba("#7C5CFF")),
    ]),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (top, bottom, layers) in ICONS.items():
        path = os.path.join(OUT, "animal_sound_" + name + ".png")
        write_png(path, render(layers, top, bottom))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
