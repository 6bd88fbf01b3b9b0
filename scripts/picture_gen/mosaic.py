"""A small drawing canvas of grid cells for the game's pictures.

Shapes are given in design units: the canvas is 100 units wide whatever its number of
columns, and rows * 100 / columns units high, y growing downwards (row 0 at the top). A cell
takes a shape's symbol when the centre of the cell lies inside the shape. Every drawing call
takes an optional `on` (the symbols it may paint over; default: all) so that stripes, spots
and shading can be kept inside a shape drawn earlier.
"""

import math

MAX_COLUMNS = 44
MAX_ROWS = 66


def _within(sym, group):
    return sym is not None and sym in group


class Canvas:
    def __init__(self, columns, rows, ground=".", cells=False, scale=1.0):
        """With `cells` set, shapes are given in cells (cell (c, r) spans c..c+1, r..r+1)
        instead of design units; `scale` then enlarges a drawing made for a smaller grid."""
        if not (1 <= columns <= MAX_COLUMNS and 1 <= rows <= MAX_ROWS):
            raise ValueError(f"a picture is at most {MAX_COLUMNS} x {MAX_ROWS} cells")
        self.w = columns
        self.h = rows
        self.unit = scale if cells else columns / 100.0
        self.width = columns / self.unit
        self.height = rows / self.unit
        self.ground = ground
        self.g = [[ground] * columns for _ in range(rows)]

    # -- cells -------------------------------------------------------------------------
    def centre(self, c, r):
        return ((c + 0.5) / self.unit, (r + 0.5) / self.unit)

    def get(self, c, r):
        if 0 <= c < self.w and 0 <= r < self.h:
            return self.g[r][c]
        return None

    def set(self, c, r, sym, on=None):
        if 0 <= c < self.w and 0 <= r < self.h and (on is None or self.g[r][c] in on):
            self.g[r][c] = sym

    def paint(self, sym, inside, on=None):
        """Gives `sym` to every cell whose centre (x, y) satisfies inside(x, y)."""
        for r in range(self.h):
            for c in range(self.w):
                x, y = self.centre(c, r)
                if inside(x, y) and (on is None or self.g[r][c] in on):
                    self.g[r][c] = sym

    def count(self, sym):
        return sum(row.count(sym) for row in self.g)

    def replace(self, old, new):
        for row in self.g:
            for i, s in enumerate(row):
                if s in old:
                    row[i] = new

    # -- shapes ------------------------------------------------------------------------
    def ellipse(self, sym, cx, cy, rx, ry, angle=0.0, on=None):
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u = dx * ca + dy * sa
            v = -dx * sa + dy * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

        self.paint(sym, inside, on)

    def circle(self, sym, cx, cy, r, on=None):
        self.ellipse(sym, cx, cy, r, r, 0.0, on)

    def ring(self, sym, cx, cy, r_outer, r_inner, on=None):
        self.paint(sym, lambda x, y: r_inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer ** 2, on)

    def rect(self, sym, x0, y0, x1, y1, on=None):
        self.paint(sym, lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, on)

    def rrect(self, sym, x0, y0, x1, y1, radius, on=None):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            dx = max(x0 + radius - x, x - (x1 - radius), 0.0)
            dy = max(y0 + radius - y, y - (y1 - radius), 0.0)
            return dx * dx + dy * dy <= radius * radius

        self.paint(sym, inside, on)

    def poly(self, sym, points, on=None):
        pts = list(points)

        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self.paint(sym, inside, on)

    def line(self, sym, p0, p1, width, on=None):
        (x0, y0), (x1, y1) = p0, p1
        half = width / 2.0
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= half * half

        self.paint(sym, inside, on)

    def polyline(self, sym, points, width, on=None):
        for a, b in zip(points, points[1:]):
            self.line(sym, a, b, width, on)

    def arc(self, sym, cx, cy, r, width, start, end, on=None):
        """A thick arc of radius r from angle `start` to `end` (degrees, 0 = right, 90 = down)."""
        half = width / 2.0

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > half:
                return False
            a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
            s, e = start % 360.0, end % 360.0
            return s <= a <= e if s <= e else a >= s or a <= e

        self.paint(sym, inside, on)

    def heart(self, sym, cx, cy, size, on=None):
        """A heart about `size` units wide centred near (cx, cy)."""
        k = size / 2.4

        def inside(x, y):
            u = (x - cx) / k
            v = -(y - cy) / k + 0.15
            return (u * u + v * v - 1.0) ** 3 - u * u * v ** 3 <= 0.0

        self.paint(sym, inside, on)

    def star(self, sym, cx, cy, r_outer, r_inner, points=5, rotation=-90.0, on=None):
        pts = []
        for i in range(points * 2):
            a = math.radians(rotation + i * 180.0 / points)
            r = r_outer if i % 2 == 0 else r_inner
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.poly(sym, pts, on)

    def petals(self, sym, cx, cy, count, distance, rx, ry, rotation=0.0, on=None):
        """`count` elliptic petals around (cx, cy), their centres `distance` away."""
        for i in range(count):
            a = rotation + i * 360.0 / count
            px = cx + distance * math.cos(math.radians(a))
            py = cy + distance * math.sin(math.radians(a))
            self.ellipse(sym, px, py, rx, ry, a, on)

    # -- cell-level touches ------------------------------------------------------------
    def outline(self, sym, region, into=None, diagonal=False):
        """Cells of `into` (default: the ground) next to a cell of `region` become `sym`."""
        into = self.ground if into is None else into
        steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        marks = []
        for r in range(self.h):
            for c in range(self.w):
                if self.g[r][c] in into and any(_within(self.get(c + dc, r + dr), region) for dc, dr in steps):
                    marks.append((c, r))
        for c, r in marks:
            self.g[r][c] = sym

    def edge(self, sym, region, against=None, diagonal=False):
        """Cells of `region` next to a cell outside it (or of `against`, or off the canvas)
        become `sym`: an outline drawn inside the region."""
        steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        marks = []
        for r in range(self.h):
            for c in range(self.w):
                if self.g[r][c] not in region:
                    continue
                for dc, dr in steps:
                    n = self.get(c + dc, r + dr)
                    if (against is None and (n is None or n not in region)) or (against is not None and n in against):
                        marks.append((c, r))
                        break
        for c, r in marks:
            self.g[r][c] = sym

    def shade(self, sym, region, dx, dy, on=None):
        """Cells of `region` whose neighbour at (dx, dy) lies outside it become `sym`: a rim
        light or shadow along one side."""
        marks = []
        for r in range(self.h):
            for c in range(self.w):
                if self.g[r][c] in region and (on is None or self.g[r][c] in on):
                    n = self.get(c + dx, r + dy)
                    if n is None or n not in region:
                        marks.append((c, r))
        for c, r in marks:
            self.g[r][c] = sym

    def stamp(self, art, c0, r0, key=None):
        """Copies text art onto the grid at cell (c0, r0); spaces are left untouched and
        `key` maps art characters to symbols."""
        for dr, line in enumerate(art):
            if len(line) != len(art[0]):
                raise ValueError(f"art row {dr} has {len(line)} characters, row 0 has {len(art[0])}")
            for dc, ch in enumerate(line):
                if ch != " ":
                    self.set(c0 + dc, r0 + dr, key.get(ch, ch) if key else ch)

    def mirror(self):
        """Makes the right half a mirror image of the left half."""
        for row in self.g:
            for c in range(self.w // 2):
                row[self.w - 1 - c] = row[c]

    def clean(self, sym, into, minimum=2):
        """Lone groups of `sym` smaller than `minimum` cells become `into`."""
        seen = set()
        for r in range(self.h):
            for c in range(self.w):
                if self.g[r][c] != sym or (c, r) in seen:
                    continue
                group = [(c, r)]
                seen.add((c, r))
                i = 0
                while i < len(group):
                    gc, gr = group[i]
                    i += 1
                    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        n = (gc + dc, gr + dr)
                        if n not in seen and self.get(*n) == sym:
                            seen.add(n)
                            group.append(n)
                if len(group) < minimum:
                    for gc, gr in group:
                        self.g[gr][gc] = into

    def rows(self):
        return ["".join(row) for row in self.g]


def emit(path, title, title_zh, palette, canvas, white=".", emptyboard=None, first=None, note=None):
    """Writes a picture file. `palette` maps a symbol to (#RRGGBB, name). Colour numbers are
    given by area, largest first, except that `first` (a symbol) may take number 1.
    Returns (columns, rows, colour count, {symbol: cells})."""
    rows = canvas.rows()
    counts = {sym: sum(r.count(sym) for r in rows) for sym in palette}
    used = [s for s in palette if counts[s] > 0]
    order = sorted(used, key=lambda s: (-counts[s], list(palette).index(s)))
    if first is not None:
        order.remove(first)
        order.insert(0, first)
    allowed = set(used) | {white} | ({emptyboard} if emptyboard else set())
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch not in allowed:
                raise ValueError(f"{path}: cell {c},{r} holds {ch!r}, which is not in the palette")
    out = ["# Gem Mosaic picture. Drawn with scripts/picture_gen; see assets/pictures/README.md."]
    if note:
        out.append("# " + note)
    out.append(f"title: {title}")
    out.append(f"title_zh: {title_zh}")
    out.append(f"white: {white}")
    if emptyboard:
        out.append(f"emptyboard: {emptyboard}")
    for i, sym in enumerate(order, start=1):
        hexcode, name = palette[sym]
        out.append(f"colour: {i} {sym} {hexcode} {name}")
    out.append("grid:")
    out.extend(rows)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return canvas.w, canvas.h, len(order), {s: counts[s] for s in order}
