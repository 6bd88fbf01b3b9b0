#!/usr/bin/env python3
"""Writes the game's pictures to assets/pictures/.

    python3 scripts/picture_gen/generate.py            # every picture
    python3 scripts/picture_gen/generate.py level3 Vip2 # only these

Each picture is a function in free_levels.py or bonus_levels.py registered with @picture;
it draws on a Canvas (mosaic.py) and returns its titles and palette.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mosaic  # noqa: E402
from registry import PICTURES  # noqa: E402
import free_levels  # noqa: E402,F401
import bonus_levels  # noqa: E402,F401

MIN_CELLS = 6

# Level order: colours and grid size grow from level 1 on.
FREE_LEVELS = [
    "heart", "strawberry", "mushroom", "apple", "fish", "flower", "cat_face", "ice_cream", "cupcake", "house",
    "butterfly", "penguin", "frog", "cactus", "sailboat", "rainbow", "owl", "teapot", "tree", "rocket",
    "turtle", "panda", "sunflower", "fox", "lighthouse", "balloon", "whale", "parrot", "castle", "snail",
]
BONUS_LEVELS = [
    "koi_pond", "tiger", "moonlit_cat", "coral_reef", "christmas_tree", "peacock", "hummingbird",
    "beach_sunset", "bouquet", "unicorn", "mountain_lake", "cottage", "fruit_basket", "birthday_cake",
]
ORDER = {f"level{i}": n for i, n in enumerate(FREE_LEVELS, 1)}
ORDER.update({f"Vip{i}": n for i, n in enumerate(BONUS_LEVELS, 1)})

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main(names):
    out_dir = os.path.join(ROOT, "assets", "pictures")
    os.makedirs(out_dir, exist_ok=True)
    wanted = names or list(ORDER)
    status = 0
    for name in wanted:
        if name not in ORDER:
            print(f"unknown picture {name}", file=sys.stderr)
            status = 1
            continue
        p = PICTURES[ORDER[name]]()
        w, h, n, counts = mosaic.emit(os.path.join(out_dir, name + ".txt"), p["title"], p["title_zh"],
                                      p["palette"], p["canvas"], white=p.get("white", "."),
                                      emptyboard=p.get("emptyboard"), first=p.get("first"))
        small = {s: c for s, c in counts.items() if c < MIN_CELLS}
        line = f"{name:8} {w:2}x{h:<2} {n:2} colours  {p['title']}"
        if small:
            line += f"   SMALL: {small}"
        print(line)
        has_white = any(p.get("white", ".") in row for row in p["canvas"].rows())
        pale = [s for s, (hexcode, _) in p["palette"].items() if min(int(hexcode[i:i + 2], 16) for i in (1, 3, 5)) > 232]
        if pale and has_white:
            print(f"         too close to the white tiles: {pale}")
        unused = [s for s in p["palette"] if s not in counts]
        if unused:
            print(f"         unused symbols: {unused}")
    if not names:
        stale = [f for f in os.listdir(out_dir) if f.endswith(".txt") and f[:-4] not in ORDER]
        for f in stale:
            print(f"not a shipped picture: {f}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
