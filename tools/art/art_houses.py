"""The five houses of the shape game, one atlas per package.

Pieces are white / light grey with dark outlines: the game tints them with a pool colour
(multiplying), so white becomes the colour and the grey a shade of it. Overlays (`..c`) carry
details in their own colours and are the same size as their piece, drawn on top of it.

A piece's size decides its size class in the game (large: a side >= 250; small: a side <= 100;
medium otherwise), and every piece ends the assembly at scale 1.5. `slot` is where a piece's
centre sits in the assembled house, in canvas units at that scale, from the house's centre, y up.
"""
import math
from svgkit import Svg, INK, WHITE, GLASS, n, rrect_path, poly_path, rounded_poly_path, heart_path
from art_buses import PACKAGES

GREY = "#e1e5ed"      # shade that the tint turns into a darker tone of the pool colour
LINE = dict(stroke=INK, stroke_width=6, stroke_linejoin="round")
SOFT = dict(stroke=INK, stroke_opacity="0.3", stroke_width=5, stroke_linecap="round",
            fill="none")
GOLD = "#ffc53d"
SCALE = 1.5

# The overlay table of the shape game: piece n of package k has an overlay.
OVERLAYS = {
    "tuvak": [True, True, False, True, True],
    "orvel": [True, True, False, False, True],
    "quindo": [True, True, False, True, False],
    "sabrel": [False, False, False, True, True],
    "fennik": [False, False, False, False, True],
}


def size_class(w, h):
    if w >= 250 or h >= 250:
        return "large"
    if w <= 100 or h <= 100:
        return "small"
    return "medium"


# ---- shared piece shapes ------------------------------------------------------------------

def wall(w, h, r=14):
    s = Svg(w, h)
    s.path(rrect_path(4, 4, w - 8, h - 8, r), fill=WHITE)
    s.path(f"M4,{h - 30}H{w - 4}V{h - 4 - r}Q{w - 4},{h - 4} {w - 4 - r},{h - 4}H{4 + r}"
           f"Q4,{h - 4} 4,{h - 4 - r}Z", fill=GREY)
    s.path(rrect_path(4, 4, w - 8, h - 8, r), fill="none", **LINE)
    return s


def roof_points(w, h):
    return [(4, h - 6), (w / 2, 6), (w - 4, h - 6)]


def triangle_roof(w, h):
    s = Svg(w, h)
    pts = roof_points(w, h)
    s.path(rounded_poly_path(pts, 14), fill=WHITE)
    s.path(rounded_poly_path([(4, h - 6), (w - 4, h - 6), (w - 22, h - 26), (22, h - 26)], 6),
           fill=GREY)
    s.path(rounded_poly_path(pts, 14), fill="none", **LINE)
    return s


def door(w, h, arch=True, knob=True):
    s = Svg(w, h)
    r = (w - 8) / 2 if arch else 10
    d = rrect_path(4, 4, w - 8, h - 8, (r, r, 4, 4))
    s.path(d, fill=WHITE)
    s.path(rrect_path(14, 16 + (r * 0.6 if arch else 0), w - 28, h - 36 - (r * 0.6 if arch else 0),
                      (r * 0.7 if arch else 6, r * 0.7 if arch else 6, 4, 4)), fill=GREY)
    s.path(d, fill="none", **LINE)
    if knob:
        s.circle(w - 20, h * 0.58, 6, fill=INK)
    return s


def window_frame(w, h, round_=False):
    s = Svg(w, h)
    if round_:
        s.circle(w / 2, h / 2, w / 2 - 4, fill=WHITE, **LINE)
        s.circle(w / 2, h / 2, w / 2 - 20, fill=GREY, **LINE)
    else:
        s.path(rrect_path(4, 4, w - 8, h - 8, 12), fill=WHITE, **LINE)
        s.path(rrect_path(16, 16, w - 32, h - 32, 6), fill=GREY, **LINE)
    return s


def chimney_outline(w, h, drop):
    """Chimney body with a bottom that follows the roof (right side `drop` px lower)."""
    top = 30
    return [(10, top), (w - 10, top), (w - 10, h - 6), (10, h - 6 - drop)]


def chimney(w, h, drop):
    s = Svg(w, h)
    body = chimney_outline(w, h, drop)
    s.path(rounded_poly_path(body, 5), fill=WHITE, **LINE)
    s.path(rrect_path(4, 6, w - 8, 30, 8), fill=GREY, **LINE)
    return s


def bricks(s, x0, y0, x1, y1, bw=34, bh=22, inside=None, opacity="0.3"):
    """Staggered short brick strokes inside the box (and inside(x, y) where given)."""
    row = 0
    y = y0 + bh / 2
    while y < y1 - 4:
        x = x0 + (bw / 2 if row % 2 else 6)
        while x + bw * 0.6 < x1:
            a, b = (x, y), (x + bw * 0.6, y)
            if inside is None or (inside(*a) and inside(*b)):
                s.path(f"M{n(a[0])},{n(a[1])}H{n(b[0])}", stroke=INK, stroke_opacity=opacity,
                       stroke_width=5, stroke_linecap="round", fill="none")
            x += bw
        y += bh
        row += 1


def glass_panes(s, x, y, w, h, cross=True):
    s.path(rrect_path(x, y, w, h, 6), fill=GLASS, **LINE)
    s.path(f"M{n(x + 10)},{n(y + h * 0.42)}L{n(x + w * 0.42)},{n(y + 10)}", stroke=WHITE,
           stroke_width=7, stroke_linecap="round", fill="none")
    if cross:
        s.path(f"M{n(x + w / 2)},{n(y)}V{n(y + h)}M{n(x)},{n(y + h / 2)}H{n(x + w)}",
               stroke=WHITE, stroke_width=8, fill="none")
        s.path(f"M{n(x + w / 2)},{n(y)}V{n(y + h)}M{n(x)},{n(y + h / 2)}H{n(x + w)}",
               stroke=INK, stroke_width=2, fill="none", stroke_opacity="0.5")


def flower_box(s, x, y, w):
    for i in range(3):
        cx = x + w * (i + 0.5) / 3
        s.circle(cx, y - 6, 9, fill=["#ff5a4f", "#ff6fa5", "#ffd21f"][i], stroke=INK,
                 stroke_width=3)
    s.path(rrect_path(x, y, w, 16, 5), fill="#b7794a", stroke=INK, stroke_width=4)


def in_poly(pts, margin=0):
    """Point-in-polygon test with an inward margin."""
    def inside(x, y):
        k = len(pts)
        c = False
        for i in range(k):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % k]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        if not c:
            return False
        for i in range(k):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % k]
            dx, dy = x2 - x1, y2 - y1
            L2 = dx * dx + dy * dy or 1
            t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / L2))
            if (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 < margin * margin:
                return False
        return True
    return inside


def tiles(s, pts, x0, y0, x1, y1, r=14):
    """Rows of little scallops (roof tiles) inside polygon pts."""
    ok = in_poly(pts, 12)
    y = y0
    row = 0
    while y < y1:
        x = x0 + (r if row % 2 else 0)
        while x < x1:
            if ok(x - r, y) and ok(x + r, y) and ok(x, y + r):
                s.path(f"M{n(x - r)},{n(y)}A{r},{r} 0 0 0 {n(x + r)},{n(y)}", **SOFT)
            x += 2 * r
        y += r * 1.5
        row += 1


def overlay(w, h):
    return Svg(w, h)


# ---- the houses ---------------------------------------------------------------------------
# Each returns [(piece svg, overlay svg or None, (w, h), (dx, dy) design offset, what)].

def house_tuvak():
    out = []
    # 0 wall with bricks
    w, h = 260, 190
    o = overlay(w, h)
    bricks(o, 14, 14, w - 14, h - 34)
    out.append((wall(w, h), o, (w, h), (0, -40), "wall"))
    # 1 roof with tiles and an attic window
    w, h = 300, 130
    pts = roof_points(w, h)
    o = overlay(w, h)
    tiles(o, pts, 20, 52, w - 20, h - 30)
    o.circle(w / 2, 62, 18, fill=GLASS, **LINE)
    o.path(f"M{w / 2 - 18},62H{w / 2 + 18}M{w / 2},44V80", stroke=WHITE, stroke_width=4,
           fill="none")
    out.append((triangle_roof(w, h), o, (w, h), (0, 118), "roof"))
    # 2 door
    w, h = 70, 110
    out.append((door(w, h), None, (w, h), (-60, -80), "door"))
    # 3 window: glass, bars and a flower box
    w, h = 90, 90
    o = overlay(w, h)
    glass_panes(o, 16, 16, w - 32, h - 32)
    flower_box(o, 8, h - 20, w - 16)
    out.append((window_frame(w, h), o, (w, h), (55, -45), "window"))
    # 4 chimney on the right slope (slope 130/150)
    w, h = 60, 120
    drop = 52
    o = overlay(w, h)
    body = chimney_outline(w, h, drop)
    bricks(o, 12, 38, w - 12, h - 8, bw=24, bh=18, inside=in_poly(body, 7))
    o.rect(14, 12, w - 28, 12, 5, fill=INK, fill_opacity="0.75")
    out.append((chimney(w, h, drop), o, (w, h), (85, 129), "chimney"))
    return out


def house_orvel():
    out = []
    # 0 tall wall: planks and a round window
    w, h = 200, 230
    o = overlay(w, h)
    for y in range(40, h - 40, 28):
        o.path(f"M20,{y}H{w - 20}", **SOFT)
    o.circle(w / 2, 62, 30, fill=GLASS, **LINE)
    o.path(f"M{w / 2 - 30},62H{w / 2 + 30}M{w / 2},32V92", stroke=WHITE, stroke_width=6,
           fill="none")
    out.append((wall(w, h, 18), o, (w, h), (0, -30), "tall wall"))
    # 1 pointed roof with shingles and a heart window
    w, h = 240, 160
    pts = roof_points(w, h)
    o = overlay(w, h)
    tiles(o, pts, 16, 60, w - 16, h - 28, r=12)
    o.path(heart_path(w / 2, 82, 38), fill="#ff6fa5", **LINE)
    out.append((triangle_roof(w, h), o, (w, h), (0, 163), "pointed roof"))
    # 2 arched door
    w, h = 90, 140
    out.append((door(w, h), None, (w, h), (0, -75), "arched door"))
    return out


def house_quindo():
    out = []
    # 0 beach-hut wall: boards and a wave band
    w, h = 280, 170
    o = overlay(w, h)
    for x in range(40, w - 20, 40):
        o.path(f"M{x},16V{h - 40}", **SOFT)
    d = "M14,110" + "q17,-14 34,0t34,0" * 4
    o.path(d, fill="none", stroke="#2eaaff", stroke_width=8, stroke_linecap="round")
    o.path(d, fill="none", stroke=WHITE, stroke_width=3, stroke_linecap="round")
    out.append((wall(w, h), o, (w, h), (0, -40), "hut wall"))
    # 1 flat awning roof with white stripes and a scalloped edge
    w, h = 320, 100
    s = Svg(w, h)
    top = [(20, 8), (w - 20, 8), (w - 4, 60), (4, 60)]
    s.path(rounded_poly_path(top, 8), fill=WHITE, **LINE)
    edge = "M4,58" + "".join(f"a{n((w - 8) / 16)},24 0 0 0 {n((w - 8) / 8)},0"
                               for _ in range(8)) + "Z"
    s.path(edge, fill=GREY, **LINE)
    o = overlay(w, h)
    for i in range(1, 8, 2):
        x0, x1 = 4 + (w - 8) * i / 8, 4 + (w - 8) * (i + 1) / 8
        t0, t1 = 20 + (w - 40) * i / 8, 20 + (w - 40) * (i + 1) / 8
        o.path(poly_path([(t0, 12), (t1, 12), (x1 - 2, 56), (x0 + 2, 56)]), fill=WHITE,
               fill_opacity="0.85")
    out.append((s, o, (w, h), (0, 92), "awning roof"))
    # 2 door
    w, h = 80, 120
    out.append((door(w, h, arch=False), None, (w, h), (-70, -65), "door"))
    # 3 round porthole window
    w, h = 110, 110
    o = overlay(w, h)
    o.circle(w / 2, h / 2, w / 2 - 22, fill=GLASS, **LINE)
    o.path(f"M{w / 2 - 20},{h / 2 - 4}Q{w / 2 - 14},{h / 2 - 18} {w / 2},{h / 2 - 22}",
           stroke=WHITE, stroke_width=6, stroke_linecap="round", fill="none")
    for k in range(8):
        a = math.radians(k * 45)
        o.circle(w / 2 + (w / 2 - 12) * math.cos(a), h / 2 + (w / 2 - 12) * math.sin(a), 3.5,
                 fill=INK)
    out.append((window_frame(w, h, round_=True), o, (w, h), (60, -35), "porthole"))
    return out


def gambrel(w, h):
    return [(4, h - 6), (28, 46), (w / 2, 6), (w - 28, 46), (w - 4, h - 6)]


def house_sabrel():
    out = []
    w, h = 240, 200
    s = wall(w, h)
    s.path(f"M20,20L{w - 20},{h - 34}M{w - 20},20L20,{h - 34}", stroke=INK, stroke_opacity="0.15",
           stroke_width=10, fill="none")
    out.append((s, None, (w, h), (0, -40), "barn wall"))
    w, h = 280, 120
    s = Svg(w, h)
    pts = gambrel(w, h)
    s.path(rounded_poly_path(pts, 10), fill=WHITE)
    s.path(rounded_poly_path([(4, h - 6), (w - 4, h - 6), (w - 16, h - 24), (16, h - 24)], 5),
           fill=GREY)
    s.path(rounded_poly_path(pts, 10), fill="none", **LINE)
    out.append((s, None, (w, h), (0, 118), "barn roof"))
    w, h = 100, 130
    s = door(w, h, arch=False, knob=False)
    s.path(f"M16,18L{w - 16},{h - 16}M{w - 16},18L16,{h - 16}", stroke=INK, stroke_width=6,
           stroke_linecap="round", fill="none")
    s.line(w / 2, 10, w / 2, h - 8, stroke=INK, stroke_width=5)
    out.append((s, None, (w, h), (0, -75), "barn door"))
    # 3 gable window: glass and a flower box
    w, h = 110, 100
    o = overlay(w, h)
    glass_panes(o, 18, 16, w - 36, h - 40)
    flower_box(o, 12, h - 24, w - 24)
    out.append((window_frame(w, h), o, (w, h), (0, 110), "gable window"))
    # 4 chimney on the upper left slope of the roof (slope 40/112: right side higher)
    w, h = 56, 90
    drop = -20
    body = chimney_outline(w, h, drop)
    s = Svg(w, h)
    s.path(rounded_poly_path(body, 5), fill=WHITE, **LINE)
    s.path(rrect_path(4, 6, w - 8, 30, 8), fill=GREY, **LINE)
    o = overlay(w, h)
    bricks(o, 12, 38, w - 12, h - 8, bw=22, bh=18, inside=in_poly(body, 7))
    o.rect(14, 12, w - 28, 12, 5, fill=INK, fill_opacity="0.75")
    out.append((s, o, (w, h), (-84, 183), "chimney"))
    return out


def house_fennik():
    out = []
    w, h = 300, 190
    s = wall(w, h)
    for x in (70, 150, 230):
        s.path(f"M{x},20V{h - 40}", stroke=INK, stroke_opacity="0.12", stroke_width=6,
               fill="none")
    out.append((s, None, (w, h), (0, -45), "cottage wall"))
    w, h = 330, 140
    s = triangle_roof(w, h)
    # snowy scalloped eaves
    edge = f"M44,{h - 26}" + "".join(f"q{n((w - 88) / 20)},22 {n((w - 88) / 10)},0"
                                       for _ in range(10))
    s.path(edge, fill="none", stroke=INK, stroke_width=5, stroke_opacity="0.35")
    out.append((s, None, (w, h), (0, 115), "snowy roof"))
    w, h = 110, 150
    out.append((door(w, h), None, (w, h), (-70, -65), "round-top door"))
    w, h = 100, 100
    out.append((window_frame(w, h), None, (w, h), (75, -30), "window"))
    # 4 chimney on the right slope (slope 128/161), snow cap and bricks in the overlay
    w, h = 70, 120
    drop = 56
    o = overlay(w, h)
    body = chimney_outline(w, h, drop)
    bricks(o, 12, 40, w - 12, h - 8, bw=26, bh=18, inside=in_poly(body, 7))
    o.path("M2,16Q2,2 20,4Q35,-4 50,4Q68,2 68,16Q70,30 56,28Q50,38 40,30Q30,40 22,30"
           "Q6,34 2,16Z", fill=WHITE, **LINE)
    out.append((chimney(w, h, drop), o, (w, h), (92, 124), "chimney with snow"))
    return out


HOUSES = {"tuvak": house_tuvak, "orvel": house_orvel, "quindo": house_quindo,
          "sabrel": house_sabrel, "fennik": house_fennik}


def _build():
    layouts, atl = {}, {}
    for pkg in PACKAGES:
        pieces = HOUSES[pkg]()
        lay, items = [], []
        for i, (piece, over, size, (dx, dy), what) in enumerate(pieces):
            name = f"{pkg}_house_{i}"
            has_over = OVERLAYS[pkg][i]
            if has_over != (over is not None):
                raise SystemExit(f"{name}: overlay drawing does not match the overlay table")
            items.append((name, piece.text(), size, (0.5, 0.5),
                          f"house piece {i}: {what} ({size_class(*size)})"))
            if over is not None:
                items.append((name + "c", over.text(), size, (0.5, 0.5),
                              f"details of piece {i} ({what}), own colours"))
            lay.append(dict(name=name, size=size, what=what, overlay=has_over,
                            slot=(dx * SCALE, dy * SCALE), cls=size_class(*size)))
        layouts[pkg] = lay
        atl[pkg] = items
    return layouts, atl


LAYOUTS, _ATLASES = _build()


def atlases():
    return _ATLASES
