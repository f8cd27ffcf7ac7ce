"""The colour-fill game: its pictures (parts, finished picture, stage data), pens, markers and egg.

A picture is PICTURE_W x PICTURE_H. Its parts 0 .. n-1 are the regions the child colours, white
so that the game's tint shows the colour exactly; the last part is the ink outline of every
region with the details, drawn on top of the others and never coloured. The finished picture
`<pkg>_fill_<n>_color` is the regions in their right colours under the same outline.

Every part offers exactly as many colours as there are pens (PENS): the right one and
distinct others, so that the right colour is always on a pen.
"""
import math
import random

from svgkit import Svg, INK, WHITE, GLASS, n, lighten, darken, rrect_path, poly_path, star_points
from art_buses import PACKAGES, BUS_STYLE

PICTURE_W, PICTURE_H = 800, 640
PENS = 4
OUTLINE = dict(fill="none", stroke=INK, stroke_width=9, stroke_linejoin="round",
               stroke_linecap="round")
PEN_W, PEN_H = 280, 110
HINT_W, HINT_H = 120, 150
WRONG = 120
THUMB_W, THUMB_H = 480, 400
EGG_W = 300
EGG_BOTTOM_H, EGG_TOP_H = 230, 210
EGG_SEAM = 200          # the zigzag seam, from the egg's bottom

# Bright, clearly different colours; the stage data offers its distractors from these.
PALETTE = {
    "red": "#ff4b4b", "orange": "#ff9f1c", "yellow": "#ffd21f", "green": "#4cc247",
    "blue": "#2e8fff", "purple": "#a66cff", "pink": "#ff7eb6", "brown": "#a86a3d",
    "sky": "#8fdcff", "grey": "#6b7082", "lime": "#b6e84a", "teal": "#1fc7b6",
}
# The package's own colour in the pictures (fennik's white bus is coloured sky blue: white on
# a white part would show no change).
OWN = {"tuvak": "yellow", "orvel": "red", "quindo": "blue", "sabrel": "green", "fennik": "sky"}


def circle_d(cx, cy, r):
    return (f"M{n(cx - r)},{n(cy)}a{n(r)},{n(r)} 0 1 0 {n(2 * r)},0"
            f"a{n(r)},{n(r)} 0 1 0 {n(-2 * r)},0Z")


def ellipse_d(cx, cy, rx, ry):
    return (f"M{n(cx - rx)},{n(cy)}a{n(rx)},{n(ry)} 0 1 0 {n(2 * rx)},0"
            f"a{n(rx)},{n(ry)} 0 1 0 {n(-2 * rx)},0Z")


def ring_d(cx, cy, r_out, r_in):
    """Upper half ring (a rainbow band) as one closed path."""
    return (f"M{n(cx - r_out)},{n(cy)}A{n(r_out)},{n(r_out)} 0 0 1 {n(cx + r_out)},{n(cy)}"
            f"H{n(cx + r_in)}A{n(r_in)},{n(r_in)} 0 0 0 {n(cx - r_in)},{n(cy)}Z")


def leaf_d(cx, cy, length, ang):
    a = math.radians(ang)
    def P(x, y):
        return (cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a))
    f = lambda p: f"{n(p[0])},{n(p[1])}"
    h = length / 2
    return (f"M{f(P(-h, 0))}C{f(P(-h * 0.4, -h * 0.7))} {f(P(h * 0.5, -h * 0.6))} {f(P(h, 0))}"
            f"C{f(P(h * 0.5, h * 0.6))} {f(P(-h * 0.4, h * 0.7))} {f(P(-h, 0))}Z")


def face(s, cx, cy, r=1.0):
    """Two eyes and a smile, ink on the outline layer."""
    for dx in (-26, 26):
        s.ellipse(cx + dx * r, cy, 9 * r, 12 * r, fill=INK)
        s.circle(cx + dx * r + 3 * r, cy - 4 * r, 3.5 * r, fill=WHITE)
    s.path(f"M{n(cx - 24 * r)},{n(cy + 24 * r)}Q{n(cx)},{n(cy + 46 * r)} {n(cx + 24 * r)},"
           f"{n(cy + 24 * r)}", **OUTLINE)


# ---- the pictures: regions in drawing order, each (what, path, colour name), and details ----

def bus_picture(pkg):
    regions = [
        ("road", "M0,545Q200,532 400,542T800,538V640H0Z", "green"),
        ("sun", circle_d(680, 110, 62), "orange"),
        # Arches around the wheels: no edge of the body runs behind them.
        ("body", "M170,200H600Q690,200 690,290V430Q690,470 650,470H632A72,72 0 0 0 488,470H322"
                 "A72,72 0 0 0 178,470H150Q110,470 110,430V260Q110,200 170,200Z", OWN[pkg]),
        ("windows", rrect_path(160, 235, 110, 95, 18) + rrect_path(295, 235, 110, 95, 18)
         + rrect_path(430, 235, 110, 95, 18) + rrect_path(570, 235, 90, 125, (18, 50, 18, 18)),
         "sky"),
        ("wheels", circle_d(250, 472, 60) + circle_d(560, 472, 60), "grey"),
    ]

    def details(s):
        face(s, 615, 290, 0.7)
        for cx in (250, 560):
            s.circle(cx, 472, 22, fill=WHITE, stroke=INK, stroke_width=7)
        s.path("M110,400H690", fill="none", stroke=INK, stroke_opacity="0.35", stroke_width=7)
        s.circle(672, 420, 14, fill="#fff6b0", stroke=INK, stroke_width=6)
        for k in range(8):
            a = math.radians(k * 45)
            s.path(f"M{n(680 + 80 * math.cos(a))},{n(110 + 80 * math.sin(a))}"
                   f"L{n(680 + 104 * math.cos(a))},{n(110 + 104 * math.sin(a))}", **OUTLINE)
    return "the bus on its road under the sun", regions, details


def house_picture(pkg):
    wall = {"tuvak": "pink", "orvel": "yellow", "quindo": "lime", "sabrel": "orange",
            "fennik": "sky"}[pkg]
    regions = [
        ("grass", "M0,560Q200,540 400,546T800,550V640H0Z", "green"),
        ("wall", rrect_path(205, 318, 390, 227, 8), wall),
        ("roof", poly_path([(160, 318), (400, 120), (640, 318)]), OWN[pkg] if OWN[pkg] != wall
         else "red"),
        ("chimney", poly_path([(512, 150), (566, 150), (566, 262), (512, 218)]), "brown"),
        ("door", rrect_path(350, 405, 100, 140, (50, 50, 4, 4)), "brown" if pkg != "sabrel"
         else "purple"),
        ("windows", rrect_path(240, 360, 80, 80, 10) + rrect_path(480, 360, 80, 80, 10), "sky"),
    ]

    def details(s):
        for x in (240, 480):
            s.path(f"M{x + 40},360V440M{x},400H{x + 80}", **OUTLINE)
        s.circle(430, 485, 8, fill=INK)
        for k, x in enumerate((60, 130, 690, 750)):
            s.path(f"M{x},600Q{x + 8},{570 - 8 * (k % 2)} {x + 16},600", **OUTLINE)
        s.circle(400, 245, 26, fill=WHITE, stroke=INK, stroke_width=8)
    return "a house with a chimney on the grass", regions, details


def flower_picture(pkg):
    petals = {"tuvak": "orange", "orvel": "pink", "quindo": "purple", "sabrel": "red",
              "fennik": "blue"}[pkg]
    centre = (400, 205)
    # Petals that touch neither each other, the stem nor the middle much: no hidden edge shows.
    petal_d = "".join(circle_d(centre[0] + 100 * math.cos(math.radians(a)),
                               centre[1] + 100 * math.sin(math.radians(a)), 46)
                      for a in (-90, -30, 30, 150, 210))  # none at the bottom, where the stem is
    regions = [
        ("pot", poly_path([(295, 470), (505, 470), (470, 610), (330, 610)]), "brown"),
        ("stem", rrect_path(388, 257, 24, 218, 6), "green"),
        ("leaves", leaf_d(318, 385, 130, -25) + leaf_d(482, 345, 130, 25), "lime"),
        ("petals", petal_d, petals),
        ("middle", circle_d(centre[0], centre[1], 56), "yellow"),
    ]

    def details(s):
        face(s, centre[0], centre[1] - 10, 0.8)
        s.path("M300,500H500", **OUTLINE)
        for k in range(3):
            x = 120 + 60 * k
            s.path(poly_path(star_points(x, 110 + 40 * (k % 2), 22, 10)), fill=WHITE,
                   stroke=INK, stroke_width=6, stroke_linejoin="round")
    return "a smiling flower in its pot", regions, details


def fish_picture(pkg):
    body = OWN[pkg] if OWN[pkg] not in ("sky", "blue") else "orange"
    regions = [
        ("water", rrect_path(30, 50, 740, 540, 60), "sky"),
        ("seaweed", "M90,590C60,520 130,480 95,410C70,360 130,330 115,280C160,330 120,370 "
                    "150,420C185,480 130,520 160,590Z", "green"),
        ("tail", poly_path([(592, 320), (700, 215), (680, 320), (700, 425)]), "purple"),
        ("body", ellipse_d(390, 320, 205, 135), body),
        ("fins", "M300,200Q380,120 470,195Z" + "M360,400Q400,480 460,430Z", "pink"),
    ]

    def details(s):
        s.circle(265, 295, 26, fill=WHITE, stroke=INK, stroke_width=7)
        s.circle(258, 298, 12, fill=INK)
        s.path("M205,350Q230,372 258,352", **OUTLINE)
        for k in range(3):
            x = 380 + 70 * k
            s.path(f"M{x},250Q{x + 34},320 {x},390", fill="none", stroke=INK,
                   stroke_opacity="0.45", stroke_width=7, stroke_linecap="round")
        for x, y, r in ((190, 170, 22), (150, 110, 15), (215, 95, 11), (640, 130, 18)):
            s.circle(x, y, r, fill=WHITE, stroke=INK, stroke_width=6)
    return "a fish among the bubbles", regions, details


def rainbow_picture(pkg):
    cx, cy = 400, 520
    regions = [
        ("hill", "M0,504Q400,492 800,504V640H0Z", "green"),
        ("outer band", ring_d(cx, cy - 22, 330, 272), "red"),
        ("middle band", ring_d(cx, cy - 22, 272, 214), "yellow"),
        ("inner band", ring_d(cx, cy - 22, 214, 156), "blue"),
        ("sun", circle_d(110, 110, 62), "orange"),
        ("cloud", "M600,200H760A36,36 0 0 0 770,132A50,50 0 0 0 690,82A56,56 0 0 0 600,118"
                  "A42,42 0 0 0 600,200Z", "pink" if pkg != "tuvak" else "purple"),
    ]

    def details(s):
        face(s, 110, 105, 0.8)
        face(s, 680, 140, 0.65)
    return "a rainbow over the hill", regions, details


TEMPLATES = {"bus": bus_picture, "house": house_picture, "flower": flower_picture,
             "fish": fish_picture, "rainbow": rainbow_picture}
# Picture 0 of every package is its own bus.
PICTURES = {
    "tuvak": ["bus", "flower", "rainbow"],
    "orvel": ["bus", "house", "fish"],
    "quindo": ["bus", "fish", "rainbow"],
    "sabrel": ["bus", "house", "flower"],
    "fennik": ["bus", "flower", "house"],
}


def picture(pkg, num):
    """(what, [(region, path, colour name)], details(svg))"""
    return TEMPLATES[PICTURES[pkg][num]](pkg)


def _region_outlines(s, regions):
    for _, d, _ in regions:
        s.path(d, **OUTLINE)


def part_svg(regions, details, k):
    s = Svg(PICTURE_W, PICTURE_H)
    if k < len(regions):
        s.path(regions[k][1], fill=WHITE)
    else:
        _region_outlines(s, regions)
        details(s)
    return s.text()


def color_svg(regions, details):
    s = Svg(PICTURE_W, PICTURE_H)
    for _, d, colour in regions:
        s.path(d, fill=PALETTE[colour])
    _region_outlines(s, regions)
    details(s)
    return s.text()


# Colours a small child could take for the right one; never offered beside it.
LOOK_ALIKE = {
    "red": {"pink", "orange"}, "orange": {"red", "yellow", "brown"}, "yellow": {"orange", "lime"},
    "green": {"lime", "teal"}, "blue": {"sky", "teal", "purple"}, "purple": {"pink", "blue"},
    "pink": {"red", "purple"}, "brown": {"orange", "grey"}, "sky": {"blue", "teal"},
    "grey": {"brown"}, "lime": {"green", "yellow"}, "teal": {"green", "blue", "sky"},
}


def offered(pkg, num, k, colour):
    """The right colour and PENS - 1 clearly different others, in a fixed order of their own."""
    rnd = random.Random(f"{pkg}/{num}/{k}")
    others = [c for c in PALETTE if c != colour and c not in LOOK_ALIKE[colour]]
    choice = [colour] + rnd.sample(others, PENS - 1)
    rnd.shuffle(choice)
    return choice


def stage_data(pkg):
    """The package's stage list as the scene writes it."""
    out = []
    for num in range(len(PICTURES[pkg])):
        _, regions, _ = picture(pkg, num)
        parts = [{"CorrectColor": PALETTE[c],
                  "AnswerColors": [PALETTE[o] for o in offered(pkg, num, k, c)]}
                 for k, (_, _, c) in enumerate(regions)]
        out.append({"AllCount": len(regions) + 1, "ChangeCount": len(regions),
                    "PartsColorData": parts})
    return out


def data_fragment():
    """assets/scene/fill_data.json: the FillData object."""
    lists = {f"{p[0].upper()}{p[1:]}list": stage_data(p) for p in PACKAGES}
    return {"name": "FillData", "components": [dict(type="FillData", **lists)]}


# ---- pens, markers, frame, egg -------------------------------------------------------------

def pen_svg():
    """A crayon lying down, tip to the left; white and greys so the tint gives its colour."""
    s = Svg(PEN_W, PEN_H)
    body = [(70, 14), (PEN_W - 16, 14), (PEN_W - 6, 24), (PEN_W - 6, PEN_H - 24),
            (PEN_W - 16, PEN_H - 14), (70, PEN_H - 14), (12, PEN_H / 2)]
    s.path(poly_path(body), fill=WHITE, stroke=INK, stroke_width=7, stroke_linejoin="round")
    s.path(poly_path([(12, PEN_H / 2), (40, 34), (40, PEN_H - 34)]), fill="#c9ced8")
    s.path(rrect_path(110, 14, 120, PEN_H - 28, 4), fill="#e4e7ee", stroke=INK, stroke_width=5)
    for x in (140, 200):
        s.path(f"M{x},24V{PEN_H - 24}", stroke=INK, stroke_opacity="0.35", stroke_width=5,
               fill="none", stroke_linecap="round")
    s.path(f"M76,28H{PEN_W - 24}", stroke=WHITE, stroke_width=7, stroke_linecap="round",
           fill="none")
    s.path(poly_path(body), fill="none", stroke=INK, stroke_width=7, stroke_linejoin="round")
    return s.text()


def hint_svg():
    """A pointing hand, finger up."""
    s = Svg(HINT_W, HINT_H)
    skin, line = "#ffe3c7", dict(stroke=INK, stroke_width=6, stroke_linejoin="round")
    s.path(rrect_path(44, 6, 32, 82, 16), fill=skin, **line)
    s.path(rrect_path(18, 62, 86, 74, 26), fill=skin, **line)
    for x in (50, 70, 90):
        s.path(f"M{x},70V92", stroke=INK, stroke_width=5, stroke_linecap="round", fill="none")
    s.path(rrect_path(30, 128, 62, 18, 6), fill="#ff7eb6", **line)
    return s.text()


def wrong_svg():
    s = Svg(WRONG, WRONG)
    c = WRONG / 2
    s.circle(c, c, c - 6, fill="#ff4b4b", stroke=INK, stroke_width=7)
    s.path(f"M{c - 24},{c - 24}L{c + 24},{c + 24}M{c + 24},{c - 24}L{c - 24},{c + 24}",
           stroke=WHITE, stroke_width=14, stroke_linecap="round", fill="none")
    return s.text()


def thumb_frame_svg():
    s = Svg(THUMB_W, THUMB_H)
    s.path(rrect_path(14, 22, THUMB_W - 28, THUMB_H - 30, 34), fill=INK, fill_opacity="0.18")
    s.path(rrect_path(8, 8, THUMB_W - 24, THUMB_H - 30, 34), fill=WHITE, stroke=INK,
           stroke_width=8)
    s.path(rrect_path(26, 26, THUMB_W - 60, THUMB_H - 66, 22), fill="#fff8e6")
    return s.text()


def egg_colours(pkg):
    spot = BUS_STYLE[pkg]["body"] if pkg != "fennik" else "#7cc8f2"
    return "#fffaf0", spot


def _zigzag(y, teeth=7, depth=30, up=True):
    pts = []
    for i in range(teeth * 2 + 1):
        x = 8 + (EGG_W - 16) * i / (teeth * 2)
        pts.append((x, y - depth if (i % 2) == (1 if up else 0) else y))
    return pts


def egg_bottom_svg(pkg):
    """The lower shell: rounded bottom, zigzag top edge at the seam."""
    shell, spot = egg_colours(pkg)
    s = Svg(EGG_W, EGG_BOTTOM_H)
    top = EGG_BOTTOM_H - EGG_SEAM + 30          # svg y of the zigzag's lower points
    teeth = _zigzag(top, up=True)
    d = ("M" + "L".join(f"{n(x)},{n(y)}" for x, y in teeth)
         + f"C{EGG_W - 4},{EGG_BOTTOM_H * 0.75} {EGG_W * 0.78},{EGG_BOTTOM_H - 6} "
           f"{EGG_W / 2},{EGG_BOTTOM_H - 6}"
         + f"C{EGG_W * 0.22},{EGG_BOTTOM_H - 6} 4,{EGG_BOTTOM_H * 0.75} 8,{top}Z")
    s.path(d, fill=shell)
    for x, y, r in ((80, 120, 22), (180, 150, 28), (240, 95, 16), (120, 190, 14)):
        s.circle(x, y, r, fill=spot)
    s.path(d, fill="none", stroke=INK, stroke_width=8, stroke_linejoin="round")
    return s.text()


def egg_top_svg(pkg):
    """The lid: a dome with a zigzag lower edge."""
    shell, spot = egg_colours(pkg)
    s = Svg(EGG_W, EGG_TOP_H)
    low = EGG_TOP_H - 8
    teeth = _zigzag(low, up=True)
    d = (f"M8,{low - 30}C10,{EGG_TOP_H * 0.2} {EGG_W * 0.3},8 {EGG_W / 2},8"
         f"C{EGG_W * 0.7},8 {EGG_W - 10},{EGG_TOP_H * 0.2} {EGG_W - 8},{low - 30}"
         + "".join(f"L{n(x)},{n(y)}" for x, y in reversed(teeth)) + "Z")
    s.path(d, fill=shell)
    for x, y, r in ((110, 70, 24), (200, 110, 18), (70, 140, 14)):
        s.circle(x, y, r, fill=spot)
    s.path(rrect_path(70, 40, 50, 16, 8), fill=WHITE, fill_opacity="0.8")
    s.path(d, fill="none", stroke=INK, stroke_width=8, stroke_linejoin="round")
    return s.text()


def egg_shadow_svg():
    s = Svg(280, 50)
    s.ellipse(140, 25, 132, 20, fill=INK, fill_opacity="0.22")
    return s.text()


def sprites():
    """The Fill atlas: pens, markers, the thumbnail frame and the eggs."""
    out = [("pen", pen_svg(), (PEN_W, PEN_H), (0.5, 0.5), "pen: a crayon, tip left; the game "
            "tints it with its colour"),
           ("hint", hint_svg(), (HINT_W, HINT_H), (0.5, 0.5), "hint: a hand pointing up at "
            "the right pen"),
           ("wrong", wrong_svg(), (WRONG, WRONG), (0.5, 0.5), "wrong-choice marker"),
           ("thumb_frame", thumb_frame_svg(), (THUMB_W, THUMB_H), (0.5, 0.5),
            "card behind a thumbnail"),
           ("egg_shadow", egg_shadow_svg(), (280, 50), (0.5, 0.5), "shadow under the egg")]
    for p in PACKAGES:
        out.append((f"egg_bottom_{p}", egg_bottom_svg(p), (EGG_W, EGG_BOTTOM_H), (0.5, 0),
                    f"lower shell of the {p} egg"))
        out.append((f"egg_top_{p}", egg_top_svg(p), (EGG_W, EGG_TOP_H), (0.5, 0),
                    f"lid of the {p} egg"))
    return out


def atlases():
    """The pictures, into each package's atlas."""
    out = {}
    for p in PACKAGES:
        items = []
        for num in range(len(PICTURES[p])):
            what, regions, details = picture(p, num)
            base = f"{p}_fill_{num}"
            items.append((base + "_color", color_svg(regions, details), (PICTURE_W, PICTURE_H),
                          (0.5, 0.5), f"fill picture {num} finished: {what}"))
            for k in range(len(regions) + 1):
                kind = regions[k][0] if k < len(regions) else "outline and details"
                items.append((f"{base}_{k}", part_svg(regions, details, k),
                              (PICTURE_W, PICTURE_H), (0.5, 0.5), f"fill picture {num} part "
                              f"{k}: {kind}"))
        out[p] = items
    return out


# ---- the egg's skeleton --------------------------------------------------------------------

EGG_START = 1.0
EGG_SHAKE = 4.2


def egg_skeleton():
    import skeletons
    sk = skeletons.Skel("the fill game's egg (EggSpine): <pkg>_start, then <pkg>_shake")
    sk.bone("root", "", "")
    sk.bone("shadow", "root", "Fill/egg_shadow", y=4, order=0)
    sk.bone("egg", "root", "")
    sk.bone("bottom", "egg", "Fill/egg_bottom_tuvak", order=2)
    sk.bone("top", "egg", "Fill/egg_top_tuvak", y=EGG_SEAM - 30, order=1)
    lid = EGG_SEAM - 30
    for p in PACKAGES:
        a = sk.anim(f"{p}_start", EGG_START, "once: the egg drops in, bounces, its lid pops open")
        a.key("bottom", 0, sprite=f"Fill/egg_bottom_{p}")
        a.key("top", 0, sprite=f"Fill/egg_top_{p}", alpha=1)
        a.track("root", "y", [(0, 700), (0.35, 0), (0.45, 30), (0.55, 0)])
        a.track("egg", "sy", [(0, 1.05), (0.35, 0.84), (0.45, 1.06), (0.55, 1)])
        a.track("egg", "sx", [(0, 0.96), (0.35, 1.12), (0.45, 0.97), (0.55, 1)])
        a.track("egg", "rot", [(0, 0)])
        a.track("shadow", "alpha", [(0, 0), (0.35, 1)])
        a.track("shadow", "sx", [(0, 0.4), (0.35, 1)])
        a.track("top", "y", [(0, lid), (0.55, lid), (0.75, lid + 130), (1.0, lid + 120)])
        a.track("top", "x", [(0, 0), (0.55, 0), (0.75, -50), (1.0, -45)])
        a.track("top", "rot", [(0, 0), (0.55, 0), (0.75, 28), (1.0, 24)])
        a = sk.anim(f"{p}_shake", EGG_SHAKE, "once: lid open while the picture flies in, the "
                    "lid shuts, the egg shakes, then the lid bursts off")
        a.key("bottom", 0, sprite=f"Fill/egg_bottom_{p}")
        a.key("top", 0, sprite=f"Fill/egg_top_{p}")
        a.track("root", "y", [(0, 0)])
        a.track("shadow", "alpha", [(0, 1)])
        a.track("shadow", "sx", [(0, 1)])
        a.track("top", "y", [(0, lid + 120), (1.4, lid + 120), (1.6, lid), (3.9, lid),
                             (4.2, lid + 260)])
        a.track("top", "x", [(0, -45), (1.4, -45), (1.6, 0), (3.9, 0), (4.2, 90)])
        a.track("top", "rot", [(0, 24), (1.4, 24), (1.6, 0), (3.9, 0), (4.2, -50)])
        a.track("top", "alpha", [(0, 1), (4.0, 1), (4.2, 0)])
        wobble = [(1.6, 0), (1.75, 12), (1.95, -12), (2.15, 10), (2.35, -10), (2.55, 7),
                  (2.75, -7), (3.0, 0)]
        a.track("egg", "rot", [(0, 0)] + wobble)
        a.track("egg", "sy", [(0, 1), (1.6, 0.9), (1.7, 1), (3.6, 1), (3.85, 0.86), (4.0, 1.1),
                              (4.2, 1)])
        a.track("egg", "sx", [(0, 1), (1.6, 1.08), (1.7, 1), (3.6, 1), (3.85, 1.1), (4.0, 0.95),
                              (4.2, 1)])
    return sk


def manifest_section():
    """Markdown lines for ART.md: every picture with its parts and right colours."""
    out = ["\n## Pictures of the fill game\n",
           f"Each picture is {PICTURE_W}x{PICTURE_H} (pivot centre) in its package's atlas. Parts "
           "before the last are the regions the child colours, white; the last part is the "
           "outline with the details. Every part offers "
           f"{PENS} colours (the pens), the right one among them. The stage data is written to "
           "`assets/scene/fill_data.json`.\n",
           "| picture | parts | right colours, part by part |", "|---|---|---|"]
    for p in PACKAGES:
        for num in range(len(PICTURES[p])):
            what, regions, _ = picture(p, num)
            colours = ", ".join(f"{r} {c}" for r, _, c in regions)
            out.append(f"| `{p}_fill_{num}` ({what}) | {len(regions) + 1} | {colours} |")
    out.append(f"\nThe egg (`Egg.json`): `<pkg>_start` lasts {EGG_START} s (the lid opens at "
               f"0.55-0.75 s), `<pkg>_shake` {EGG_SHAKE} s. The egg's root is its ground point; "
               f"the seam is {EGG_SEAM} px above it.")
    return out
