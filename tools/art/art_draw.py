"""Drawing game: the line pictures of each package and their picture areas, the pens, the brush
and the thumbnail card.

A picture is drawn twice from one description: as the line drawing (dark outlines over a
transparent inside, so that the paint under it shows through; also the thumbnail) and as its
picture area (the same shapes filled opaque: where painting counts towards the painted share).
Both are exactly the canvas size, PIC_W x PIC_H.
"""
import math
from svgkit import (Svg, INK, WHITE, n, lighten, darken, rrect_path, star_points, poly_path,
                    heart_path, drop_path, leaf_path)
from art_buses import PACKAGES

PIC_W, PIC_H = 1280, 880  # the painter's canvas, in canvas pixels
LINE = 14                 # outline width of the line drawings
CARD_W, CARD_H = 460, 340
PEN_W, PEN_H = 260, 96
BRUSH = 48

# The colour pens, top to bottom after the rainbow pen; the scene's PenColor values are these.
PEN_COLOURS = [("red", "#ff3b3b"), ("orange", "#ff9f1c"), ("yellow", "#ffd900"),
               ("green", "#3fc43a"), ("blue", "#1e90ff"), ("purple", "#a05cff")]
RAINBOW = ["#ff3b3b", "#ff9f1c", "#ffd900", "#3fc43a", "#1e90ff", "#a05cff"]


class Pencil:
    """Draws shapes as outlines ("line") or as filled picture area ("area")."""

    def __init__(self, svg, mode):
        self.s, self.mode = svg, mode

    def _style(self, solid=False, width=LINE):
        if self.mode == "area":
            return dict(fill=WHITE, stroke=WHITE, stroke_width=width, stroke_linejoin="round",
                        stroke_linecap="round")
        return dict(fill=INK if solid else "none", stroke=INK, stroke_width=width,
                    stroke_linejoin="round", stroke_linecap="round")

    def circle(self, cx, cy, r, solid=False, width=LINE):
        self.s.circle(cx, cy, r, **self._style(solid, width))

    def ellipse(self, cx, cy, rx, ry, rot=0, solid=False, width=LINE):
        t = f"rotate({n(rot)} {n(cx)} {n(cy)})" if rot else None
        self.s.ellipse(cx, cy, rx, ry, transform=t, **self._style(solid, width))

    def path(self, d, solid=False, width=LINE):
        self.s.path(d, **self._style(solid, width))

    def rect(self, x, y, w, h, r=0, width=LINE):
        self.path(rrect_path(x, y, w, h, r) if r else poly_path([(x, y), (x + w, y),
                                                                 (x + w, y + h), (x, y + h)]),
                  width=width)

    def poly(self, pts, width=LINE):
        self.path(poly_path(pts), width=width)

    def line(self, pts, width=LINE):
        """An open line; in the area it covers only its own stroke."""
        d = poly_path(pts, close=False)
        if self.mode == "area":
            self.s.path(d, fill="none", stroke=WHITE, stroke_width=width, stroke_linecap="round",
                        stroke_linejoin="round")
        else:
            self.s.path(d, fill="none", stroke=INK, stroke_width=width, stroke_linecap="round",
                        stroke_linejoin="round")

    def curve(self, d, width=LINE):
        if self.mode == "area":
            self.s.path(d, fill="none", stroke=WHITE, stroke_width=width, stroke_linecap="round")
        else:
            self.s.path(d, fill="none", stroke=INK, stroke_width=width, stroke_linecap="round")

    def face(self, cx, cy, s):
        """Two dot eyes and a smile, drawn only on the line drawing (inside a filled shape)."""
        if self.mode == "area":
            return
        for dx in (-0.35, 0.35):
            self.s.circle(cx + dx * s, cy - 0.12 * s, 0.09 * s, fill=INK)
        self.s.path(f"M{n(cx - 0.3 * s)},{n(cy + 0.15 * s)}Q{n(cx)},{n(cy + 0.45 * s)} "
                    f"{n(cx + 0.3 * s)},{n(cy + 0.15 * s)}", fill="none", stroke=INK,
                    stroke_width=LINE, stroke_linecap="round")


# ---- the pictures (1280 x 880, y down) ------------------------------------------------------

def emblem(p, kind, cx, cy, s):
    if kind == "star":
        p.poly(star_points(cx, cy, s * 0.55, s * 0.26))
    elif kind == "heart":
        p.path(heart_path(cx, cy, s))
    elif kind == "drop":
        p.path(drop_path(cx, cy, s * 1.05))
    elif kind == "leaf":
        p.path(leaf_path(cx, cy, s, 35))
    elif kind == "flake":
        for k in range(3):
            a = math.radians(90 + k * 60)
            dx, dy = math.cos(a) * s * 0.5, math.sin(a) * s * 0.5
            p.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], width=LINE - 2)
        p.circle(cx, cy, s * 0.12)


def bus(p, kind):
    p.rect(180, 210, 920, 430, 90)                      # body
    p.path("M1100,330Q1160,340 1160,420V560Q1160,640 1090,640")  # nose
    for i in range(4):                                   # windows
        p.rect(250 + i * 170, 270, 140, 130, 26)
    p.rect(940, 270, 130, 200, 26)                       # door
    p.line([(200, 470), (920, 470)], width=LINE - 2)     # stripe
    emblem(p, kind, 560, 560, 120)
    for x in (400, 880):                                 # wheels
        p.circle(x, 650, 92)
        p.circle(x, 650, 34)
    p.ellipse(1130, 470, 22, 34)                         # lamp
    p.line([(90, 760), (1190, 760)], width=LINE - 2)     # road


def sun(p):
    cx, cy = 640, 440
    for k in range(12):
        a = math.radians(k * 30)
        b1, b2 = a - math.radians(9), a + math.radians(9)
        p.poly([(cx + 250 * math.cos(b1), cy + 250 * math.sin(b1)),
                (cx + 380 * math.cos(a), cy + 380 * math.sin(a)),
                (cx + 250 * math.cos(b2), cy + 250 * math.sin(b2))])
    p.circle(cx, cy, 240)
    p.face(cx, cy, 260)
    for x in (520, 760):                                 # cheeks
        p.circle(x, 500, 30, width=LINE - 4)


def star(p):
    p.poly(star_points(640, 470, 400, 185))
    p.face(640, 480, 230)
    for x, y, r in ((170, 160, 60), (1110, 170, 48), (1090, 720, 56)):
        p.poly(star_points(x, y, r, r * 0.45))


def flower(p):
    cx, cy = 640, 330
    p.path("M640,470Q600,620 640,800")                    # stem (an outline both sides)
    p.path(leaf_path(540, 640, 150, -50))
    p.path(leaf_path(740, 690, 150, 50))
    for k in range(6):
        a = math.radians(k * 60)
        p.ellipse(cx + 200 * math.cos(a), cy + 200 * math.sin(a), 95, 68, rot=k * 60)
    p.circle(cx, cy, 105)
    p.face(cx, cy, 120)
    p.rect(470, 760, 340, 100, 20)                       # flower pot rim


def cake(p):
    p.ellipse(640, 800, 470, 50)                         # plate
    p.rect(260, 520, 760, 270, 40)                       # lower tier
    p.rect(380, 330, 520, 200, 36)                       # upper tier
    p.curve("M260,600Q355,660 450,600Q545,660 640,600Q735,660 830,600Q925,660 1020,600")
    p.curve("M380,400Q470,450 560,400Q650,450 740,400Q830,450 900,400")
    for x in (500, 640, 780):                            # candles and flames
        p.rect(x - 24, 200, 48, 130, 14)
        p.path(drop_path(x, 150, 90))
    p.path(heart_path(640, 690, 110))


def fish(p):
    p.poly([(880, 440), (1150, 250), (1110, 440), (1150, 630)])   # tail
    p.ellipse(560, 440, 360, 240)                                  # body
    p.path("M460,220Q560,110 700,210")                             # top fin
    p.path("M500,560Q560,650 640,570")                             # side fin
    p.circle(360, 400, 46)
    if p.mode == "line":
        p.s.circle(370, 400, 18, fill=INK)
    p.curve("M250,500Q300,540 350,500")                            # mouth
    p.curve("M620,300Q680,440 620,580")                            # gill
    for x, y, r in ((150, 220, 40), (120, 110, 26), (210, 60, 18)):
        p.circle(x, y, r)


def boat(p):
    p.path("M170,560H1110L960,760H320Z")                 # hull
    p.line([(640, 560), (640, 100)])                      # mast
    p.poly([(660, 120), (660, 520), (1010, 520)])          # big sail
    p.poly([(620, 200), (620, 520), (360, 520)])           # small sail
    p.poly([(640, 100), (760, 130), (640, 160)])           # flag
    for x in (420, 640, 860):
        p.circle(x, 650, 36)                               # portholes
    p.curve("M60,820Q160,770 260,820Q360,870 460,820Q560,770 660,820Q760,870 860,820"
            "Q960,770 1060,820Q1160,870 1220,830")


def scallop_path(cx, cy, rx, ry, k):
    """A closed cloud-like outline: k bumps around an ellipse."""
    pts = [(cx + rx * math.cos(2 * math.pi * i / k), cy + ry * math.sin(2 * math.pi * i / k))
           for i in range(k)]
    d = f"M{n(pts[0][0])},{n(pts[0][1])}"
    for i in range(k):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % k]
        r = math.hypot(x1 - x0, y1 - y0) * 0.58
        d += f"A{n(r)},{n(r)} 0 0 1 {n(x1)},{n(y1)}"
    return d + "Z"


def tree(p):
    p.path("M592,628L560,820H720L688,628")                # trunk, open at the crown
    p.path(scallop_path(640, 370, 360, 270, 9))         # crown, one bumpy outline
    for x, y in ((470, 330), (770, 300), (640, 460), (560, 220), (860, 440)):
        p.circle(x, y, 36)                                 # apples
    p.line([(300, 830), (980, 830)], width=LINE - 2)      # grass line


def butterfly(p):
    p.ellipse(400, 300, 205, 175, rot=-20)
    p.ellipse(880, 300, 205, 175, rot=20)
    p.ellipse(440, 620, 150, 120, rot=25)
    p.ellipse(840, 620, 150, 120, rot=-25)
    p.ellipse(640, 460, 50, 250)                          # body
    p.circle(640, 190, 64)                                # head
    p.face(640, 190, 80)
    p.curve("M610,140Q560,40 500,50")                     # antennae
    p.curve("M670,140Q720,40 780,50")
    for x, y in ((390, 300), (890, 300)):
        p.circle(x, y, 64)
    for x, y in ((430, 625), (850, 625)):
        p.circle(x, y, 42)


def snowman(p):
    p.circle(640, 640, 210)
    p.circle(640, 330, 150)
    p.face(640, 320, 170)
    p.rect(520, 80, 240, 120, 16)                         # hat
    p.rect(470, 180, 340, 40, 16)                         # hat brim
    p.path("M500,440Q640,500 780,440L790,500Q640,560 490,500Z")   # scarf
    p.line([(440, 600), (250, 480), (220, 420)])          # arms
    p.line([(840, 600), (1030, 480), (1060, 420)])
    for y in (570, 660, 750):
        p.circle(640, y, 22)
    p.line([(240, 850), (1040, 850)], width=LINE - 2)


def house(p):
    p.poly([(200, 420), (640, 100), (1080, 420)])         # roof
    p.rect(820, 150, 90, 170)                              # chimney
    p.rect(270, 420, 740, 400)                            # wall
    p.rect(560, 580, 160, 240, 20)                        # door
    p.circle(690, 700, 12)
    for x in (330, 800):
        p.rect(x, 500, 150, 140, 10)                      # windows
        p.line([(x + 75, 500), (x + 75, 640)], width=LINE - 4)
        p.line([(x, 570), (x + 150, 570)], width=LINE - 4)
    p.circle(640, 300, 56)                                 # round attic window


# Each package's pictures, numbered from 0: (what, drawing).
PICTURES = {
    "tuvak": [("its bus with a star", lambda p: bus(p, "star")), ("a smiling sun", sun),
              ("a happy star", star)],
    "orvel": [("its bus with a heart", lambda p: bus(p, "heart")), ("a flower in a pot", flower),
              ("a birthday cake", cake)],
    "quindo": [("its bus with a drop", lambda p: bus(p, "drop")), ("a fish with bubbles", fish),
               ("a sailing boat", boat)],
    "sabrel": [("its bus with a leaf", lambda p: bus(p, "leaf")), ("an apple tree", tree),
               ("a butterfly", butterfly)],
    "fennik": [("its bus with a snowflake", lambda p: bus(p, "flake")), ("a snowman", snowman),
               ("a little house", house)],
}


def picture_svg(draw, mode):
    s = Svg(PIC_W, PIC_H)
    draw(Pencil(s, mode))
    return s.text()


# ---- pens, brush, card ---------------------------------------------------------------------

def pen_svg(colour, rainbow=False):
    s = Svg(PEN_W, PEN_H)
    tip_col = RAINBOW[0] if rainbow else darken(colour, 0.1)
    s.path(poly_path([(190, 14), (250, 48), (190, 82)]), fill=tip_col, stroke=INK,
           stroke_width=6, stroke_linejoin="round")
    s.path(poly_path([(232, 38), (250, 48), (232, 58)]), fill=darken(tip_col, 0.3))
    if rainbow:
        # six bands along the crayon, then its outline over them
        band = 76 / len(RAINBOW)
        for k, c in enumerate(RAINBOW):
            s.rect(8, 10 + k * band, 190, band + 0.5, fill=c)
        s.path(rrect_path(8, 10, 190, 76, 6), fill="none", stroke=INK, stroke_width=6)
        s.path(rrect_path(16, 16, 30, 10, 5), fill=WHITE, fill_opacity="0.7")
        return s.text()
    s.path(rrect_path(8, 10, 190, 76, (24, 6, 6, 24)), fill=colour, stroke=INK, stroke_width=6)
    s.path(rrect_path(46, 10, 100, 76, 0), fill=WHITE, fill_opacity="0.85", stroke=INK,
           stroke_width=5)
    for k in range(3):
        s.rect(64 + k * 24, 26, 12, 44, 6, fill=colour, stroke=INK, stroke_width=3)
    s.path(rrect_path(16, 18, 22, 12, 6), fill=lighten(colour, 0.6), fill_opacity="0.9")
    return s.text()


def brush_svg():
    s = Svg(BRUSH, BRUSH)
    s.circle(BRUSH / 2, BRUSH / 2, BRUSH / 2 - 1, fill=WHITE)
    return s.text()


def card_svg():
    s = Svg(CARD_W, CARD_H)
    s.path(rrect_path(10, 16, CARD_W - 20, CARD_H - 22, 34), fill=INK, fill_opacity="0.2")
    s.path(rrect_path(6, 6, CARD_W - 12, CARD_H - 22, 34), fill=WHITE, stroke=INK,
           stroke_width=8)
    s.path(rrect_path(22, 22, CARD_W - 44, CARD_H - 54, 22), fill="none", stroke="#ffd21f",
           stroke_width=6, stroke_dasharray="22 14", stroke_linecap="round")
    return s.text()


def sprites():
    """The Draw atlas: pens, brush, thumbnail card."""
    out = [("pen_rainbow", pen_svg(None, rainbow=True), (PEN_W, PEN_H), (0.5, 0.5),
            "the rainbow pen, a crayon striped in six colours, tip to the right")]
    for name, colour in PEN_COLOURS:
        out.append((f"pen_{name}", pen_svg(colour), (PEN_W, PEN_H), (0.5, 0.5),
                    f"a {name} crayon ({colour}), tip to the right"))
    out.append(("brush", brush_svg(), (BRUSH, BRUSH), (0.5, 0.5),
                f"the painter's brush: an opaque disc {BRUSH} px wide"))
    out.append(("thumb_card", card_svg(), (CARD_W, CARD_H), (0.5, 0.5),
                "white card behind a thumbnail on the picture selection"))
    return out


def atlases():
    """One atlas per package, Draw_<pkg>: <pkg>_draw_<n> and <pkg>_draw_<n>_area."""
    out = {"Draw": sprites()}
    for pkg in PACKAGES:
        items = []
        for i, (what, draw) in enumerate(PICTURES[pkg]):
            items.append((f"{pkg}_draw_{i}", picture_svg(draw, "line"), (PIC_W, PIC_H),
                          (0.5, 0.5), f"line drawing of {what} (also the thumbnail)"))
            items.append((f"{pkg}_draw_{i}_area", picture_svg(draw, "area"), (PIC_W, PIC_H),
                          (0.5, 0.5), f"picture area of {what}: opaque where painting counts"))
        out[f"Draw_{pkg}"] = items
    return out


def hex_to_float(c):
    c = c.lstrip("#")
    return [round(int(c[i:i + 2], 16) / 255, 6) for i in (0, 2, 4)] + [1]
