"""The bonus levels: richer scenes of 14 to 20 colours, several in a shaped frame whose
outside cells are "emptyboard" holes (symbol "_")."""

import math

from mosaic import Canvas
from registry import picture

HOLE = "_"


def result(title, title_zh, palette, canvas, **extra):
    d = {"title": title, "title_zh": title_zh, "palette": palette, "canvas": canvas}
    d.update(extra)
    return d


def framed(title, title_zh, palette, canvas):
    return result(title, title_zh, palette, canvas, emptyboard=HOLE)


def round_frame(c, radius):
    """Cells outside a rounded rectangle filling the canvas become holes."""
    c.paint(HOLE, lambda x, y: not _in_rrect(x, y, 0, 0, c.w, c.h, radius))


def arch_frame(c, top):
    """Cells above a round arch whose top is at row `top` become holes."""
    r = c.w / 2.0
    c.paint(HOLE, lambda x, y: y < top + r and (x - r) ** 2 + (y - top - r) ** 2 > r * r)


def oval_frame(c):
    c.paint(HOLE, lambda x, y: ((x - c.w / 2) / (c.w / 2)) ** 2 + ((y - c.h / 2) / (c.h / 2)) ** 2 > 1.0)


def _in_rrect(x, y, x0, y0, x1, y1, radius):
    dx = max(x0 + radius - x, x - (x1 - radius), 0.0)
    dy = max(y0 + radius - y, y - (y1 - radius), 0.0)
    return dx * dx + dy * dy <= radius * radius


def koi(c, x, y, angle, length, body, patch, spots):
    """A koi seen from above, its nose at (x, y), swimming towards `angle` (degrees)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux

    def at(t, off=0.0):
        return x - ux * length * t + px * off, y - uy * length * t + py * off

    for side in (1, -1):
        tx, ty = at(0.98, side * length * 0.1)
        c.ellipse("f", tx, ty, length * 0.17, length * 0.07, angle + 180 - side * 28)
        fx, fy = at(0.3, side * length * 0.2)
        c.ellipse("f", fx, fy, length * 0.11, length * 0.06, angle + side * 55)
    bx, by = at(0.42)
    c.ellipse(body, bx, by, length * 0.42, length * 0.17, angle)
    hx, hy = at(0.2)
    c.circle(body, hx, hy, length * 0.16)
    for t, off, r in spots:
        sx, sy = at(t, off)
        c.circle(patch, sx, sy, r, on=body)
    for side in (1, -1):
        ex, ey = at(0.1, side * length * 0.1)
        c.set(int(ex), int(ey), "K" if body == "k" else "k")


@picture("koi_pond")
def koi_pond():
    c = Canvas(38, 50, cells=True)
    c.rect("W", 0, 0, 38, 50)
    c.paint("d", lambda x, y: min(x, 38 - x, y, 50 - y) < 3.2)
    for cx, cy, r in ((12, 14, 4), (26, 32, 5), (10, 38, 3), (30, 10, 3)):
        c.arc("w", cx, cy, r, 0.9, 200, 340)
        c.arc("w", cx, cy, r + 2.2, 0.9, 215, 325)
    # lily pads with a notch
    for cx, cy, r, notch in ((8, 8, 4.6, 40), (30, 22, 5.2, 200), (7, 27, 4, 320), (28, 43, 4.8, 130),
                             (17, 46, 3.2, 80), (33, 4, 3.4, 250)):
        c.circle("l", cx + 0.4, cy + 0.5, r)
        c.circle("L", cx, cy, r)
        n = math.radians(notch)
        c.poly("W", [(cx, cy), (cx + r * 1.3 * math.cos(n - 0.25), cy + r * 1.3 * math.sin(n - 0.25)),
                     (cx + r * 1.3 * math.cos(n + 0.25), cy + r * 1.3 * math.sin(n + 0.25))], on="Ll")
        c.line("l", (cx, cy), (cx - r * 0.8 * math.cos(n), cy - r * 0.8 * math.sin(n)), 0.7, on="L")
    c.paint("d", lambda x, y: min(x, 38 - x, y, 50 - y) < 3.2, on="W")
    # lotus flowers on two pads
    for cx, cy in ((30, 22), (8, 8)):
        c.petals("p", cx, cy, 6, 2.2, 2.2, 1.3, rotation=-90)
        c.petals("P", cx, cy, 6, 1.7, 1.8, 1.0, rotation=-60)
        c.circle("Y", cx, cy, 1.1)
    # koi
    koi(c, 24, 17, 15, 15, "O", "K", ((0.25, 0.8, 1.8), (0.6, -0.6, 1.5)))
    koi(c, 12, 31, 160, 14, "K", "R", ((0.2, 0.4, 1.8), (0.55, -0.5, 1.5)))
    koi(c, 29, 36, 300, 11, "k", "O", ((0.2, 0.3, 1.5), (0.55, 0, 1.2)))
    # stones along the bank
    for cx, cy, r in ((2, 20, 2.6), (36, 30, 2.8), (2, 44, 3), (20, 1, 2.6), (36, 14, 2.2), (22, 49, 2.6)):
        c.circle("s", cx + 0.4, cy + 0.4, r)
        c.circle("S", cx, cy, r - 0.4)
    round_frame(c, 8)
    palette = {
        "W": ("#3A9AD9", "pond blue"),
        "d": ("#23699E", "deep water"),
        "w": ("#86CDF0", "ripples"),
        "L": ("#4CAF50", "lily pads"),
        "l": ("#2E7D32", "pad shade"),
        "P": ("#FFB3CB", "lotus pink"),
        "p": ("#F0649A", "lotus deep pink"),
        "Y": ("#FFD54F", "lotus heart"),
        "O": ("#FF7F2A", "koi orange"),
        "K": ("#FFF1E0", "koi white"),
        "R": ("#E0313A", "koi red"),
        "k": ("#2B2D3A", "koi black"),
        "f": ("#FFA66B", "fins"),
        "S": ("#A7A3AE", "stones"),
        "s": ("#6F6A78", "stone shade"),
    }
    return framed("Koi Pond", "锦鲤池", palette, c)


@picture("peacock")
def peacock():
    c = Canvas(40, 54, cells=True)
    c.rect("A", 0, 0, 40, 54)
    c.paint("Z", lambda x, y: y > 46 + math.sin(x / 3))
    c.paint("z", lambda x, y: (int(x) * 3 + int(y) * 5) % 7 == 0, on="Z")
    # the fan of tail feathers
    fx, fy, frx, fry = 20, 38, 19.6, 32
    c.paint("G", lambda x, y: (x - fx) ** 2 / frx ** 2 + (y - fy) ** 2 / fry ** 2 <= 1 and y < fy + 2)
    for i in range(-9, 10):
        a = math.radians(-90 + i * 9.5)
        c.line("g", (fx, fy), (fx + frx * math.cos(a), fy + fry * math.sin(a)), 0.7, on="G")
    for frac, n in ((0.5, 7), (0.72, 9), (0.92, 11)):
        for j in range(n):
            a = math.radians(-90 + (j - (n - 1) / 2) * (160 / (n - 1)))
            ex, ey = fx + frx * frac * math.cos(a), fy + fry * frac * math.sin(a)
            if ey > fy - 1:
                continue
            c.ellipse("Y", ex, ey, 2.1, 2.5)
            c.ellipse("T", ex, ey, 1.5, 1.9)
            c.ellipse("B", ex, ey + 0.3, 0.9, 1.2)
            c.set(int(ex), int(ey + 0.3), "k")
    # body, neck and head
    c.ellipse("U", 20, 40.5, 5.2, 7.4)
    c.ellipse("V", 18.4, 42.5, 2.8, 5, 12)
    c.ellipse("V", 21.6, 42.5, 2.8, 5, -12)
    c.line("U", (20, 36), (19.6, 20), 3.8)
    c.ellipse("u", 20.8, 28, 1.0, 6)
    c.circle("U", 19.6, 18.2, 3.2)
    c.rect("W", 16, 16, 18.99, 18.99)
    c.rect("k", 17, 17, 17.99, 17.99)
    c.poly("K", [(16.8, 18.6), (13.6, 19.8), (16.8, 21)])
    for dx in (-1.8, 0, 1.8):
        c.line("U", (19.6, 16), (19.6 + dx, 12.4), 0.6)
        c.circle("T", 19.6 + dx, 11.8, 0.8)
    c.outline("k", "UVWKu", into="GgYTBA")
    # legs
    for x in (18.5, 21.5):
        c.line("F", (x, 45), (x, 48.6), 0.8)
        c.line("F", (x, 48.6), (x - 1.4, 49.4), 0.8)
        c.line("F", (x, 48.6), (x + 1.4, 49.4), 0.8)
    for x, y in ((3, 49), (8, 51), (33, 50), (37, 48), (14, 52)):
        c.stamp([" P ", "POP", " P "], x - 1, y - 1)
    arch_frame(c, 0)
    palette = {
        "A": ("#F5EBD7", "warm light"),
        "G": ("#2A9D8F", "feather green"),
        "g": ("#1E7066", "feather shafts"),
        "Y": ("#E9C46A", "eye gold"),
        "T": ("#3FC1C9", "eye teal"),
        "B": ("#1D4E89", "eye blue"),
        "k": ("#14213D", "eye dark"),
        "U": ("#1F6FD1", "peacock blue"),
        "u": ("#164B99", "blue shade"),
        "V": ("#2FA36B", "wing green"),
        "W": ("#F7F3EA", "face white"),
        "K": ("#B9A58B", "beak"),
        "F": ("#8C7B6B", "legs"),
        "Z": ("#9BD37A", "grass"),
        "z": ("#74B65A", "grass shade"),
        "P": ("#F4A6C1", "blossoms"),
        "O": ("#F28C28", "blossom hearts"),
    }
    return framed("Peacock", "孔雀", palette, c)


def fish(c, x, y, length, body, stripe=None, fin=None, facing=1):
    """A small side-view fish; facing 1 looks right, -1 left."""
    c.poly(fin or body, [(x - facing * length * 0.45, y), (x - facing * length * 0.8, y - length * 0.3),
                         (x - facing * length * 0.8, y + length * 0.3)])
    c.ellipse(body, x, y, length * 0.5, length * 0.3)
    if stripe:
        for t in (-0.05, 0.25):
            c.paint(stripe, lambda px, py, t=t: abs(px - (x - facing * length * t)) < length * 0.07, on=body)
    c.set(int(x + facing * length * 0.28), int(y - length * 0.05), "k")


@picture("coral_reef")
def coral_reef():
    c = Canvas(40, 54, cells=True)
    c.rect("A", 0, 0, 40, 54)
    c.paint("a", lambda x, y: y > 22)
    c.paint("l", lambda x, y: y < 20 and int(x + y * 0.5) % 8 == 0)
    c.paint("Y", lambda x, y: y > 46 + 1.6 * math.sin(x / 5))
    c.paint("y", lambda x, y: (int(x) * 5 + int(y) * 7) % 9 == 0, on="Y")
    # corals
    def branch(sym, x, y, h, spread):
        c.line(sym, (x, y), (x, y - h), 1.4)
        for k, side in ((0.35, -1), (0.55, 1), (0.75, -1)):
            c.line(sym, (x, y - h * k), (x + side * spread, y - h * k - spread), 1.2)
            c.line(sym, (x + side * spread, y - h * k - spread), (x + side * spread, y - h * k - spread - 2), 1.2)

    branch("R", 6, 48, 14, 3)
    branch("P", 33, 48, 16, 3.4)
    for cx, cy, r in ((16, 47, 3.6), (25, 48, 3)):
        c.circle("V", cx, cy, r)
        c.paint("v", lambda x, y, cx=cx, cy=cy: int(math.hypot(x - cx, y - cy) * 1.4) % 2 == 0, on="V")
    for i in range(7):
        c.line("O", (20 + i * 0.6 - 1.8, 47), (19 + i * 1.0 - 3, 41 - (i % 2)), 0.9)
    for x0, h in ((11, 12), (13, 9), (37, 10), (28, 8)):
        c.polyline("G", [(x0, 48), (x0 + 1, 48 - h * 0.35), (x0 - 0.8, 48 - h * 0.7), (x0 + 0.4, 48 - h)], 1.2)
    # starfish
    c.star("S", 21, 50.5, 2.6, 1.1, rotation=-90)
    # fish
    fish(c, 12, 28, 8, "O", stripe="W", fin="k", facing=1)
    fish(c, 28, 16, 9, "B", fin="Y", facing=-1)
    fish(c, 31, 33, 6, "Y", facing=-1)
    fish(c, 8, 12, 5, "P", facing=1)
    for x, y in ((17, 8), (18, 5), (16, 2), (24, 26), (25, 23)):
        c.set(x, y, "b")
    round_frame(c, 6)
    palette = {
        "A": ("#4FB8E6", "sea blue"),
        "a": ("#2F8FC9", "deep blue"),
        "l": ("#8AD6F5", "sun rays"),
        "Y": ("#F3D9A4", "sand"),
        "y": ("#D8B77A", "shells"),
        "R": ("#E63946", "red coral"),
        "P": ("#FF7FAF", "pink coral"),
        "V": ("#9D6ADB", "brain coral"),
        "v": ("#7343B5", "coral folds"),
        "O": ("#FF8C2E", "orange"),
        "G": ("#2FB36B", "seaweed"),
        "S": ("#FFB347", "starfish"),
        "W": ("#FFF6EA", "stripes"),
        "k": ("#1E2433", "black"),
        "B": ("#2456C8", "blue tang"),
        "b": ("#D4F2FF", "bubbles"),
    }
    return framed("Coral Reef", "珊瑚礁", palette, c)


@picture("christmas_tree")
def christmas_tree():
    c = Canvas(38, 54, cells=True)
    c.rect("N", 0, 0, 38, 54)
    c.paint("F", lambda x, y: y > 46)
    c.paint("f", lambda x, y: y > 46 and int(x) % 5 == 0)
    for x, y in ((3, 4), (33, 7), (6, 16), (31, 22), (2, 30), (35, 36), (9, 40), (27, 3), (14, 9), (25, 12)):
        c.stamp([" S ", "SSS", " S "], x - 1, y - 1)
    c.rect("T", 17, 40, 21, 46.5)
    tiers = ((19, 6, 5.5, 15), (19, 12, 8.5, 22), (19, 19, 11.5, 30), (19, 27, 14.5, 41))
    for cx, top, half, bottom in tiers:
        c.poly("g", [(cx, top), (cx + half + 0.8, bottom + 0.6), (cx - half - 0.8, bottom + 0.6)])
        c.poly("G", [(cx, top), (cx + half, bottom), (cx - half, bottom)])
    c.paint("g", lambda x, y: x > 19.5 and (int(x) + int(y)) % 3 == 0, on="G")
    # garlands
    for y0, half in ((14, 6.5), (22, 9.5), (31, 12.5)):
        c.paint("Y", lambda x, y, y0=y0, half=half: abs(y - (y0 + 0.06 * (x - 19) ** 2 - (x - 19) * 0.25)) < 0.55
                and abs(x - 19) < half, on="Gg")
    for (x, y), s in zip(((15, 10), (22, 12), (13, 18), (25, 19), (18, 25), (10, 27), (27, 27), (15, 33),
                          (23, 34), (8, 38), (30, 38), (19, 37), (21, 17), (12, 35), (26, 31), (17, 14)), "RBPROBRBPROPRBOP"):
        c.rect(s, x, y, x + 1.99, y + 1.99)
        c.set(x, y, "w")
    c.star("Y", 19, 4.6, 3.6, 1.5, rotation=-90)
    c.star("y", 19, 4.9, 1.8, 0.8, rotation=-90)
    c.circle("M", 6, 8, 3.2)
    c.circle("N", 7.6, 7, 2.8, on="M")
    # presents
    for x0, x1, y0, box, ribbon in ((5, 13, 41, "R", "Y"), (24, 31, 42, "B", "w"), (13, 18, 43.5, "P", "Y"),
                                    (30, 35, 44, "L", "R")):
        c.rect(box, x0, y0, x1, 48)
        c.rect(ribbon, (x0 + x1) / 2 - 0.5, y0, (x0 + x1) / 2 + 0.49, 48)
        c.rect(ribbon, x0, y0 + (48 - y0) / 2 - 0.5, x1, y0 + (48 - y0) / 2 + 0.49)
    palette = {
        "N": ("#1E2A52", "night blue"),
        "S": ("#DCE8FF", "snowflakes"),
        "G": ("#2E9E5B", "fir green"),
        "g": ("#1C6E3F", "fir shade"),
        "T": ("#7A4A2A", "trunk"),
        "Y": ("#FFCF3F", "gold"),
        "R": ("#E63946", "red"),
        "B": ("#4CC9F0", "blue"),
        "P": ("#F28AD3", "pink"),
        "O": ("#FF9F1C", "orange"),
        "y": ("#FFF1A8", "star glow"),
        "M": ("#FFF0B8", "moon"),
        "w": ("#FFF6E8", "shine"),
        "L": ("#8AD16B", "green box"),
        "F": ("#B07D56", "floor"),
        "f": ("#8E5E3B", "floor boards"),
    }
    return result("Christmas Tree", "圣诞树", palette, c)


@picture("cottage")
def cottage():
    c = Canvas(40, 54, cells=True)
    c.rect("A", 0, 0, 40, 54)
    c.circle("S", 33, 6, 3.4)
    for cx, cy, w in ((9, 6, 5), (25, 11, 3.6)):
        c.ellipse("C", cx, cy, w, 1.8)
        c.circle("C", cx - 1, cy - 1.2, w / 2.2)
    c.paint("H", lambda x, y: y > 24 + 3 * math.sin(x / 6 + 1))
    c.paint("G", lambda x, y: y > 34)
    c.paint("g", lambda x, y: (int(x) * 7 + int(y) * 3) % 8 == 0, on="G")
    # cottage
    c.rect("W", 9, 22, 31, 36)
    c.rect("B", 25, 10, 28, 18)
    c.poly("R", [(6.5, 23), (20, 11.5), (33.5, 23)])
    c.paint("r", lambda x, y: int(y) % 2 == 0 and int(x + (int(y) // 2) % 2) % 2 == 0, on="R")
    c.rrect("D", 17.6, 27, 22.4, 36, 1.6)
    c.set(21, 31, "Y")
    for x0 in (11, 25):
        c.rect("L", x0 + 0.5, 26.5, x0 + 3.5, 29.5)
        c.rect("D", x0 + 1.8, 26.5, x0 + 2.2, 29.5)
        c.rect("D", x0 + 0.5, 27.8, x0 + 3.5, 28.2)
        c.rect("F", x0 - 0.5, 30, x0 + 4.5, 31.4)
        for i in range(4):
            c.set(int(x0 + i + 0.5), 30, "P" if i % 2 == 0 else "V")
    c.rrect("L", 18.4, 16.5, 21.6, 20, 1.6)
    # path and fence
    c.paint("y", lambda x, y: y >= 36 and abs(x - 20 - 2 * math.sin((y - 36) / 5)) < 2.4 + (y - 36) * 0.16)
    for x in range(1, 40, 3):
        if abs(x - 20) > 4:
            c.rect("F", x, 35, x + 0.99, 40)
            c.set(x, 34, "F")
    c.rect("F", 0, 36.4, 15.99, 37.2)
    c.rect("F", 24, 36.4, 40, 37.2)
    # flower beds
    for (x, y), s in zip(((3, 43), (7, 46), (11, 42), (4, 50), (9, 51), (13, 48), (28, 43), (32, 46), (36, 42),
                          (29, 50), (34, 51), (37, 48), (2, 39), (7, 40), (15, 45), (16, 51), (33, 39),
                          (38, 45), (25, 47), (24, 52)), "PVYPYVVYPYPVYPVYPYVP"):
        c.stamp([" s ", "sOs", " s "], x - 1, y - 1, key={"s": s})
        c.set(x, y + 2, "t")
    # tree
    c.rect("B", 2.5, 24, 4.5, 34)
    c.circle("T", 3.5, 20, 4.2)
    c.circle("T", 6, 23, 2.8)
    c.paint("t", lambda x, y: x > 5 and (int(x) + int(y)) % 3 == 0, on="T")
    palette = {
        "A": ("#BFE4FF", "sky"),
        "C": ("#F5FAFF", "clouds"),
        "S": ("#FFD23F", "sun"),
        "H": ("#A8D88A", "far hills"),
        "G": ("#7CC45E", "lawn"),
        "g": ("#5EA845", "lawn shade"),
        "W": ("#FFE9C2", "cottage wall"),
        "R": ("#D9534F", "roof tiles"),
        "r": ("#A8322F", "tile shade"),
        "B": ("#8A5A3B", "brick and bark"),
        "D": ("#6B4226", "door"),
        "L": ("#8ED1F5", "window glass"),
        "F": ("#F4F0E8", "fence"),
        "y": ("#E8D3A2", "garden path"),
        "P": ("#FF7AB6", "pink flowers"),
        "V": ("#A983E6", "violet flowers"),
        "Y": ("#FFD84D", "yellow flowers"),
        "O": ("#FFA233", "flower hearts"),
        "T": ("#3E9B4F", "tree"),
        "t": ("#2C7338", "leaf shade"),
    }
    return result("Garden Cottage", "花园小屋", palette, c)


@picture("hummingbird")
def hummingbird():
    c = Canvas(38, 52, cells=True)
    c.rect("A", 0, 0, 38, 52)
    c.paint("a", lambda x, y: y > 30 + 3 * math.sin(x / 5))
    # stems and leaves
    c.polyline("S", [(4, 52), (5, 40), (7, 30), (6, 23)], 1.2)
    c.polyline("S", [(5, 40), (10, 36), (12, 33)], 1.0)
    c.polyline("S", [(7, 30), (3, 14), (4, 9)], 1.0)
    for cx, cy, a in ((9, 43, -30), (2, 33, 40), (9, 27, -40), (1.5, 20, 60), (13, 46, -10)):
        c.ellipse("L", cx, cy, 3.4, 1.5, a)
        c.line("l", (cx - 2.6 * math.cos(math.radians(a)), cy - 2.6 * math.sin(math.radians(a))),
               (cx + 2.6 * math.cos(math.radians(a)), cy + 2.6 * math.sin(math.radians(a))), 0.5, on="L")
    # trumpet flowers facing the bird
    for mx, my, sx, sy in ((11, 22.5, 6, 23), (14.5, 33.5, 12, 33), (8, 11, 4, 9)):
        c.poly("R", [(sx, sy - 1), (mx, my - 2.4), (mx, my + 2.4), (sx, sy + 1)])
        c.ellipse("P", mx + 0.4, my, 1.4, 3)
        c.ellipse("p", mx + 0.4, my, 0.7, 1.6)
        c.line("Y", (mx, my), (mx + 2.2, my - 0.6), 0.6)
    # hibiscus at the bottom
    c.petals("R", 24, 44, 5, 3.2, 3.2, 2.4, rotation=-90)
    c.petals("P", 24, 44, 5, 2.6, 2.2, 1.6, rotation=-90)
    c.circle("p", 24, 44, 1.4)
    c.line("Y", (24, 44), (27, 41), 0.7)
    c.ellipse("L", 31, 47, 4, 1.6, -20)
    c.ellipse("L", 17, 49, 3.6, 1.4, 15)
    # the bird
    c.ellipse("w", 30, 19.5, 7.4, 2.6, -28)
    c.ellipse("W", 27.5, 16, 8, 2.8, -58)
    c.poly("t", [(29, 28), (35.5, 34), (33.5, 36.2), (31.5, 35.5), (27, 29.5)])
    c.ellipse("G", 25.5, 25, 6.6, 3.8, 35)
    c.ellipse("E", 25.5, 26.8, 4.6, 2, 35, on="G")
    c.circle("G", 20.4, 20.4, 3.1)
    c.ellipse("g", 22.5, 20.5, 2, 1.2, 0, on="G")
    c.circle("M", 20.4, 23, 1.8)
    c.line("k", (17.6, 21), (11.8, 22.4), 0.8)
    c.rect("k", 19, 19, 19.99, 19.99)
    c.ellipse("W", 27.5, 16, 8, 2.8, -58, on="A")
    palette = {
        "A": ("#E4F4EC", "mint air"),
        "a": ("#CDEBDC", "lower leaves haze"),
        "S": ("#4E8A3A", "stems"),
        "L": ("#5DB653", "leaves"),
        "l": ("#3C8A36", "leaf veins"),
        "R": ("#E63946", "flower red"),
        "P": ("#FF7F9E", "flower pink"),
        "p": ("#B5173B", "flower throat"),
        "Y": ("#FFD166", "stamens"),
        "G": ("#2BB673", "bird green"),
        "g": ("#1C7F50", "feather shade"),
        "E": ("#E3ECEF", "belly"),
        "M": ("#D6336C", "ruby throat"),
        "W": ("#B8D3E8", "wing"),
        "w": ("#93B6D4", "far wing"),
        "t": ("#24473A", "tail"),
        "k": ("#1E2326", "beak and eye"),
    }
    oval_frame(c)
    return framed("Hummingbird", "蜂鸟", palette, c)


@picture("beach_sunset")
def beach_sunset():
    c = Canvas(40, 54, cells=True)
    bands = (("V", 0), ("P", 9), ("O", 17), ("Y", 24))
    for s, y0 in bands:
        c.paint(s, lambda x, y, y0=y0: y >= y0 - (1 if (int(x) + int(y)) % 2 == 0 else 0))
    c.circle("S", 22, 30, 6)
    c.rect("B", 0, 30, 40, 41)
    c.paint("s", lambda x, y: abs(x - 22) < 6 - (y - 30) * 0.4 and int(y) % 2 == 0, on="B")
    c.paint("W", lambda x, y: 39.4 < y < 41 + 0.8 * math.sin(x / 2))
    c.paint("y", lambda x, y: y >= 41 + 0.8 * math.sin(x / 2))
    c.paint("d", lambda x, y: (int(x) * 5 + int(y) * 3) % 8 == 0, on="y")
    # boat and birds
    c.poly("k", [(29, 33), (34, 33), (33, 34.2), (30, 34.2)])
    c.poly("k", [(31.5, 28), (31.5, 32.8), (29, 32.8)])
    for x, y in ((25, 14), (29, 11), (12, 19)):
        c.stamp(["k k", " k "], x, y)
    # palm
    c.polyline("T", [(9, 52), (8.5, 42), (9.6, 30), (12.6, 19)], 2.2)
    c.paint("t", lambda x, y: int(y) % 3 == 0, on="T")
    for a, l in ((-170, 10), (-140, 9), (-105, 7), (-60, 9), (-25, 11), (10, 9), (150, 8), (40, 7)):
        ra = math.radians(a)
        pts = []
        for i in range(6):
            f = i / 5
            pts.append((12.8 + l * f * math.cos(ra), 18.6 + l * f * math.sin(ra) + 3.2 * f * f))
        c.polyline("L", pts, 1.8)
        c.polyline("l", pts[1:], 0.6)
    c.circle("c", 12.4, 20.4, 1.1)
    c.circle("c", 14, 20.8, 1.1)
    c.star("R", 30, 48, 2.4, 1.0)
    c.star("R", 35, 51, 1.6, 0.7, rotation=-60)
    palette = {
        "V": ("#6A4C93", "evening violet"),
        "P": ("#E56B8A", "rose sky"),
        "O": ("#F59A5B", "orange sky"),
        "Y": ("#FFD29D", "golden haze"),
        "S": ("#FFB627", "setting sun"),
        "B": ("#3D5A80", "sea"),
        "s": ("#F6BD60", "sun glitter"),
        "W": ("#FCE5D3", "surf"),
        "y": ("#E9C27A", "sand"),
        "d": ("#C99A52", "sand shade"),
        "k": ("#2B2D42", "silhouettes"),
        "T": ("#7A4E35", "palm trunk"),
        "t": ("#5A3724", "trunk rings"),
        "L": ("#2F7D4E", "palm fronds"),
        "l": ("#1E5235", "frond ribs"),
        "c": ("#4A3020", "coconuts"),
        "R": ("#E4572E", "starfish"),
    }
    return result("Beach Sunset", "海滩日落", palette, c)


@picture("bouquet")
def bouquet():
    c = Canvas(38, 54, cells=True)
    c.rect("A", 0, 0, 38, 54)
    c.paint("a", lambda x, y: (int(x) + int(y)) % 6 == 0 and y < 44, on="A")
    c.rect("D", 0, 44, 38, 54)
    c.paint("d", lambda x, y: int(y) % 3 == 0, on="D")
    # stems and leaves
    for x1, y1 in ((8, 14), (14, 9), (19, 6), (25, 9), (31, 14), (11, 22), (27, 22), (19, 16)):
        c.line("S", (19, 33), (x1, y1), 0.9)
    for cx, cy, a in ((11, 28, -30), (27, 28, 30), (6, 22, -60), (32, 21, 60), (15, 25, -80), (23, 25, 80)):
        c.ellipse("G", cx, cy, 3.6, 1.4, a)
        c.line("g", (cx - 2.6 * math.cos(math.radians(a)), cy - 2.6 * math.sin(math.radians(a))),
               (cx + 2.6 * math.cos(math.radians(a)), cy + 2.6 * math.sin(math.radians(a))), 0.5, on="G")
    # lavender spikes
    for x0, y0, x1, y1 in ((6, 21, 5, 9), (32, 21, 33, 9)):
        c.line("S", (19, 33), (x0, y0), 0.9)
        for i in range(6):
            f = i / 5
            c.ellipse("V", x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, 1.1, 0.8)
    # roses
    for cx, cy in ((14, 9), (25, 9), (19, 16)):
        c.circle("R", cx, cy, 3.4)
        c.arc("r", cx, cy, 2.2, 0.7, 0, 270)
        c.arc("r", cx, cy, 1.0, 0.7, 90, 360)
    # tulips
    for cx, cy in ((8, 14), (31, 14)):
        c.ellipse("P", cx, cy, 2.4, 3)
        c.poly("P", [(cx - 2.4, cy - 1), (cx - 1.6, cy - 4.2), (cx - 0.4, cy - 2)])
        c.poly("P", [(cx + 2.4, cy - 1), (cx + 1.6, cy - 4.2), (cx + 0.4, cy - 2)])
        c.line("p", (cx + 0.5, cy - 2), (cx + 0.5, cy + 2.5), 0.6)
    # daisies
    for cx, cy in ((11, 22), (27, 22), (19, 5)):
        c.petals("E", cx, cy, 8, 1.9, 1.5, 0.7)
        c.circle("Y", cx, cy, 1.0)
    # vase
    c.poly("U", [(14.5, 31), (23.5, 31), (22.5, 33), (26, 38), (25.5, 44.5), (12.5, 44.5), (12, 38), (15.5, 33)])
    c.rect("u", 14.5, 30.4, 23.5, 31.6)
    c.paint("W", lambda x, y: 37 <= y < 38.2 or (39.6 <= y < 41.8 and int(x) % 3 == 1), on="U")
    c.shade("u", "UW", 1, 0)
    c.ellipse("D", 19, 45, 8.4, 0.9)
    c.ellipse("d", 19, 45.2, 7.6, 0.7)
    arch_frame(c, 0)
    palette = {
        "A": ("#E6DDEF", "wall"),
        "a": ("#D4C8E3", "wallpaper dots"),
        "D": ("#B07D56", "table"),
        "d": ("#8E5E3B", "wood grain"),
        "S": ("#4F8F3A", "stems"),
        "G": ("#5FB55A", "leaves"),
        "g": ("#3B7F36", "leaf veins"),
        "V": ("#9B72CF", "lavender"),
        "R": ("#D62839", "rose red"),
        "r": ("#8F1626", "rose curls"),
        "P": ("#FF8FB1", "tulip pink"),
        "p": ("#E0527F", "tulip lines"),
        "E": ("#FFF4DE", "daisy petals"),
        "Y": ("#FFC933", "daisy hearts"),
        "U": ("#3A7CA5", "vase blue"),
        "u": ("#24597A", "vase shade"),
        "W": ("#DCEFFA", "vase pattern"),
    }
    return framed("Bouquet", "花束", palette, c)


@picture("tiger")
def tiger():
    c = Canvas(40, 48, cells=True)
    c.rect("A", 0, 0, 40, 52)
    # jungle leaves and blossoms
    for cx, cy, rx, ry, a in ((3, 4, 8, 3, 30), (37, 6, 8, 3, -35), (2, 42, 8, 3.2, -30), (38, 43, 8, 3.2, 30),
                              (10, 47, 6, 2.4, -10), (30, 47.5, 6, 2.4, 10), (1, 24, 5, 2.2, 80), (39, 26, 5, 2.2, -80)):
        c.ellipse("L", cx, cy, rx, ry, a)
        ra = math.radians(a)
        c.line("l", (cx - rx * 0.8 * math.cos(ra), cy - rx * 0.8 * math.sin(ra)),
               (cx + rx * 0.8 * math.cos(ra), cy + rx * 0.8 * math.sin(ra)), 0.6, on="L")
    for cx, cy in ((6, 10), (34, 40), (5, 36)):
        c.petals("F", cx, cy, 5, 1.5, 1.5, 1.0, rotation=-90)
        c.circle("f", cx, cy, 0.8)
    # ears
    for ex, sgn in ((8.5, -1), (31.5, 1)):
        c.circle("D", ex, 14.5, 5)
        c.circle("O", ex, 14.5, 4.2)
        c.circle("K", ex - sgn * 0.5, 15.2, 2.6)
    # head
    c.ellipse("O", 20, 26.5, 15.4, 13.6)
    c.poly("O", [(4.8, 27), (9.5, 32), (13, 40.5), (6.2, 35.5)])
    c.poly("O", [(35.2, 27), (30.5, 32), (27, 40.5), (33.8, 35.5)])
    c.ellipse("o", 20, 32, 13.5, 8.4, on="O")
    c.edge("D", "Oo")
    # white fur
    c.poly("E", [(7.2, 31), (10, 32.6), (12.6, 38.6), (8.4, 35.6)])
    c.poly("E", [(32.8, 31), (30, 32.6), (27.4, 38.6), (31.6, 35.6)])
    for ex in (13.2, 26.8):
        c.ellipse("E", ex, 19.8, 3.0, 1.3)
    c.circle("E", 17, 33.6, 3.6)
    c.circle("E", 23, 33.6, 3.6)
    c.ellipse("E", 20, 38.2, 3.2, 1.8)
    # stripes
    for sx, top, bottom, w in ((20, 13, 19.6, 2.4), (16.4, 13.6, 18, 1.6), (23.6, 13.6, 18, 1.6)):
        c.poly("K", [(sx - w / 2, top), (sx + w / 2, top), (sx, bottom)])
    for side in (1, -1):
        for y, l in ((21.5, 5.5), (25.5, 6.5), (29.5, 5.5)):
            x0 = 20 + side * 15.6
            c.poly("K", [(x0, y - 1), (x0 - side * l, y + 0.6), (x0 - side * (l - 1.2), y + 1.2), (x0, y + 0.8)],
                   on="OoD")
    # eyes
    for ex in (13.4, 26.6):
        c.ellipse("K", ex, 24.2, 3.3, 2.1)
        c.ellipse("Y", ex, 24.2, 2.5, 1.4)
        c.rect("k", int(ex), 23, int(ex) + 0.99, 25.2)
        c.set(int(ex) + 1, 23, "E")
    # nose and mouth
    c.poly("N", [(17.4, 29.4), (22.6, 29.4), (20, 32.4)])
    c.rect("n", 17.4, 29, 22.6, 29.8, on="N")
    c.line("K", (20.5, 32), (20.5, 34.6), 0.8)
    c.arc("K", 17.9, 34.4, 2.6, 0.9, 10, 100)
    c.arc("K", 23.1, 34.4, 2.6, 0.9, 80, 170)
    for x, y in ((15, 33), (16, 35), (14, 35), (24, 33), (23, 35), (25, 35)):
        c.set(x, y, "k")
    for y, dy in ((33.5, -2), (35.5, 0), (37.5, 2)):
        c.line("W", (13.5, y), (1.5, y + dy), 0.6, on="ALOoD")
        c.line("W", (26.5, y), (38.5, y + dy), 0.6, on="ALOoD")
    palette = {
        "A": ("#DDF0D0", "jungle light"),
        "L": ("#4FA64A", "leaves"),
        "l": ("#2F7A34", "leaf ribs"),
        "F": ("#FF7FA8", "blossoms"),
        "f": ("#FFD166", "blossom hearts"),
        "O": ("#F28C28", "tiger orange"),
        "o": ("#F8A94F", "light orange"),
        "D": ("#C9631A", "shade orange"),
        "K": ("#2B2220", "stripes"),
        "E": ("#FFF4E4", "white fur"),
        "Y": ("#FFC83D", "amber eyes"),
        "k": ("#4A3B36", "pupils and spots"),
        "N": ("#EE8B9B", "nose pink"),
        "n": ("#C85C70", "nose shade"),
        "W": ("#8A7F7A", "whiskers"),
    }
    return result("Tiger", "老虎", palette, c)


@picture("fruit_basket")
def fruit_basket():
    c = Canvas(40, 50, cells=True)
    c.rect("A", 0, 0, 40, 50)
    c.paint("a", lambda x, y: (int(x) // 4 + int(y) // 4) % 2 == 0 and y < 40, on="A")
    c.rect("T", 0, 40, 40, 50)
    c.paint("t", lambda x, y: int(y) == 40 or (int(x) + 2 * int(y)) % 9 == 0, on="T")
    # basket handle behind the fruit
    c.arc("B", 20, 27, 14, 1.8, 185, 355)
    # fruit
    c.ellipse("Y", 14, 22.5, 7.4, 3, -20)
    c.rect("b", 20.4, 18, 21.6, 19.6)
    for cx, cy in ((22, 19.5), (24.5, 18.5), (23.5, 21.8), (26.4, 21), (25.4, 24), (28, 23.6)):
        c.circle("V", cx, cy, 1.6)
        c.set(int(cx) - 1, int(cy) - 1, "v")
    c.line("G", (24.5, 17), (26.5, 14.5), 0.9)
    c.ellipse("G", 28, 15, 2.2, 1.0, -20)
    c.circle("O", 29.5, 27.8, 4.4)
    c.paint("o", lambda x, y: (x - 28) ** 2 + (y - 26.4) ** 2 < 2.2, on="O")
    c.circle("R", 11, 28.2, 4.2)
    c.circle("r", 9.6, 26.6, 1.5, on="R")
    c.rect("b", 11, 22.4, 11.99, 24.4)
    c.ellipse("G", 13.4, 23.4, 1.8, 0.8, -20)
    c.circle("P", 20, 27.5, 4)
    c.ellipse("P", 20, 24, 2.4, 2.8)
    c.paint("p", lambda x, y: x > 21.6, on="P")
    c.line("b", (20, 21.6), (20.6, 20.2), 0.8)
    strawberries = ((4.5, 45), (35.5, 45.5), (31, 47.5))
    # basket
    c.poly("B", [(5, 30.5), (35, 30.5), (31.5, 42), (8.5, 42)])
    c.paint("W", lambda x, y: (int(y) - 30) % 3 == 0 or ((int(x) + (int(y) - 30) // 3 * 2) % 4 == 0), on="B")
    c.rect("W", 4.4, 30, 35.6, 31.6)
    c.rect("B", 4.4, 30.6, 35.6, 31)
    c.ellipse("k", 20, 42.6, 12, 0.9)
    for cx, cy in strawberries:
        c.ellipse("k", cx + 0.6, cy + 2.4, 2.6, 0.7)
        c.poly("S", [(cx - 2.4, cy - 1.2), (cx + 2.4, cy - 1.2), (cx + 1.6, cy + 1.2), (cx, cy + 2.6),
                     (cx - 1.6, cy + 1.2)])
        for dx, dy in ((-1, 0), (1, 0), (0, 1)):
            c.set(int(cx + dx), int(cy + dy), "s")
        c.rect("G", cx - 1.8, cy - 2, cx + 1.8, cy - 1.2)
        c.set(int(cx), int(cy - 3), "G")
    palette = {
        "A": ("#FFF1DC", "wall"),
        "a": ("#FBE3C4", "wall checks"),
        "T": ("#C8E0F4", "tablecloth"),
        "t": ("#9EC3E6", "cloth weave"),
        "B": ("#C68642", "basket"),
        "W": ("#8D5524", "wicker"),
        "k": ("#A9BBD0", "shadow"),
        "Y": ("#FFD93D", "banana"),
        "V": ("#8E44AD", "grapes"),
        "v": ("#C39BD3", "grape shine"),
        "G": ("#4CAF50", "leaves"),
        "b": ("#6B4226", "stalks"),
        "O": ("#FF9F1C", "orange"),
        "o": ("#FFC56E", "orange shine"),
        "R": ("#D62839", "apple red"),
        "r": ("#FF8C9B", "apple shine"),
        "P": ("#B5D84B", "pear"),
        "p": ("#8DB32B", "pear shade"),
        "S": ("#E63946", "strawberries"),
        "s": ("#FFE066", "seeds"),
    }
    return result("Fruit Basket", "水果篮", palette, c)


@picture("moonlit_cat")
def moonlit_cat():
    c = Canvas(40, 56, cells=True)
    c.rect("N", 0, 0, 40, 56)
    c.paint("n", lambda x, y: y > 20)
    c.circle("m", 19, 27, 13.6)
    c.circle("M", 19, 27, 12)
    for cx, cy, r in ((11, 21, 1.8), (26, 19, 1.5), (27, 32, 2), (10, 33, 1.2), (23, 24, 1)):
        c.circle("c", cx, cy, r, on="M")
    for x, y in ((4, 4), (10, 8), (3, 16), (17, 3), (37, 4), (37, 16), (35, 36), (28, 8), (2, 30)):
        c.stamp([" S ", "SSS", " S "], x - 1, y - 1)
    # far houses
    for x0, x1, top in ((0, 5, 38), (5, 10, 41), (33, 37, 38), (37, 40, 40)):
        c.rect("H", x0, top, x1, 56)
        for wx in range(int(x0) + 1, int(x1) - 1, 3):
            c.rect("Y", wx, top + 2, wx + 0.99, top + 3.99)
    # the roof
    c.poly("R", [(0, 47), (20, 40), (40, 47), (40, 56), (0, 56)])
    c.paint("r", lambda x, y: (int(y) % 2 == 0 and int(x) % 3 == 0) or (int(y) % 2 == 1 and int(x) % 3 == 1), on="R")
    c.rect("B", 31, 37, 35, 45)
    c.rect("b", 30.4, 35.6, 35.6, 37.4)
    # cat, sitting, seen from behind, looking at the moon
    cx = 18
    c.ellipse("K", cx, 41, 8, 4.6)
    c.ellipse("K", cx, 36.5, 6.2, 7)
    c.ellipse("K", cx, 25.4, 4.2, 3.6)
    c.poly("K", [(cx - 4.4, 24.6), (cx - 3.9, 17.2), (cx - 0.8, 22.2)])
    c.poly("K", [(cx + 4.4, 24.6), (cx + 3.9, 17.2), (cx + 0.8, 22.2)])
    c.polyline("K", [(cx + 6, 44), (cx + 10, 44.8), (cx + 12.6, 42.8), (cx + 12.4, 39.8)], 1.7)
    c.outline("k", "K", into="Mmc")
    # garland of lights between the chimney and the edge
    for i in range(9):
        x = 1 + i * 1.2
        y = 43.5 + 1.4 * math.sin(i / 8 * math.pi)
        c.set(int(x), int(y), "L" if i % 2 else "Y")
        c.set(int(x), int(y) + 1, "L" if i % 2 else "Y")
    palette = {
        "N": ("#1B2550", "night"),
        "n": ("#26346B", "night glow"),
        "M": ("#FFF3C4", "moon"),
        "m": ("#FFE08A", "moon halo"),
        "c": ("#EBD89A", "moon craters"),
        "S": ("#FFE9A8", "stars"),
        "H": ("#141B3A", "far houses"),
        "Y": ("#FFC94A", "lit windows"),
        "R": ("#6B3A4E", "roof tiles"),
        "r": ("#4E2838", "tile edges"),
        "B": ("#8A4B3C", "chimney"),
        "b": ("#5E3026", "chimney top"),
        "K": ("#1F1A24", "cat"),
        "k": ("#C9A85C", "moon rim"),
        "L": ("#FF7AA8", "pink lights"),
    }
    return result("Moonlit Cat", "月夜猫咪", palette, c)


@picture("birthday_cake")
def birthday_cake():
    c = Canvas(38, 54, cells=True)
    c.rect("A", 0, 0, 38, 54)
    c.paint("a", lambda x, y: int(x) % 6 in (0, 1) and y < 44, on="A")
    c.rect("T", 0, 46, 38, 54)
    c.paint("t", lambda x, y: (int(x) // 2 + int(y) // 2) % 2 == 0, on="T")
    # bunting
    for i in range(7):
        x = 2 + i * 5.6
        sag = 3 + 2.4 * math.sin(i / 6 * math.pi)
        c.poly("RGBYPRG"[i], [(x - 2, sag), (x + 2, sag + 0.3), (x + 0.1, sag + 4)])
    c.polyline("k", [(0, 2.6), (10, 5), (19, 5.6), (28, 5), (38, 2.6)], 0.6)
    # plate and cake
    c.ellipse("W", 19, 45.5, 16, 2.2)
    c.ellipse("w", 19, 46.3, 15, 1.4)
    c.rect("C", 5, 34, 33, 45)
    c.rect("c", 5, 37.8, 33, 39.4)
    c.rect("C", 9, 24.6, 29, 34)
    c.rect("c", 9, 28.2, 29, 29.6)
    # icing with drips
    for y0, x0, x1 in ((34, 5, 33), (24.6, 9, 29)):
        c.rect("I", x0, y0 - 1, x1, y0 + 0.8)
        for x in range(int(x0), int(x1) + 1, 3):
            c.rect("I", x, y0, x + 0.99, y0 + 1.8 + (x % 2))
    # strawberries on the top tier and sprinkles
    for x in (11, 16, 22, 27):
        c.circle("S", x, 23.2, 1.2)
    for (x, y), s in zip(((7, 41), (12, 36), (18, 42), (24, 37), (30, 42), (14, 31), (20, 27), (26, 32),
                          (9, 43), (28, 36)), "YBPYBPYBPB"):
        c.rect(s, x, y, x + 1.99, y + 0.99)
    # candles
    for x in (12, 16, 20, 24):
        c.rect("L", x, 16, x + 1.99, 22.4)
        c.paint("l", lambda px, py: int(py) % 2 == 0, on="L")
        c.ellipse("F", x + 1, 13.6, 0.9, 1.6)
        c.set(x, 14, "f")
        c.set(x + 1, 14, "f")
        c.set(x + 1, 15, "f")
    # balloons
    for cx, cy, col in ((4, 14, "R"), (34, 13, "B"), (32.5, 21, "Y")):
        c.ellipse(col, cx, cy, 2.6, 3.2)
        c.set(int(cx) - 1, int(cy) - 2, "W")
        c.polyline("k", [(cx, cy + 3.2), (cx + 0.8, cy + 6), (cx - 0.4, cy + 9)], 0.6)
    palette = {
        "A": ("#FFF0F5", "party wall"),
        "a": ("#FFE0EC", "wall stripes"),
        "T": ("#BDE0FE", "tablecloth"),
        "t": ("#A2D2FF", "cloth checks"),
        "W": ("#E9EEF5", "plate"),
        "w": ("#C5CEDB", "plate rim"),
        "C": ("#F9C784", "sponge"),
        "c": ("#E07A5F", "jam"),
        "I": ("#FFB5C9", "pink icing"),
        "S": ("#E63946", "strawberries"),
        "Y": ("#FFD166", "yellow"),
        "B": ("#4CC9F0", "blue"),
        "P": ("#B388EB", "violet"),
        "G": ("#06D6A0", "green"),
        "R": ("#EF476F", "red"),
        "L": ("#F1F7FF", "candles"),
        "l": ("#7FB3F5", "candle stripes"),
        "F": ("#FF9F1C", "flames"),
        "f": ("#FFE066", "flame hearts"),
        "k": ("#8D99AE", "strings"),
    }
    return result("Birthday Cake", "生日蛋糕", palette, c)


@picture("mountain_lake")
def mountain_lake():
    c = Canvas(40, 56, cells=True)
    c.rect("A", 0, 0, 40, 56)
    c.paint("a", lambda x, y: y > 12)
    c.circle("S", 30, 8, 3)
    for cx, cy, w in ((9, 6, 5), (22, 12, 3.4)):
        c.ellipse("C", cx, cy, w, 1.8)
        c.circle("C", cx - 1, cy - 1.2, w / 2.2)
    # mountains
    c.poly("M", [(-2, 32), (12, 12), (22, 26), (28, 16), (42, 32)])
    c.paint("m", lambda x, y: (x > 12 and y < 26 and x - 12 < (y - 12) * 0.8) or (x > 28 and x - 28 < (y - 16) * 1.2),
            on="M")
    c.poly("W", [(12, 12), (15.2, 16.5), (13.4, 16), (12, 17.4), (10.4, 15.8), (8.6, 17)])
    c.poly("W", [(28, 16), (30.6, 19.5), (29, 19.2), (27.6, 20.4), (26.4, 19.2), (25.2, 20)])
    # forest line
    c.paint("F", lambda x, y: y > 30 - 1.5 * abs(math.sin(x * 0.9)) * 2)
    for x in range(1, 40, 3):
        c.poly("f", [(x - 1.6, 33), (x + 1.6, 33), (x, 26.5 + (x % 2))])
    c.rect("F", 0, 32, 40, 34)
    # the lake with the reflection
    c.rect("L", 0, 34, 40, 48)
    c.paint("r", lambda x, y: y < 44 and y - 34 < 10 - abs(x - 12) * 0.8 and (int(y) % 2 == 0), on="L")
    c.paint("r", lambda x, y: y < 42 and y - 34 < 8 - abs(x - 28) * 1.0 and (int(y) % 2 == 0), on="L")
    c.paint("l", lambda x, y: int(y) % 3 == 1 and (int(x) + int(y)) % 7 < 2, on="L")
    # near shore, boat, flowers
    c.paint("G", lambda x, y: y > 47 + 1.4 * math.sin(x / 4))
    c.paint("g", lambda x, y: (int(x) * 5 + int(y) * 3) % 7 == 0, on="G")
    c.poly("B", [(22, 42), (30, 42), (28.6, 43.8), (23.4, 43.8)])
    c.poly("Y", [(27, 37.6), (27, 41.6), (30, 41.6)])
    c.rect("b", 26, 37, 26.99, 41.99)
    for (x, y), s in zip(((3, 51), (8, 53), (13, 50), (31, 51), (36, 53), (19, 54), (25, 52)), "PVPVPVP"):
        c.stamp([" s ", "sYs", " s "], x - 1, y - 1, key={"s": s})
    palette = {
        "A": ("#9FD3F7", "high sky"),
        "a": ("#C7E7FB", "low sky"),
        "C": ("#F4FAFF", "clouds"),
        "S": ("#FFD54F", "sun"),
        "M": ("#8E9AAF", "mountains"),
        "m": ("#6B7791", "mountain shade"),
        "W": ("#F1F4F8", "snow"),
        "F": ("#2E7D4F", "forest"),
        "f": ("#1F5E3A", "fir trees"),
        "L": ("#4F9FD6", "lake"),
        "r": ("#7E8FA8", "reflection"),
        "l": ("#A7D4F2", "sparkles"),
        "G": ("#8ACB6E", "meadow"),
        "g": ("#69AF52", "meadow shade"),
        "B": ("#B5651D", "boat"),
        "b": ("#6B3E1F", "mast"),
        "Y": ("#FFE8A3", "sail"),
        "P": ("#FF7AB6", "pink flowers"),
        "V": ("#B388EB", "violet flowers"),
    }
    return result("Mountain Lake", "山间湖泊", palette, c)


@picture("unicorn")
def unicorn():
    c = Canvas(40, 56, cells=True)
    c.rect("A", 0, 0, 40, 56)
    # rainbow arc behind
    for i, s in enumerate("ROYGBV"):
        c.paint(s, lambda x, y, i=i: 16.5 - i * 1.2 >= math.hypot(x - 20, y - 30) > 15.3 - i * 1.2 and y < 30)
    for cx in (5, 35):
        c.circle("C", cx, 30, 3.4)
        c.circle("C", cx - 3, 31.4, 2.4)
        c.circle("C", cx + 3, 31.4, 2.4)
    for x, y in ((4, 5), (34, 4), (9, 14), (31, 16), (19, 3), (3, 40), (37, 42)):
        c.stamp([" s ", "sss", " s "], x - 1, y - 1, key={"s": "Y"})
    # grass
    c.paint("G", lambda x, y: y > 48 + math.sin(x / 3))
    c.paint("g", lambda x, y: (int(x) * 3 + int(y) * 7) % 6 == 0, on="G")
    # body and legs
    c.ellipse("W", 21, 38, 9, 6)
    for x in (14.5, 18.5, 24, 27.5):
        c.rrect("W", x - 1.3, 40, x + 1.3, 49, 0.8)
        c.rect("H", x - 1.3, 47.6, x + 1.3, 49.4)
    # tail
    c.polyline("P", [(29.5, 35), (33, 36), (35, 40), (34, 45)], 2.4)
    c.polyline("p", [(30, 36.5), (33.4, 38), (34, 43)], 1.0)
    # neck and head
    c.poly("W", [(13, 39), (20, 36), (17, 27), (11, 24.5), (8.5, 30)])
    c.ellipse("W", 10.5, 24.5, 5, 3.6, 25)
    c.ellipse("W", 6.6, 27, 2.8, 2.2, 25)
    c.ellipse("N", 5.6, 27.4, 1.6, 1.4)
    c.set(5, 27, "k")
    c.poly("W", [(11, 20), (12.6, 16.4), (13.6, 21)])
    # horn
    c.poly("Y", [(9.6, 20.6), (11.6, 20.8), (8, 12)])
    c.paint("y", lambda x, y: int(y * 1.0 + x * 0.4) % 2 == 0, on="Y")
    # mane
    for (x, y), s in zip(((13.4, 21.6), (15.4, 24), (17, 27), (18.4, 30.4), (19.4, 33.4), (12, 19.6)), "PVBPVB"):
        c.circle(s, x, y, 2)
    c.rect("k", 9, 23, 10.99, 23.99)
    c.set(10, 22, "k")
    c.rect("N", 8, 25, 8.99, 25.99)
    c.outline("w", "WN", into="ACROYGBVsY")
    palette = {
        "A": ("#EAF1FF", "dreamy sky"),
        "R": ("#FF8FA3", "rainbow red"),
        "O": ("#FFC078", "rainbow orange"),
        "Y": ("#FFE066", "gold"),
        "G": ("#8CE99A", "meadow"),
        "g": ("#69DB7C", "meadow shade"),
        "B": ("#74C0FC", "sky blue"),
        "V": ("#B197FC", "lilac"),
        "C": ("#FFFFFF", "clouds"),
        "W": ("#FFF5FA", "unicorn white"),
        "w": ("#C9B3D9", "outline lilac"),
        "H": ("#E0B0FF", "hooves"),
        "P": ("#FF9EC7", "mane pink"),
        "p": ("#F06595", "mane shade"),
        "y": ("#F5B700", "horn twist"),
        "N": ("#FFC9DE", "muzzle pink"),
        "k": ("#3B2F4A", "eye"),
    }
    return result("Unicorn", "独角兽", palette, c)
