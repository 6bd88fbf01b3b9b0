"""The pictures of the free levels, from a 4-colour heart to 18-colour scenes (their order is
the table in generate.py)."""

import math

from mosaic import Canvas
from registry import picture


def result(title, title_zh, palette, canvas, **extra):
    d = {"title": title, "title_zh": title_zh, "palette": palette, "canvas": canvas}
    d.update(extra)
    return d


@picture("heart")
def heart():
    c = Canvas(12, 12)
    c.stamp([
        "............",
        ".ooo....ooo.",
        "oRPRo..oRRRo",
        "oPPPRooRRRRo",
        "oPRRRRRRRRSo",
        "oRRRRRRRRRSo",
        ".oRRRRRRRSo.",
        "..oRRRRRSo..",
        "...oRRRSo...",
        "....oRSo....",
        ".....oo.....",
        "............",
    ], 0, 0)
    palette = {
        "R": ("#E8394A", "red"),
        "o": ("#8E1B2C", "dark red"),
        "S": ("#C0243A", "deep red"),
        "P": ("#FFB3BE", "pink"),
    }
    return result("Heart", "爱心", palette, c)


@picture("strawberry")
def strawberry():
    c = Canvas(13, 14)
    c.stamp([
        ".............",
        "......G......",
        "...GG.G.GG...",
        ".GGGGGGGGGGG.",
        "oRRGGRGRGGRRo",
        "oRRRRRRRRRRRo",
        "oRYRRRYRRRYRo",
        ".oRRRRRRRRRo.",
        ".oRRYRRRYRRo.",
        "..oRRRRRRRo..",
        "..oRYRRRYRo..",
        "...oRRRRRo...",
        "....oRYRo....",
        ".....ooo.....",
    ], 0, 0)
    palette = {
        "R": ("#E53945", "strawberry red"),
        "G": ("#3FA34D", "leaf green"),
        "o": ("#9B1D2A", "dark red"),
        "Y": ("#FFD23F", "seed yellow"),
    }
    return result("Strawberry", "草莓", palette, c)


@picture("mushroom")
def mushroom():
    c = Canvas(14, 15)
    c.stamp([
        "..............",
        ".....oooo.....",
        "...ooRRRRoo...",
        "..oRRWWRRRRo..",
        ".oRRWWWWRRWRo.",
        ".oRRRWWRRRRRo.",
        "oRWWRRRRRWWRRo",
        "oRWWRRRRWWWRRo",
        "oRRRRRRRRRRRRo",
        ".oooooooooooo.",
        "....oBBBBo....",
        "....oBBBBo....",
        "...ooBBBBoo...",
        ".GGGGooooGGGG.",
        "..............",
    ], 0, 0)
    palette = {
        "R": ("#E63E3E", "cap red"),
        "W": ("#FFF1D0", "cream spots"),
        "B": ("#F2D3A2", "stem beige"),
        "o": ("#5A2E1E", "dark brown"),
        "G": ("#6BBF59", "grass green"),
    }
    return result("Mushroom", "蘑菇", palette, c)


@picture("apple")
def apple():
    c = Canvas(15, 16)
    c.stamp([
        "...............",
        ".......b.......",
        ".......bLLL....",
        ".......bLLLL...",
        "...ooo.b.LL....",
        "..oRRRobooo....",
        ".oRPPRRRRRRo...",
        ".oRPRRRRRRRRo..",
        "oRPPRRRRRRRRRo.",
        "oRPRRRRRRRRDRo.",
        "oRRRRRRRRRRDRo.",
        "oRRRRRRRRRDDRo.",
        ".oRRRRRRRDDRo..",
        "..oRRRRRRRRo...",
        "...oooRooo.....",
        "......o........",
    ], 0, 0)
    palette = {
        "R": ("#D7263D", "apple red"),
        "o": ("#7A1020", "dark red"),
        "P": ("#FF8FA0", "shine"),
        "D": ("#A8182E", "shadow red"),
        "L": ("#58B947", "leaf green"),
        "b": ("#6B4226", "stem brown"),
    }
    return result("Apple", "苹果", palette, c)


@picture("fish")
def fish():
    c = Canvas(16, 16)
    c.stamp([
        ".BB.............",
        "B..B............",
        "B..B............",
        ".BB....kkkk...kk",
        "...B..kDDDDk.kDk",
        "..B.kkOODDOkkDDk",
        "...kOOODDOOOkDDk",
        "..kOkBODDOOOODk.",
        "G.kOkkODDOOOODk.",
        "GkOOOOODDOOOkDDk",
        ".GkYYYYDDYYkkDDk",
        ".G.kYYYDDYYk.kDk",
        "G...kkDDDkk...kk",
        "GG....kDk......G",
        ".G............GG",
        "GG.............G",
    ], 0, 0)
    palette = {
        "O": ("#FF8C2B", "orange"),
        "D": ("#E4572E", "fin red"),
        "Y": ("#FFD36E", "belly yellow"),
        "k": ("#2D2A4A", "ink"),
        "B": ("#6EC6F0", "bubble blue"),
        "G": ("#4CAF6A", "seaweed green"),
    }
    return result("Fish", "小鱼", palette, c)


@picture("flower")
def flower():
    c = Canvas(17, 19)
    c.stamp([
        ".................",
        ".....DD...DD.....",
        "....DPPD.DPPD....",
        "....DPPPDPPPD....",
        "..DDDPPPPPPPDDD..",
        ".DPPPPPYYYPPPPPD.",
        ".DPPPPYYOYYPPPPD.",
        "..DPPPYOOOYPPPD..",
        ".DPPPPYYOYYPPPPD.",
        ".DPPPPPYYYPPPPPD.",
        "..DDDPPPPPPPDDD..",
        "....DPPPDPPPD....",
        "....DPPD.DPPD....",
        ".....DD.G.DD.....",
        "...LL...G...LL...",
        "..LLLL..G..LLLL..",
        "...LLLL.G.LLLL...",
        ".....LLLGLLL.....",
        "........G........",
    ], 0, 0)
    palette = {
        "P": ("#FF6FAE", "petal pink"),
        "D": ("#C23B7A", "deep pink"),
        "Y": ("#FFD447", "yellow"),
        "O": ("#F28C28", "orange"),
        "G": ("#2E7D32", "stem green"),
        "L": ("#66BB6A", "leaf green"),
    }
    return result("Flower", "花朵", palette, c)


@picture("cat_face")
def cat_face():
    c = Canvas(18, 19)
    c.stamp([
        "..................",
        "...k..........k...",
        "...kk........kk...",
        "...kPk......kPk...",
        "...kPOk....kOPk...",
        "...kPOOkkkkOOPk...",
        "..kOOOODOODOOOOk..",
        "..kOOOODOODOOOOk..",
        ".kOOOOOOOOOOOOOOk.",
        ".kOOGkGOOOOGkGOOk.",
        ".kOOGkGOOOOGkGOOk.",
        ".kDDOOOCPPCOOODDk.",
        "kkkOOCCCkkCCCOOkkk",
        ".kOOOCCkCCkCCOOOk.",
        "kk.kOOOCCCCOOOk.kk",
        "...kkOOOOOOOOkk...",
        "....kRRRRRRRRk....",
        ".....kkkkkkkk.....",
        "..................",
    ], 0, 0)
    palette = {
        "O": ("#F5A142", "ginger"),
        "D": ("#C96A1B", "stripe brown"),
        "C": ("#FFF0D6", "cream"),
        "P": ("#FF9BB3", "pink"),
        "G": ("#7BC950", "eye green"),
        "k": ("#3B2A26", "dark brown"),
        "R": ("#E23E57", "collar red"),
    }
    return result("Cat Face", "猫脸", palette, c)


@picture("ice_cream")
def ice_cream():
    c = Canvas(18, 22, cells=True)
    c.poly("T", [(3, 13), (15, 13), (9.5, 21.8)])
    c.paint("B", lambda x, y: int(x + y) % 3 == 0 or int(x - y) % 3 == 0, on="T")
    c.ellipse("M", 9, 11, 7, 3)
    for x in (3.5, 6.5, 9.5, 12.5, 14.5):
        c.circle("M", x, 13.2, 1.4)
    c.circle("P", 9, 6.5, 4.6)
    c.rect("P", 5, 8, 13, 9.5)
    for x, y in ((6, 5), (9, 3), (11, 6), (7, 8), (12, 8), (9, 7)):
        c.set(x, y, "Y")
    for x, y in ((5, 11), (8, 12), (11, 11), (13, 12), (7, 10), (10, 13)):
        c.set(x, y, "D")
    c.circle("R", 10, 1.8, 1.5)
    c.set(11, 0, "B")
    c.set(12, 0, "B")
    palette = {
        "T": ("#F2C27B", "waffle tan"),
        "B": ("#B8783A", "waffle brown"),
        "M": ("#8FE3C4", "mint"),
        "P": ("#FF9EC4", "strawberry pink"),
        "Y": ("#FFE45C", "sprinkle yellow"),
        "D": ("#6B3E26", "chocolate chips"),
        "R": ("#E0263C", "cherry red"),
    }
    return result("Ice Cream", "冰淇淋", palette, c)


@picture("house")
def house():
    c = Canvas(20, 22, cells=True)
    c.circle("Y", 16.5, 3, 2.3)
    c.rect("C", 13, 3, 15, 8)
    c.rect("D", 12.6, 2.2, 15.4, 3)
    c.poly("R", [(1, 10.6), (10, 2.6), (19, 10.6)])
    c.rect("D", 1, 10, 19, 11)
    c.rect("W", 3, 11, 17, 19)
    c.rect("B", 8, 13, 12, 19)
    c.set(11, 16, "Y")
    for x0 in (4, 13):
        c.rect("L", x0, 13, x0 + 3, 16)
        c.set(x0 + 1, 14, "W")
        c.set(x0 + 1, 15, "W")
    c.rect("G", 0, 19, 20, 22)
    c.rect("B", 8, 19, 12, 20)
    for cx in (2.5, 17.5):
        c.circle("g", cx, 18.5, 2)
    palette = {
        "W": ("#FFE7B0", "wall yellow"),
        "R": ("#E4572E", "roof red"),
        "D": ("#9C2F1C", "roof shade"),
        "C": ("#B0736A", "brick"),
        "B": ("#8A5A3B", "door brown"),
        "L": ("#8ED1F5", "window blue"),
        "G": ("#7CC464", "grass green"),
        "g": ("#3D8B3D", "bush green"),
        "Y": ("#FFCC33", "sun yellow"),
    }
    return result("House", "小房子", palette, c)


@picture("cupcake")
def cupcake():
    c = Canvas(20, 24, cells=True)
    c.poly("T", [(3.6, 15.5), (16.4, 15.5), (14.8, 23.5), (5.2, 23.5)])
    c.paint("V", lambda x, y: int(x) % 3 == 1, on="T")
    for cx, cy, rx, ry in ((10, 14.5, 7.8, 2.4), (10, 12, 6.6, 2.4), (10, 9.5, 5.2, 2.2), (10, 7.3, 3.4, 1.8)):
        c.ellipse("F", cx, cy + 0.7, rx, ry)
        c.ellipse("P", cx, cy, rx, ry - 0.3)
    c.circle("R", 10, 4.2, 1.9)
    for x, y in ((10, 2), (10, 1), (11, 1), (11, 0), (12, 0)):
        c.set(x, y, "k")
    for (x, y), s in zip(((6, 13), (13, 14), (9, 11), (12, 11), (7, 10), (10, 8), (8, 14), (14, 12), (11, 13),
                          (5, 14), (9, 7), (11, 9)), "YBYBBYBYBYYB"):
        c.set(x, y, s)
    palette = {
        "P": ("#FFB6D3", "frosting pink"),
        "F": ("#E0528F", "frosting shade"),
        "T": ("#5FC8C0", "wrapper teal"),
        "V": ("#2F9C95", "wrapper stripe"),
        "R": ("#E0263C", "cherry red"),
        "Y": ("#FFD23F", "sprinkle yellow"),
        "B": ("#4F8FE6", "sprinkle blue"),
        "k": ("#6B4226", "stem brown"),
    }
    return result("Cupcake", "纸杯蛋糕", palette, c)


@picture("butterfly")
def butterfly():
    c = Canvas(22, 24, cells=True)
    # left half, mirrored at the end
    c.ellipse("E", 5.6, 8.6, 5.6, 5.2, -25)
    c.ellipse("O", 5.8, 8.8, 4.6, 4.2, -25)
    c.ellipse("L", 7.6, 10.2, 2.4, 2.0, -25, on="O")
    c.circle("Y", 4.2, 6.6, 1.3)
    c.circle("Y", 3.0, 10.0, 1.0)
    c.ellipse("E", 6.8, 17.2, 4.4, 4.4, 20)
    c.ellipse("P", 7.0, 17.0, 3.4, 3.5, 20)
    c.circle("B", 6.4, 17.6, 1.5)
    c.ellipse("k", 11, 13.5, 1.1, 7.2)
    c.circle("k", 11, 5.4, 1.7)
    c.polyline("k", [(10.2, 4.2), (8.6, 2.2), (7.2, 1.4)], 1.2)
    c.circle("A", 7, 1.4, 0.9)
    c.mirror()
    c.paint("T", lambda x, y: int(y) % 3 == 0, on="k")
    palette = {
        "O": ("#FF9F1C", "orange"),
        "L": ("#FFD166", "light gold"),
        "E": ("#5E2B7E", "wing edge purple"),
        "Y": ("#FFF3B0", "pale spots"),
        "P": ("#F25C9A", "pink"),
        "B": ("#4CC9F0", "sky blue"),
        "k": ("#33243F", "body"),
        "T": ("#8C6BB1", "body stripes"),
        "A": ("#E63946", "antenna tips"),
    }
    return result("Butterfly", "蝴蝶", palette, c)


@picture("sailboat")
def sailboat():
    c = Canvas(26, 31, cells=True, scale=26 / 22)
    c.rect("A", 0, 0, 22, 21)
    c.circle("Y", 18.5, 3.5, 2.4)
    c.ellipse("L", 4.5, 4.5, 3.2, 1.3)
    c.ellipse("L", 6.5, 3.6, 2.2, 1.3)
    c.line("M", (11, 2.5), (11, 19), 1)
    c.rect("F", 11.5, 2, 14, 3.6)
    c.poly("C", [(10.4, 4), (10.4, 17), (2.6, 17)])
    c.poly("R", [(11.6, 6), (11.6, 17), (18.4, 17)])
    c.paint("r", lambda x, y: int(y) % 4 == 1, on="R")
    c.poly("H", [(2.5, 18), (19.5, 18), (16.5, 21.5), (5.5, 21.5)])
    c.rect("h", 3, 18, 19, 18.99)
    c.rect("S", 0, 21, 22, 26)
    c.paint("D", lambda x, y: y > 20.5 and (int(y) - 21) % 2 == 1 and (int(x) + int(y)) % 4 < 2)
    c.paint("D", lambda x, y: y > 24)
    palette = {
        "S": ("#4EA8DE", "sea blue"),
        "D": ("#1F6FB2", "deep blue"),
        "C": ("#FFF1D6", "sail cream"),
        "R": ("#EF476F", "sail red"),
        "r": ("#B5179E", "sail stripe"),
        "H": ("#9C6644", "hull brown"),
        "h": ("#5C3D2E", "deck"),
        "M": ("#6B4226", "mast"),
        "Y": ("#FFD23F", "sun"),
        "L": ("#E6F2FF", "cloud"),
        "F": ("#06D6A0", "flag"),
        "A": ("#CDEBFF", "sky"),
    }
    return result("Sailboat", "帆船", palette, c)


@picture("penguin")
def penguin():
    c = Canvas(24, 28, cells=True)
    c.rect("I", 0, 24, 24, 28)
    c.paint("J", lambda x, y: y > 24 and (int(x) * 3 + int(y) * 5) % 7 == 0, on="I")
    c.ellipse("O", 8.5, 24.3, 2.8, 1.2)
    c.ellipse("O", 15.5, 24.3, 2.8, 1.2)
    c.ellipse("K", 4.6, 15.5, 2, 5.5, 25)
    c.ellipse("K", 19.4, 15.5, 2, 5.5, -25)
    c.ellipse("K", 12, 15, 8, 9.4)
    c.ellipse("K", 12, 8, 6.6, 6)
    c.ellipse("W", 12, 17.2, 5.6, 6.6)
    c.circle("W", 9.6, 9.2, 2.8)
    c.circle("W", 14.4, 9.2, 2.8)
    c.rect("W", 9.6, 9.2, 14.4, 12)
    c.rect("k", 9, 8, 10.99, 9.99)
    c.rect("k", 13, 8, 14.99, 9.99)
    c.poly("O", [(10.4, 11), (13.6, 11), (12, 13.2)])
    c.rect("P", 7, 10.5, 8.99, 12.4)
    c.rect("P", 15, 10.5, 16.99, 12.4)
    c.rect("R", 5.6, 13, 18.4, 14.6)
    c.rect("R", 14.4, 13, 16.4, 18)
    c.paint("Y", lambda x, y: int(x) % 3 == 0, on="R")
    c.outline("k", "KO")
    for x, y in ((2, 2), (20, 4), (4, 20), (21, 18), (18, 1), (1, 11)):
        c.set(x, y, "S")
        c.set(x + 1, y, "S")
    palette = {
        "K": ("#2B3A55", "navy black"),
        "W": ("#FFF0D4", "belly cream"),
        "k": ("#141B2D", "outline"),
        "O": ("#FF9F1C", "beak orange"),
        "P": ("#FFADC6", "cheek pink"),
        "R": ("#E63946", "scarf red"),
        "Y": ("#FFD166", "scarf yellow"),
        "I": ("#BDE0FE", "ice blue"),
        "J": ("#8EC5FC", "ice shade"),
        "S": ("#A2D2FF", "snowflakes"),
    }
    return result("Penguin", "企鹅", palette, c)


@picture("frog")
def frog():
    c = Canvas(24, 29, cells=True)
    c.rect("W", 0, 24, 24, 29)
    c.paint("w", lambda x, y: y > 25 and int(y) % 2 == 0 and (int(x) + int(y) * 2) % 6 < 3, on="W")
    c.ellipse("D", 12, 24.2, 11.5, 3.6)
    c.ellipse("L", 12, 23.8, 10.4, 2.8)
    c.poly("D", [(12, 24), (22, 25.5), (24, 23.2)], on="L")
    c.ellipse("G", 12, 18, 7.2, 5.8)
    c.ellipse("G", 12, 10.8, 9, 4.6)
    c.circle("G", 7, 6.8, 3.2)
    c.circle("G", 17, 6.8, 3.2)
    c.ellipse("Y", 12, 19.2, 4.6, 3.8)
    for cx in (5.2, 18.8):
        c.ellipse("G", cx, 21.6, 2.6, 1.4)
    c.outline("F", "GY")
    for x in (3, 5, 7, 16, 18, 20):
        c.set(x, 22, "F")
    c.circle("E", 7, 6.6, 2.2)
    c.circle("E", 17, 6.6, 2.2)
    c.rect("k", 7, 6, 8.99, 7.99)
    c.rect("k", 15, 6, 16.99, 7.99)
    c.arc("k", 12, 8.6, 4.0, 1.0, 35, 145)
    c.rect("P", 4, 11, 5.99, 12.4)
    c.rect("P", 18, 11, 19.99, 12.4)
    palette = {
        "G": ("#6CC24A", "frog green"),
        "F": ("#2E7D32", "dark green"),
        "Y": ("#D9F99D", "belly lime"),
        "E": ("#FFE066", "eye gold"),
        "k": ("#1F2A1F", "pupils"),
        "P": ("#FF8FAB", "cheek pink"),
        "L": ("#52B788", "lily pad"),
        "D": ("#2D6A4F", "pad shade"),
        "W": ("#74C0FC", "pond blue"),
        "w": ("#4DABF7", "ripples"),
    }
    return result("Frog", "青蛙", palette, c)


@picture("cactus")
def cactus():
    c = Canvas(26, 30, cells=True)
    c.rrect("G", 9.5, 4, 16.5, 21, 3.4)
    c.rrect("G", 3.5, 9, 7.5, 16, 2)
    c.rect("G", 5, 14, 10, 17)
    c.rrect("G", 18.5, 6, 22.5, 13.5, 2)
    c.rect("G", 16, 11.5, 21, 14.5)
    c.paint("g", lambda x, y: int(x) in (11, 14), on="G")
    c.paint("g", lambda x, y: int(x) in (5, 20) and y < 14, on="G")
    for x, y in ((10, 7), (12, 10), (15, 8), (13, 14), (10, 17), (15, 18), (4, 11), (6, 13), (19, 8), (21, 10),
                 (12, 5), (16, 12)):
        c.set(x, y, "Y")
    c.petals("P", 13, 3.4, 5, 1.7, 1.6, 1.1, rotation=-90)
    c.circle("O", 13, 3.4, 1.1)
    c.petals("p", 20.5, 5.2, 5, 1.3, 1.2, 0.8, rotation=-90)
    c.circle("O", 20.5, 5.2, 0.7)
    c.rect("S", 7, 20, 19, 21.99)
    c.rect("R", 6, 21, 20, 23.99)
    c.poly("T", [(7, 24), (19, 24), (17.5, 29), (8.5, 29)])
    c.rect("C", 7, 25, 19, 25.99, on="T")
    c.paint("B", lambda x, y: x > 15.5, on="TC")
    palette = {
        "G": ("#57B35A", "cactus green"),
        "g": ("#2F7D3B", "rib green"),
        "Y": ("#FFF3B0", "spines"),
        "P": ("#FF6FA5", "flower pink"),
        "p": ("#C77DFF", "flower violet"),
        "O": ("#FFC43D", "flower centre"),
        "S": ("#6F4E37", "soil"),
        "R": ("#C8553D", "pot rim"),
        "T": ("#E76F51", "terracotta"),
        "C": ("#F4D6A0", "pot band"),
        "B": ("#B5523B", "pot shadow"),
    }
    return result("Cactus", "仙人掌", palette, c)


@picture("rainbow")
def rainbow():
    c = Canvas(26, 32, cells=True)
    cx, cy = 13, 22
    for i, s in enumerate("ROYGBIV"):
        outer = 12.6 - i * 1.05
        c.paint(s, lambda x, y, o=outer: y < cy and o - 1.05 < math.hypot(x - cx, y - cy) <= o)
    for x0, flip in ((3.6, 1), (22.4, -1)):
        blobs = ((x0, 21.6, 3.3), (x0 + 2.9 * flip, 22.8, 2.4), (x0 - 2.6 * flip, 23, 2.2), (x0, 23.6, 2.8))
        for bx, by, r in blobs:
            c.circle("s", bx, by + 0.8, r)
        for bx, by, r in blobs:
            c.circle("C", bx, by, r)
    for x, y in ((2, 27), (5, 28), (3, 30), (6, 31), (21, 27), (24, 28), (20, 30), (23, 31), (1, 29), (25, 30)):
        c.set(x, y, "D")
        c.set(x, y + 1, "D")
    c.circle("S", 4.5, 4.5, 2.5)
    for a in range(8):
        dx, dy = math.cos(a * math.pi / 4), math.sin(a * math.pi / 4)
        c.line("y", (4.5 + 3.6 * dx, 4.5 + 3.6 * dy), (4.5 + 4.4 * dx, 4.5 + 4.4 * dy), 1.1)
    palette = {
        "R": ("#EF476F", "red"),
        "O": ("#F78C3B", "orange"),
        "Y": ("#FFD166", "yellow"),
        "G": ("#06D6A0", "green"),
        "B": ("#4CC9F0", "blue"),
        "I": ("#4361EE", "indigo"),
        "V": ("#9D4EDD", "violet"),
        "C": ("#DDE7F7", "cloud"),
        "s": ("#A9BBD8", "cloud shade"),
        "S": ("#FFB703", "sun"),
        "y": ("#FFD60A", "sun rays"),
        "D": ("#5FA8D3", "raindrops"),
    }
    return result("Rainbow", "彩虹", palette, c)


@picture("owl")
def owl():
    c = Canvas(28, 33, cells=True)
    c.circle("M", 23.5, 4.5, 3.2)
    c.circle(".", 25, 3.4, 2.6, on="M")
    for x, y in ((3, 3), (8, 1), (15, 2), (2, 9), (26, 11), (19, 6)):
        c.set(x, y, "S")
    c.line("B", (0, 29.5), (28, 28.5), 2.2)
    c.line("B", (22, 28.8), (26, 26), 1.2)
    c.ellipse("L", 3, 27.5, 2.6, 1.3, -20)
    c.ellipse("L", 25.5, 25.5, 2.4, 1.2, 30)
    c.poly("O", [(5.5, 5), (10, 10.5), (5, 12)])
    c.poly("O", [(22.5, 5), (18, 10.5), (23, 12)])
    c.ellipse("O", 14, 18.5, 9.2, 10)
    c.ellipse("T", 14, 22.5, 6, 6.3)
    c.paint("t", lambda x, y: int(y) % 3 == 1 and (int(x) + int(y) // 3) % 2 == 0 and y > 18, on="T")
    c.ellipse("D", 5.4, 20, 2.8, 6.6, 12)
    c.ellipse("D", 22.6, 20, 2.8, 6.6, -12)
    c.circle("F", 10.4, 12.8, 4.2)
    c.circle("F", 17.6, 12.8, 4.2)
    c.circle("Y", 10.4, 12.8, 2.8)
    c.circle("Y", 17.6, 12.8, 2.8)
    c.rect("k", 10, 12, 11.99, 13.99)
    c.rect("k", 16, 12, 17.99, 13.99)
    c.poly("A", [(12.6, 15.2), (15.4, 15.2), (14, 18.2)])
    for x in (10, 12, 16, 18):
        c.rect("A", x, 27.6, x + 0.99, 28.6)
    palette = {
        "O": ("#A9714B", "owl brown"),
        "D": ("#6F4A32", "wing brown"),
        "T": ("#E9C89B", "belly tan"),
        "t": ("#C49A6C", "belly feathers"),
        "F": ("#F4DDB8", "face disc"),
        "Y": ("#FFC93C", "eye yellow"),
        "k": ("#2B2118", "pupils"),
        "A": ("#F28C28", "beak orange"),
        "B": ("#7A5230", "branch"),
        "L": ("#74B72E", "leaves"),
        "M": ("#FFE8A3", "moon"),
        "S": ("#9DB4FF", "stars"),
    }
    return result("Owl", "猫头鹰", palette, c)


@picture("tree")
def tree():
    c = Canvas(28, 35, cells=True)
    c.circle("S", 24, 3.8, 2.6)
    c.rect("Z", 0, 29, 28, 35)
    c.paint("z", lambda x, y: (int(x) * 7 + int(y) * 3) % 5 == 0, on="Z")
    c.poly("T", [(12, 18), (16, 18), (16.6, 27), (19, 29.6), (9, 29.6), (11.4, 27)])
    c.line("t", (13.5, 20), (13.5, 27), 0.8)
    c.line("t", (15, 23), (16.5, 20.5), 0.8)
    for cx, cy, r in ((14, 10.5, 7.6), (7.8, 14, 5.8), (20.2, 14, 5.8), (14, 16.2, 6.2), (9.4, 9, 4.4), (18.6, 9, 4.4)):
        c.circle("g", cx + 0.5, cy + 0.7, r)
    for cx, cy, r in ((14, 10.5, 7.6), (7.8, 14, 5.8), (20.2, 14, 5.8), (14, 16.2, 6.2), (9.4, 9, 4.4), (18.6, 9, 4.4)):
        c.circle("G", cx, cy, r)
    for cx, cy, r in ((11, 6.5, 2.4), (6.5, 12, 1.8), (16, 5.5, 1.6)):
        c.circle("l", cx, cy, r, on="G")
    for x, y in ((9, 11), (17, 9), (13, 14), (20, 15), (6, 16), (15, 18), (11, 18), (22, 11)):
        c.rect("R", x, y, x + 1.99, y + 1.99)
        c.set(x, y, "r")
    for x, y, s in ((3, 31, "Y"), (7, 33, "P"), (22, 31, "P"), (25, 33, "Y"), (1, 33, "P"), (19, 33, "Y")):
        c.set(x, y, s)
        c.set(x - 1, y, s)
        c.set(x + 1, y, s)
        c.set(x, y - 1, s)
    for x, y in ((3, 5), (7, 2), (11, 4)):
        c.stamp(["b b", " b "], x, y)
    palette = {
        "G": ("#5DBB63", "leaf green"),
        "g": ("#2F8A3C", "leaf shade"),
        "l": ("#A3DE83", "leaf light"),
        "T": ("#8B5A3C", "trunk"),
        "t": ("#5E3A24", "bark"),
        "R": ("#E5383B", "apple red"),
        "r": ("#FF8FA3", "apple shine"),
        "Z": ("#9BD770", "grass"),
        "z": ("#6BAF4B", "grass shade"),
        "Y": ("#FFD93D", "yellow flowers"),
        "P": ("#FF7AB6", "pink flowers"),
        "S": ("#FFB830", "sun"),
        "b": ("#556080", "birds"),
    }
    return result("Apple Tree", "苹果树", palette, c)


@picture("teapot")
def teapot():
    c = Canvas(30, 36, cells=True)
    c.polyline("S", [(2.5, 11), (3.8, 8.4), (2.2, 5.8), (3.6, 3.2)], 1.1)
    c.polyline("S", [(14, 7.6), (15.4, 5.2), (13.8, 2.8), (15.2, 0.4)], 1.1)
    c.rect("B", 0, 30, 30, 36)
    c.paint("b", lambda x, y: int(y) == 30 or (int(x) % 7 == 3 and y > 31))
    c.ellipse("s", 13.5, 30.5, 11, 1.3)
    c.ring("T", 23.2, 21, 5.2, 3.2)
    c.rect(".", 0, 0, 23.4, 36, on="T")
    c.ellipse("T", 13.5, 21.5, 10.2, 8.2)
    c.rect("W", 2, 19.4, 25, 23.2, on="T")
    for x in (6, 13, 20):
        c.ellipse("G", x + 0.5 - 2.5, 21.9, 1.3, 0.7, -20)
        c.ellipse("G", x + 0.5 + 2.5, 21.9, 1.3, 0.7, 20)
        c.circle("P", x + 0.5, 21.4, 1.8)
        c.rect("Y", x, 21, x + 1.99, 21.99)
    c.poly("T", [(5.5, 25), (4.6, 19.5), (1.2, 13.6), (3.4, 12.8), (8, 19)])
    c.rect(".", 0, 29.2, 30, 30, on="T")
    c.rect("K", 7.5, 28.2, 19.5, 29.99)
    c.ellipse("T", 13.5, 12.6, 4.6, 2.4)
    c.rect("K", 7, 13.4, 20, 14.6)
    c.circle("K", 13.5, 9.6, 1.5)
    c.shade("D", "TWPYG", 0, 1)
    c.shade("D", "TWPYG", 1, 0)
    c.ellipse("H", 8, 16.4, 2.0, 1.0, -30, on="T")
    palette = {
        "T": ("#4FB3BF", "teapot teal"),
        "D": ("#2C7A87", "teal shade"),
        "H": ("#B8EEF2", "shine"),
        "W": ("#FFEBC4", "flower band"),
        "P": ("#F77F9E", "rose pink"),
        "Y": ("#FFC43D", "flower heart"),
        "G": ("#5FA85F", "leaf green"),
        "K": ("#E0A526", "gold"),
        "S": ("#C5CEDB", "steam"),
        "B": ("#C98B5B", "table wood"),
        "b": ("#9A6339", "wood grain"),
        "s": ("#A87148", "shadow"),
    }
    return result("Teapot", "茶壶", palette, c)


@picture("rocket")
def rocket():
    c = Canvas(30, 40, cells=True)
    c.rect("N", 0, 0, 30, 40)
    for x, y in ((3, 3), (25, 2), (7, 12), (27, 15), (2, 22), (24, 27), (5, 33), (14, 2), (20, 9), (9, 28),
                 (27, 36), (1, 14)):
        c.set(x, y, "S")
    c.circle("P", 24.5, 7, 3.2)
    c.paint("p", lambda x, y: abs((y - 7) - 0.35 * (x - 24.5)) < 0.6 and 2.6 < abs(x - 24.5) < 5.6)
    c.paint("p", lambda x, y: abs((y - 7) - 0.35 * (x - 24.5)) < 0.6 and y > 7, on="P")
    c.circle("Q", 4.5, 36, 6.5)
    c.circle("q", 2.5, 34.5, 1.3, on="Q")
    c.circle("q", 6.5, 37.5, 1.6, on="Q")
    c.poly("O", [(11.5, 29), (18.5, 29), (17.5, 34), (15, 38.5), (12.5, 34)])
    c.poly("Y", [(13, 29), (17, 29), (16.2, 32.5), (15, 35.5), (13.8, 32.5)])
    c.poly("R", [(10.8, 20), (6.5, 27), (6.5, 30), (10.8, 28)])
    c.poly("R", [(19.2, 20), (23.5, 27), (23.5, 30), (19.2, 28)])
    c.rect("w", 11.4, 28, 18.6, 29.4)
    c.poly("W", [(15, 3), (18.6, 8.5), (19.4, 14), (19.2, 28), (10.8, 28), (10.6, 14), (11.4, 8.5)])
    c.poly("R", [(15, 3), (18.2, 8), (11.8, 8)])
    c.shade("w", "W", 1, 0)
    c.paint("w", lambda x, y: x > 17.6, on="W")
    c.circle("F", 15, 15, 3)
    c.circle("G", 15, 15, 2)
    c.poly("R", [(14.2, 20), (15.8, 20), (15.8, 28), (14.2, 28)])
    palette = {
        "N": ("#1D2A4D", "night sky"),
        "S": ("#FFE066", "stars"),
        "P": ("#FF9F68", "planet"),
        "p": ("#C77DFF", "planet ring"),
        "Q": ("#8D99AE", "moon"),
        "q": ("#5C677D", "craters"),
        "W": ("#DDE3EC", "rocket white"),
        "w": ("#AEB6C4", "rocket shade"),
        "R": ("#EF3E4A", "rocket red"),
        "F": ("#46506A", "window frame"),
        "G": ("#4CC9F0", "window glass"),
        "O": ("#FF7B25", "flame orange"),
        "Y": ("#FFD23F", "flame yellow"),
    }
    return result("Rocket", "火箭", palette, c)


@picture("sunflower")
def sunflower():
    c = Canvas(32, 42, cells=True)
    c.rect("A", 0, 0, 32, 42)
    for cx, cy in ((5, 5), (26, 9)):
        c.ellipse("C", cx, cy, 4.2, 1.8)
        c.ellipse("C", cx + 1.5, cy - 1.2, 2.6, 1.8)
    c.rect("Z", 0, 37, 32, 42)
    c.paint("z", lambda x, y: (int(x) + int(y)) % 4 == 0, on="Z")
    c.line("G", (16, 20), (16.5, 38), 2)
    c.ellipse("G", 10.2, 29, 5, 2.2, -28)
    c.ellipse("G", 22.2, 26, 5, 2.2, 28)
    c.line("g", (6, 31.2), (14.8, 27.5), 0.8)
    c.line("g", (26.6, 28.4), (17.4, 24.5), 0.8)
    c.petals("O", 16, 14.5, 16, 7.2, 3.6, 1.8, rotation=11)
    c.petals("Y", 16, 14.5, 16, 7, 3.4, 1.6, rotation=0)
    c.circle("d", 16, 14.5, 5.6)
    c.circle("B", 16, 14.5, 4.6)
    c.paint("b", lambda x, y: (int(x) + int(y)) % 2 == 0, on="B")
    # bee
    c.ellipse("y", 26.5, 19.5, 2.4, 1.6)
    c.paint("k", lambda x, y: int(x) in (26, 28), on="y")
    c.ellipse("l", 25.8, 17.4, 1.3, 1.0)
    c.ellipse("l", 27.6, 17.2, 1.3, 1.0)
    # ladybird on the leaf
    c.circle("R", 9.5, 29, 1.5)
    c.set(9, 28, "k")
    c.set(10, 29, "k")
    palette = {
        "A": ("#BFE6FF", "sky"),
        "C": ("#F4F9FF", "clouds"),
        "Y": ("#FFD23F", "petal yellow"),
        "O": ("#F5A524", "petal orange"),
        "d": ("#8A5A2B", "seed ring"),
        "B": ("#5C3A1E", "seeds"),
        "b": ("#3E2612", "dark seeds"),
        "G": ("#4CAF50", "stem green"),
        "g": ("#2E7D32", "leaf veins"),
        "Z": ("#7BC96F", "grass"),
        "z": ("#5AA64F", "grass shade"),
        "y": ("#FFE45C", "bee yellow"),
        "k": ("#2B2B2B", "black"),
        "l": ("#E3F2FD", "wings"),
        "R": ("#E63946", "ladybird red"),
    }
    return result("Sunflower", "向日葵", palette, c)


@picture("turtle")
def turtle():
    c = Canvas(32, 42, cells=True)
    c.rect("A", 0, 0, 32, 42)
    c.paint("a", lambda x, y: y < 12 and int(x - y * 0.4) % 9 in (0, 1))
    c.rect("Y", 0, 37, 32, 42)
    c.paint("y", lambda x, y: (int(x) * 5 + int(y) * 3) % 7 == 0, on="Y")
    for x0, h in ((3, 8), (6, 6), (27, 9), (29.5, 6)):
        c.polyline("G", [(x0, 38), (x0 - 0.8, 38 - h / 2), (x0 + 0.4, 38 - h)], 1.3)
    c.circle("P", 22, 37.5, 2.2)
    c.circle("P", 24.5, 36.8, 1.6)
    # flippers, head, tail
    c.ellipse("K", 8, 14, 5.2, 2.2, -35)
    c.ellipse("K", 24, 14, 5.2, 2.2, 35)
    c.ellipse("K", 9.6, 28.6, 3.6, 1.8, 35)
    c.ellipse("K", 22.4, 28.6, 3.6, 1.8, -35)
    c.poly("K", [(15, 31), (17, 31), (16, 34)])
    c.ellipse("K", 16, 7.4, 3.2, 3.8)
    c.paint("k", lambda x, y: (int(x) * 3 + int(y) * 2) % 5 == 0, on="K")
    for x in (13, 14, 17, 18):
        c.set(x, 6, "E")
    # shell
    c.ellipse("r", 16, 20, 8.6, 10)
    c.ellipse("S", 16, 20, 7.6, 9)
    for cx, cy in ((16, 20), (16, 13.6), (16, 26.4), (11, 16.8), (21, 16.8), (11, 23.2), (21, 23.2)):
        c.poly("s", [(cx - 1.6, cy - 1.8), (cx + 1.6, cy - 1.8), (cx + 2.6, cy), (cx + 1.6, cy + 1.8),
                     (cx - 1.6, cy + 1.8), (cx - 2.6, cy)], on="S")
    for x, y in ((5, 4), (6, 2), (26, 5), (27, 3), (25, 1)):
        c.set(x, y, "b")
    # a little fish
    c.ellipse("O", 26, 31, 2, 1.1)
    c.poly("O", [(27.5, 31), (29.5, 29.8), (29.5, 32.2)])
    palette = {
        "A": ("#48B5E0", "sea blue"),
        "a": ("#7FD1F0", "light rays"),
        "S": ("#8DB33A", "shell green"),
        "s": ("#5E7F26", "shell plates"),
        "r": ("#3F5A1A", "shell rim"),
        "K": ("#9ED9A0", "skin"),
        "k": ("#6DB372", "skin spots"),
        "E": ("#1F2D2A", "eyes"),
        "Y": ("#F2D49B", "sand"),
        "y": ("#D9B577", "pebbles"),
        "G": ("#2FA36B", "seaweed"),
        "P": ("#FF7F8E", "coral"),
        "b": ("#D7F3FF", "bubbles"),
        "O": ("#FFA62B", "fish orange"),
    }
    return result("Sea Turtle", "海龟", palette, c)


@picture("panda")
def panda():
    c = Canvas(34, 44, cells=True)
    c.rect("A", 0, 0, 34, 44)
    for x0 in (3, 29):
        c.rect("G", x0 - 1, 0, x0 + 1, 38)
        c.paint("g", lambda x, y: int(y) % 6 == 0, on="G")
    for x0, y0, d in ((4, 8, 1), (30, 14, -1), (4, 22, 1), (30, 28, -1)):
        c.ellipse("L", x0 + 3.2 * d, y0, 3.2, 1.1, 25 * d)
        c.ellipse("L", x0 + 2.6 * d, y0 + 2.6, 2.8, 1.0, -20 * d)
    c.rect("Z", 0, 37, 34, 44)
    c.paint("z", lambda x, y: (int(x) * 3 + int(y)) % 5 == 0, on="Z")
    for (x, y), f in zip(((6, 40), (12, 42), (27, 40), (21, 42), (31, 42), (2, 42)), "YFYFYF"):
        c.stamp([".f.", "fYf", ".f."], x - 1, y - 1, key={"f": f, "Y": "O", ".": "Z"})
    # body, legs and arms
    c.ellipse("W", 17, 31, 8.6, 7.6)
    c.ellipse("K", 10.4, 36.6, 3.6, 2.8)
    c.ellipse("K", 23.6, 36.6, 3.6, 2.8)
    c.ellipse("p", 10.4, 37, 1.6, 1.3)
    c.ellipse("p", 23.6, 37, 1.6, 1.3)
    c.ellipse("K", 17, 24.8, 8.2, 2.8)
    c.line("G", (12, 36), (25, 14), 1.8)
    c.paint("g", lambda x, y: abs(x + 0.58 * y - 33.2) < 0.8, on="G")
    c.ellipse("L", 26.2, 12.2, 3, 1.1, -40)
    c.ellipse("L", 23.4, 12.4, 2.6, 1.0, 50)
    c.ellipse("K", 12.8, 30, 2.6, 3.6, -35)
    c.ellipse("K", 21.6, 29.4, 2.6, 3.6, 35)
    # head
    c.circle("K", 9.4, 8.8, 3.3)
    c.circle("K", 24.6, 8.8, 3.3)
    c.ellipse("W", 17, 16, 9.8, 8.2)
    c.ellipse("K", 12.6, 15.4, 2.6, 3.4, 35)
    c.ellipse("K", 21.4, 15.4, 2.6, 3.4, -35)
    c.set(13, 14, "W")
    c.set(20, 14, "W")
    c.ellipse("K", 17, 19, 1.7, 1.1)
    c.arc("K", 17, 19, 2.4, 0.9, 40, 140)
    c.rect("P", 9, 19, 10.99, 20.99)
    c.rect("P", 23, 19, 24.99, 20.99)
    c.outline("k", "W", into="AZzLGgYFO")
    palette = {
        "A": ("#DFF3E3", "mint sky"),
        "W": ("#F4F1EA", "panda white"),
        "K": ("#2A2A30", "panda black"),
        "k": ("#6B6B73", "outline grey"),
        "p": ("#FFB3C1", "pink pads"),
        "P": ("#FF8FA3", "blush"),
        "G": ("#7CC46A", "bamboo"),
        "g": ("#4E9A3E", "bamboo joints"),
        "L": ("#3FA34D", "bamboo leaves"),
        "Z": ("#A7D98A", "grass"),
        "z": ("#86C06A", "grass shade"),
        "Y": ("#FFD93D", "yellow flowers"),
        "F": ("#FF7AB6", "pink flowers"),
        "O": ("#FF9F1C", "flower hearts"),
    }
    return result("Panda", "熊猫", palette, c)


def sphere_band(x, cx, r, bands):
    """Index of the vertical band (gore) of a balloon of radius r that column x falls in."""
    u = max(-0.999, min(0.999, (x - cx) / r))
    return int((math.asin(u) / math.pi + 0.5) * bands)


@picture("balloon")
def balloon():
    c = Canvas(34, 46, cells=True)
    c.rect("A", 0, 0, 34, 46)
    c.circle("S", 4.5, 4.5, 2.8)
    for cx, cy, w in ((27, 6, 4), (6, 22, 3.5), (29, 27, 3)):
        c.ellipse("c", cx, cy + 0.8, w + 0.4, 1.8)
        c.ellipse("C", cx, cy, w, 1.7)
        c.circle("C", cx - w / 3, cy - 1.1, w / 2.4)
    c.paint("h", lambda x, y: y > 38 + 2.5 * math.sin(x / 4.0))
    c.paint("H", lambda x, y: y > 41 + 1.5 * math.sin(x / 3.0 + 2))
    for x in (5, 11, 26, 30):
        c.ellipse("t", x, 39.6 + 2.5 * math.sin(x / 4.0) - 1.5, 1.3, 1.9)
    # the far balloon
    c.circle("P", 29, 15.5, 2.4)
    c.poly("P", [(27, 16.5), (31, 16.5), (29.6, 19), (28.4, 19)])
    c.rect("b", 28.5, 20, 29.5, 20.99)
    # the near balloon
    gores = "RYTYRYTYR"
    cx, cy, r = 16, 14, 11

    def envelope(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return True
        if cy <= y <= 30:
            t = (y - cy) / (30 - cy)
            half = r * (1 - t) + 3.6 * t
            return abs(x - cx) <= half * math.sqrt(max(0.0, 1 - 0.25 * t * t)) + 0.2
        return False

    for i, g in enumerate(gores):
        def gore(x, y, i=i):
            if not envelope(x, y):
                return False
            rr = r if y <= cy else max(3.6, r - (y - cy) * (r - 3.6) / (30 - cy))
            return sphere_band(x, cx, rr, len(gores)) == i

        c.paint(g, gore)
    c.shade("D", "RYT", 1, 0)
    c.rect("K", 12, 29.2, 20, 30.8)
    c.line("k", (12.6, 31), (13.8, 36), 0.8)
    c.line("k", (19.4, 31), (18.2, 36), 0.8)
    c.line("k", (16, 31), (16, 36), 0.8)
    c.rrect("B", 12.6, 36, 19.4, 40.5, 0.8)
    c.paint("b", lambda x, y: int(y) == 37 or int(x) % 2 == 0 and int(y) > 37, on="B")
    for x, y in ((28, 1), (31, 11), (4, 31)):
        c.stamp(["k k", " k "], x, y)
    palette = {
        "A": ("#A8DBF7", "sky blue"),
        "C": ("#EEF6FC", "cloud"),
        "c": ("#C6DDEE", "cloud shade"),
        "S": ("#FFC83D", "sun"),
        "R": ("#EF476F", "balloon red"),
        "Y": ("#FFD166", "balloon yellow"),
        "T": ("#26A69A", "balloon teal"),
        "D": ("#A23B5B", "balloon shade"),
        "K": ("#B5835A", "balloon band"),
        "k": ("#5B4636", "ropes"),
        "B": ("#C8894F", "basket"),
        "b": ("#8B5A2B", "weave"),
        "H": ("#4E9F3D", "near hills"),
        "h": ("#86C46A", "far hills"),
        "t": ("#2F6B2F", "trees"),
        "P": ("#C77DFF", "far balloon"),
    }
    return result("Hot-air Balloon", "热气球", palette, c)


@picture("fox")
def fox():
    c = Canvas(36, 48, cells=True)
    c.rect("A", 0, 0, 36, 48)
    for x0 in (2.5, 33.5):
        c.rect("T", x0 - 1.4, 8, x0 + 1.4, 40)
        c.circle("Y", x0, 6, 5.5)
        c.circle("Y", x0 + (3 if x0 < 10 else -3), 10, 3.5)
    c.rect("G", 0, 40, 36, 48)
    c.paint("g", lambda x, y: (int(x) * 3 + int(y) * 7) % 6 == 0, on="G")
    for (x, y), leaf in zip(((9, 4), (27, 14), (7, 18), (30, 22), (6, 28), (26, 2), (29, 8), (9, 36), (24, 26)),
                            "LlLlLlLlL"):
        c.ellipse(leaf, x, y, 1.3, 0.8, 30)
    for x in (6, 30):
        c.rect("m", x - 1, 42, x + 0.99, 46.4)
        c.ellipse("R", x, 42, 2.4, 1.6)
        c.set(int(x) - 1, 41, "m")
    # tail
    c.ellipse("D", 25.5, 37.5, 6, 9.8, -58)
    c.ellipse("O", 25.5, 37.5, 5.2, 9, -58)
    c.ellipse("W", 31.2, 33.4, 2.6, 3.2, -58)
    # body
    c.ellipse("O", 17, 31, 7, 8.8)
    c.ellipse("O", 17, 21.5, 4.2, 3)
    c.ellipse("W", 17, 28, 3.2, 5)
    c.rect("O", 13.4, 36, 20.6, 41.4)
    c.rect("D", 16, 34.5, 17.99, 41.4)
    c.rect("K", 13.4, 40, 15.99, 41.99)
    c.rect("K", 18, 40, 20.6, 41.99)
    # head
    c.poly("O", [(10.5, 4), (15.5, 10), (9.5, 12)])
    c.poly("O", [(23.5, 4), (18.5, 10), (24.5, 12)])
    c.poly("K", [(11, 6), (13.8, 9.6), (10.8, 10.4)])
    c.poly("K", [(23, 6), (20.2, 9.6), (23.2, 10.4)])
    c.ellipse("O", 17, 14, 7.6, 5.6)
    c.poly("W", [(9.6, 14), (13.4, 16), (17, 21.6), (12.4, 19)])
    c.poly("W", [(24.4, 14), (20.6, 16), (17, 21.6), (21.6, 19)])
    c.poly("W", [(14.4, 16.2), (19.6, 16.2), (17, 21.6)])
    c.rect("k", 16, 20, 17.99, 20.99)
    c.rect("k", 13, 13, 14.99, 14.99)
    c.rect("k", 19, 13, 20.99, 14.99)
    c.set(13, 13, "E")
    c.set(19, 13, "E")
    c.set(14, 14, "E")
    c.set(20, 14, "E")
    c.shade("D", "OWKkED", 1, 0, on="O")
    palette = {
        "A": ("#CFE8EE", "autumn sky"),
        "T": ("#7A5236", "tree trunks"),
        "Y": ("#F4B942", "golden leaves"),
        "L": ("#E76F2E", "orange leaves"),
        "l": ("#C0392B", "red leaves"),
        "G": ("#9C7B4E", "forest floor"),
        "g": ("#7A5C36", "floor shade"),
        "R": ("#D64045", "mushroom cap"),
        "m": ("#F2E3C6", "mushroom stem"),
        "O": ("#F07C2C", "fox orange"),
        "D": ("#C2561B", "fox shade"),
        "W": ("#FFF3E2", "fox white"),
        "K": ("#3B2A22", "dark socks"),
        "k": ("#1E1713", "eyes and nose"),
        "E": ("#FFD27D", "eye shine"),
    }
    return result("Fox", "狐狸", palette, c)


@picture("whale")
def whale():
    c = Canvas(36, 50, cells=True)
    c.rect("S", 0, 0, 36, 21)
    c.circle("Y", 29.5, 5, 3.2)
    for cx, cy, w in ((7, 5, 4), (21, 10, 3)):
        c.ellipse("C", cx, cy, w, 1.6)
        c.circle("C", cx - 0.8, cy - 1, w / 2.3)
    for x, y in ((12, 3), (16, 6)):
        c.stamp(["k k", " k "], x, y)
    c.rect("A", 0, 21, 36, 50)
    c.paint("D", lambda x, y: y > 38 + 2 * math.sin(x / 5))
    c.paint("w", lambda x, y: 20.6 < y < 22 + 0.8 * math.sin(x * 0.9) and int(x) % 4 != 3)
    c.paint("y", lambda x, y: y > 46 + 1.2 * math.sin(x / 3))
    for x0, h in ((3, 9), (5.5, 6), (31, 8), (33.5, 10)):
        c.polyline("G", [(x0, 47.5), (x0 + 0.9, 47.5 - h / 2), (x0 - 0.3, 47.5 - h)], 1.3)
    # spout
    c.polyline("s", [(14.5, 19.5), (14.5, 15), (13.5, 12), (11.5, 10.5)], 1.4)
    c.polyline("s", [(14.5, 15), (15.5, 12), (17.5, 10.5)], 1.4)
    for x, y in ((10, 12), (18, 12), (9, 9), (19, 9)):
        c.set(x, y, "s")
    # the whale: body, tail, fin
    c.poly("B", [(26, 27), (30, 22), (33.5, 16.5), (34.5, 20.5), (31.5, 25), (29, 30)])
    c.poly("B", [(30, 22), (27.5, 15.5), (30.5, 16.5), (31.5, 21)])
    c.ellipse("B", 16, 27, 13.5, 8.8)
    c.ellipse("B", 25, 28.2, 7, 4.5, -20)
    c.ellipse("l", 14.5, 31.2, 11, 4.2)
    c.rect("B", 0, 20, 36, 28.4, on="l")
    c.paint("g", lambda x, y: int(y) in (31, 33) and 5 < x < 24, on="l")
    c.shade("b", "Bblg", 0, 1, on="B")
    c.ellipse("F", 16.5, 33.2, 3.6, 1.6, 30)
    c.rect("k", 8, 26, 9.99, 27.99)
    c.set(8, 26, "C")
    c.rect("P", 5, 29, 6.99, 30.99)
    # fish and bubbles
    for x, y in ((8, 42), (22, 44), (27, 39)):
        c.ellipse("O", x, y, 1.8, 1.0)
        c.poly("O", [(x + 1.4, y), (x + 3, y - 1), (x + 3, y + 1)])
    for x, y in ((4, 22), (5, 25), (31, 34), (32, 31)):
        c.set(x, y, "s")
    palette = {
        "S": ("#CDEBFB", "sky"),
        "C": ("#F7FBFF", "clouds"),
        "Y": ("#FFCF4A", "sun"),
        "k": ("#26324A", "eye and birds"),
        "A": ("#4AA3DF", "sea"),
        "D": ("#2F7FC0", "deep sea"),
        "w": ("#A8DCF7", "wave crests"),
        "B": ("#3B5796", "whale blue"),
        "b": ("#283F73", "whale shade"),
        "F": ("#2F4884", "flipper"),
        "l": ("#D8E4F2", "whale belly"),
        "g": ("#AFC3DE", "belly grooves"),
        "P": ("#F7A8C4", "cheek"),
        "s": ("#7CC8F2", "spout"),
        "O": ("#FF9F43", "fish"),
        "G": ("#3BAA6B", "seaweed"),
        "y": ("#E9CF98", "sand"),
    }
    return result("Whale", "鲸鱼", palette, c)


@picture("lighthouse")
def lighthouse():
    c = Canvas(38, 52, cells=True)
    c.rect("A", 0, 0, 38, 52)
    c.paint("a", lambda x, y: y > 18)
    for cx, cy, w in ((7, 6, 4.5), (31, 13, 3.6), (6, 24, 3)):
        c.ellipse("C", cx, cy, w, 1.7)
        c.circle("C", cx + 0.6, cy - 1.1, w / 2.2)
    # beams
    c.poly("y", [(19, 10), (0, 4), (0, 9)])
    c.poly("y", [(19, 10), (38, 4), (38, 9)])
    c.rect("E", 0, 32, 38, 52)
    c.paint("e", lambda x, y: int(y) % 3 == 0 and (int(x) + int(y)) % 5 < 2, on="E")
    # cliff
    c.poly("R", [(4, 52), (6, 38), (10, 33), (16, 31), (26, 31), (31, 35), (35, 42), (38, 52)])
    c.paint("r", lambda x, y: x > 24 and y > 36 or (int(x) * 3 + int(y) * 5) % 11 == 0, on="R")
    c.poly("G", [(9.5, 33.5), (16, 30.6), (26, 30.6), (31, 34.6), (27, 33), (16, 33.2)])
    # tower
    c.poly("W", [(14.5, 31), (23.5, 31), (22, 14), (16, 14)])
    c.paint("T", lambda x, y: int(y - 14) % 6 in (3, 4, 5), on="W")
    c.rect("K", 14.4, 12.4, 23.6, 14)
    c.rect("k", 16.4, 7.5, 21.6, 12.4)
    c.rect("Y", 17, 8, 21, 12)
    c.rect("k", 18.7, 8, 19.3, 12)
    c.poly("T", [(15.4, 7.6), (22.6, 7.6), (19, 3.4)])
    c.set(19, 2, "k")
    c.rrect("D", 17.6, 26.6, 20.4, 31, 1.2)
    c.rect("k", 18, 17, 19.99, 18.99)
    c.rect("k", 18, 21, 19.99, 22.99)
    # cottage
    c.rect("W", 25, 27, 31, 31)
    c.poly("T", [(24, 27.2), (28, 24), (32, 27.2)])
    c.rect("Y", 27, 28, 28.99, 29.99)
    # boat and birds
    c.poly("D", [(3, 40), (9, 40), (8, 41.6), (4, 41.6)])
    c.poly("W", [(6, 34.5), (6, 39.6), (3.5, 39.6)])
    c.stamp(["k k", " k "], 9, 16)
    c.stamp(["k k", " k "], 30, 20)
    c.stamp(["k k", " k "], 27, 2)
    palette = {
        "A": ("#FFD6A5", "evening sky"),
        "a": ("#FFB38A", "sunset glow"),
        "C": ("#FFF1E0", "clouds"),
        "y": ("#FFF3B0", "light beams"),
        "E": ("#4F86C6", "sea"),
        "e": ("#8FC1EA", "waves"),
        "R": ("#8D8A93", "rocks"),
        "r": ("#66636D", "rock shade"),
        "G": ("#6DBE6D", "grass"),
        "W": ("#F4EEE4", "lighthouse white"),
        "T": ("#E0403C", "lighthouse red"),
        "K": ("#3A3F4B", "gallery"),
        "k": ("#232631", "dark"),
        "Y": ("#FFD23F", "lamp light"),
        "D": ("#7A4B2A", "wood"),
    }
    return result("Lighthouse", "灯塔", palette, c)


@picture("parrot")
def parrot():
    c = Canvas(38, 54, cells=True)
    c.rect("A", 0, 0, 38, 54)
    # jungle leaves around the edges
    for cx, cy, rx, ry, a in ((3, 8, 7, 2.8, 35), (34, 5, 7, 2.6, -30), (2, 30, 6.5, 2.6, -25), (35, 24, 7, 2.8, 20),
                              (5, 47, 7, 2.8, 30), (33, 46, 6.5, 2.6, -35), (30, 14, 5, 2, 60)):
        c.ellipse("L", cx, cy, rx, ry, a)
        c.paint("l", lambda x, y, cx=cx, cy=cy, a=a: abs((y - cy) * math.cos(math.radians(a)) -
                                                        (x - cx) * math.sin(math.radians(a))) < 0.5, on="L")
    # hibiscus
    for cx, cy in ((6, 19), (31, 34)):
        c.petals("P", cx, cy, 5, 1.9, 1.9, 1.4, rotation=-90)
        c.circle("O", cx, cy, 0.9)
    # branch
    c.line("B", (0, 38), (38, 35.5), 2.6)
    c.paint("b", lambda x, y: int(x) % 5 == 0, on="B")
    # tail
    c.poly("R", [(16, 36), (21, 36), (20.5, 52), (17.5, 53.5)])
    c.poly("U", [(19.6, 37), (23, 36.5), (23.2, 50), (21.4, 52)])
    c.poly("U", [(13.6, 36.5), (16.8, 37), (16.4, 50.5), (14.6, 49)])
    # body and wing
    c.ellipse("R", 18, 26, 6.6, 10)
    c.ellipse("r", 13.4, 28, 1.6, 6.4, 8)
    c.ellipse("Y", 22.6, 25.5, 3.6, 3.4, -15)
    c.ellipse("V", 23.2, 30.4, 3.8, 4.4, -15)
    c.ellipse("U", 23.4, 35, 3.4, 4.2, -12)
    c.paint("u", lambda x, y: int(y) % 3 == 0, on="U")
    # head
    c.circle("R", 16, 14, 6)
    c.ellipse("W", 12.6, 14.6, 3.2, 2.8)
    c.paint("w", lambda x, y: int(y) % 2 == 0 and x < 13.2, on="W")
    c.circle("E", 14.5, 13.5, 1.8)
    c.rect("k", 14, 13, 14.99, 13.99)
    c.poly("K", [(10.6, 12), (6, 13.5), (6.4, 18), (8.4, 19), (9.2, 16), (10.6, 16.4)])
    c.poly("k", [(8.6, 16.6), (10.8, 16.4), (10.4, 19.4), (8.6, 19.4)])
    # feet
    for x in (15.5, 19.5):
        c.rect("F", x - 1, 35, x + 1, 37.2)
    palette = {
        "A": ("#DDF2E3", "jungle mist"),
        "L": ("#3E9B4F", "leaves"),
        "l": ("#2A6F38", "leaf veins"),
        "P": ("#FF5C8A", "hibiscus"),
        "O": ("#FFD23F", "flower heart"),
        "B": ("#8B5A3C", "branch"),
        "b": ("#6A4129", "bark"),
        "R": ("#E63946", "macaw red"),
        "r": ("#B51F2E", "red shade"),
        "Y": ("#FFC233", "wing yellow"),
        "V": ("#2BB673", "wing green"),
        "U": ("#2D6CDF", "wing blue"),
        "u": ("#1F4FA8", "feather lines"),
        "W": ("#FFF1E6", "face"),
        "w": ("#E8B8B0", "face lines"),
        "E": ("#FFE08A", "eye ring"),
        "K": ("#EDE3D1", "beak"),
        "k": ("#2E2A2A", "beak and pupil"),
        "F": ("#7D7A80", "feet"),
    }
    return result("Parrot", "鹦鹉", palette, c)


@picture("snail")
def snail():
    c = Canvas(40, 54, cells=True)
    c.rect("A", 0, 0, 40, 54)
    c.circle("S", 33, 6, 3.6)
    for cx, cy, w in ((9, 7, 5), (24, 14, 3.6)):
        c.ellipse("C", cx, cy, w, 1.9)
        c.circle("C", cx - 1, cy - 1.3, w / 2.3)
    c.paint("G", lambda x, y: y > 38 + 1.2 * math.sin(x / 4))
    c.paint("g", lambda x, y: (int(x) * 5 + int(y) * 3) % 7 == 0, on="G")
    # tulips behind, on the right
    for x, h, col in ((31.5, 13, "T"), (35, 18, "V"), (38.2, 11, "T")):
        c.line("L", (x, 40), (x, 40 - h), 1.1)
        c.ellipse("L", x - 1.6, 40 - h * 0.35, 1.8, 0.8, 40)
        c.rrect(col, x - 1.6, 40 - h - 3, x + 1.6, 40 - h + 0.4, 1.4)
        c.poly(col, [(x - 1.6, 40 - h - 2.4), (x - 1.2, 40 - h - 4.6), (x - 0.1, 40 - h - 2.8)])
        c.poly(col, [(x + 1.6, 40 - h - 2.4), (x + 1.2, 40 - h - 4.6), (x + 0.1, 40 - h - 2.8)])
    # mushroom
    c.rect("m", 33, 42, 35.99, 48)
    c.ellipse("M", 34.5, 42.5, 4.4, 2.6)
    c.rect("G", 29, 42.6, 40, 46, on="M")
    c.rect("m", 33, 42, 35.99, 48)
    for x, y in ((31, 42), (34, 40), (37, 42)):
        c.set(x, y, "c")
        c.set(x + 1, y, "c")
    # snail body
    c.poly("K", [(4, 46.5), (33, 46.5), (32, 44.4), (12, 43.4), (9.5, 36), (6, 33.5), (3, 35.5), (2.6, 44)])
    c.ellipse("K", 6, 35.4, 3.6, 3.3)
    c.line("K", (5, 33), (3.6, 25.8), 1.0)
    c.line("K", (7.6, 33), (9.6, 26), 1.0)
    c.circle("k", 3.4, 25.6, 1.0)
    c.circle("k", 9.8, 25.6, 1.0)
    c.shade("j", "K", 0, 1)
    c.rect("k", 4, 35, 4.99, 35.99)
    c.rect("k", 7, 35, 7.99, 35.99)
    for x in (5, 6, 7):
        c.set(x, 37, "j")
    # shell with a spiral
    cx, cy = 21, 32
    c.circle("s", cx, cy, 11)
    c.circle("H", cx, cy, 10)
    turns = 2.6
    pts = []
    for i in range(200):
        t = i / 199 * turns * 2 * math.pi
        r = 9.4 * t / (turns * 2 * math.pi)
        pts.append((cx + r * math.cos(t + 2.2), cy + r * math.sin(t + 2.2)))
    c.polyline("h", pts, 1.5)
    c.ellipse("t", cx - 5, cy - 6.4, 3, 1.6, -35, on="H")
    # butterfly and ladybird
    c.ellipse("V", 14.5, 17, 1.8, 1.4, 30)
    c.ellipse("V", 17.2, 17, 1.8, 1.4, -30)
    c.ellipse("O", 14.8, 19.4, 1.4, 1.0, -20)
    c.ellipse("O", 16.9, 19.4, 1.4, 1.0, 20)
    c.line("k", (15.9, 16), (15.9, 20.2), 0.8)
    c.circle("R", 20, 50, 1.8)
    c.set(19, 49, "k")
    c.set(21, 50, "k")
    palette = {
        "A": ("#CFEFFF", "sky"),
        "C": ("#F8FCFF", "clouds"),
        "S": ("#FFD23F", "sun"),
        "G": ("#86CF6A", "grass"),
        "g": ("#64B04C", "grass shade"),
        "L": ("#3E9B4F", "stems and leaves"),
        "T": ("#FF6F91", "pink tulips"),
        "V": ("#B388EB", "violet"),
        "O": ("#FFB347", "orange"),
        "M": ("#E63946", "mushroom cap"),
        "c": ("#FFE5D0", "cap spots"),
        "m": ("#F3DEB8", "mushroom stem"),
        "K": ("#F6C27A", "snail body"),
        "j": ("#D99A4E", "body shade"),
        "k": ("#3A2A22", "dark"),
        "s": ("#8B4F2A", "shell rim"),
        "H": ("#E58E4E", "shell"),
        "h": ("#8E3B17", "shell spiral"),
        "t": ("#FFC98F", "shell shine"),
        "R": ("#D62828", "ladybird"),
    }
    return result("Snail", "蜗牛", palette, c)


@picture("castle")
def castle():
    c = Canvas(40, 56, cells=True)
    c.rect("A", 0, 0, 40, 56)
    c.circle("S", 3.4, 3.4, 2.4)
    for cx, cy, w in ((31, 6, 4.6), (9, 15, 3.4), (35, 19, 3)):
        c.ellipse("C", cx, cy, w, 1.8)
        c.circle("C", cx - 0.8, cy - 1.2, w / 2.2)
    # hill, moat and path
    c.paint("G", lambda x, y: y > 39 + 0.018 * (x - 20) ** 2)
    c.paint("g", lambda x, y: (int(x) * 7 + int(y) * 3) % 9 == 0, on="G")
    c.paint("B", lambda x, y: 43 <= y < 46, on="Gg")
    c.paint("b", lambda x, y: int(y) == 44 and int(x) % 4 == 1, on="B")
    c.paint("y", lambda x, y: y >= 40 and abs(x - 20 - 1.5 * math.sin((y - 40) / 4)) < 2.6 + (y - 40) * 0.22)
    for cx, cy in ((3.5, 44), (36.5, 45), (7, 51), (33, 52), (2, 53)):
        c.circle("T", cx, cy, 2.6)
        c.rect("t", cx - 0.6, cy + 2, cx + 0.6, cy + 4.2)
    # side towers
    for x0 in (4, 29):
        c.rect("W", x0, 18, x0 + 7, 40)
        c.poly("P", [(x0 - 0.9, 18.6), (x0 + 7.9, 18.6), (x0 + 3.5, 7)])
        c.paint("p", lambda x, y, m=x0 + 3.5: x > m, on="P")
        c.line("k", (x0 + 3.5, 7.2), (x0 + 3.5, 4), 0.8)
        c.poly("R", [(x0 + 3.9, 3.4), (x0 + 7, 4.6), (x0 + 3.9, 5.8)])
        c.rrect("k", x0 + 2.4, 22, x0 + 4.6, 26, 1)
        c.rrect("Y", x0 + 2.4, 30, x0 + 4.6, 34, 1)
    # main wall with battlements
    c.rect("W", 11, 27, 29, 40)
    for i in range(9):
        c.rect("W", 11 + i * 2, 25.4, 11.99 + i * 2, 27)
    # keep
    c.rect("W", 15, 13.5, 25, 27)
    c.poly("P", [(13.6, 14.2), (26.4, 14.2), (20, 1.8)])
    c.paint("p", lambda x, y: x > 20, on="P")
    c.line("k", (20, 2), (20, 0), 0.8)
    c.poly("R", [(20.4, 0), (23.4, 1), (20.4, 2)])
    c.rrect("Y", 17, 17, 18.99, 21, 1)
    c.rrect("Y", 21, 17, 22.99, 21, 1)
    c.rect("k", 13, 30, 14.99, 32.99)
    c.rect("k", 25, 30, 26.99, 32.99)
    # bricks
    c.paint("w", lambda x, y: (int(y) % 3 == 0 and int(x) % 2 == 0) or (int(y) % 3 == 1 and int(x) % 4 == 1), on="W")
    # gate
    c.rrect("D", 16.5, 32, 23.5, 40.6, 3)
    c.paint("d", lambda x, y: int(x) in (18, 21), on="D")
    palette = {
        "A": ("#BEE3FF", "sky"),
        "C": ("#F6FBFF", "clouds"),
        "S": ("#FFD23F", "sun"),
        "G": ("#7CCB6B", "hill"),
        "g": ("#5DAE52", "hill shade"),
        "T": ("#2F8F4E", "trees"),
        "t": ("#7A5236", "tree trunks"),
        "y": ("#EBD6A6", "path"),
        "B": ("#5AB2E8", "moat"),
        "b": ("#A9DDFA", "ripples"),
        "W": ("#EADFCF", "stone"),
        "w": ("#CDBDA6", "bricks"),
        "P": ("#B57EDC", "roof violet"),
        "p": ("#8A4FB8", "roof shade"),
        "R": ("#E63946", "flags"),
        "k": ("#3C2E4F", "dark windows"),
        "Y": ("#FFCB47", "lit windows"),
        "D": ("#8B5A3C", "gate"),
        "d": ("#5E3A24", "gate planks"),
    }
    return result("Castle", "城堡", palette, c)
