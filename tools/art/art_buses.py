"""The five buses: body per package (coloured and plain), shared wheel, eyes, mouths, hand.

Body sprite geometry (svg pixels, y down, 460 x 280): the nose faces right; the eyes sit on the
windshield, the mouth below it. BUS_RIG gives the bone offsets that put the parts in place.
"""
import math
from svgkit import (Svg, INK, INK_SOFT, GLASS, WHITE, CHEEK, n, lighten, darken, rrect_path,
                    star_points, poly_path, heart_path, drop_path, leaf_path)

PACKAGES = ["tuvak", "orvel", "quindo", "sabrel", "fennik"]
COLOUR_NAMES = ["yellow", "red", "blue", "green", "white"]
# The tints the shape game applies (pool colours), by colour number.
POOL_RGB = ["#ffd900", "#ff3b3b", "#00a5ff", "#69e03a", "#fff4e3"]

BUS_STYLE = {
    "tuvak": dict(body="#ffd21f", shade="#f5a623", ink=INK, emblem="star", mark="#ff7a3d"),
    "orvel": dict(body="#ff5a4f", shade="#d63a3a", ink=INK, emblem="heart", mark="#ffe3ea"),
    "quindo": dict(body="#2eaaff", shade="#1a7fd4", ink=INK, emblem="drop", mark="#e6f7ff"),
    "sabrel": dict(body="#6fd64b", shade="#3fae2a", ink=INK, emblem="leaf", mark="#efffb8"),
    "fennik": dict(body="#ffffff", shade="#e2e9f3", ink=INK_SOFT, emblem="flake", mark="#7cc8f2"),
}
PLAIN = dict(body="#f1f2f6", shade="#d6dae3", ink=INK, glass="#e2eaf0")

BODY_W, BODY_H = 460, 280
WHEEL = 104
EYE_W, EYE_H = 50, 62
MOUTH_W, MOUTH_H = 84, 46
HAND_W, HAND_H = 80, 108

# Bone offsets (sprite pixels, y up). Root = the ground point under the middle of the bus.
BUS_RIG = {
    "body": (0, 40),          # body pivot: bottom centre
    "wheel_b": (-118, 58),
    "wheel_f": (110, 58),
    "eye_b": (118, 176),      # children of body
    "eye_f": (172, 176),
    "mouth": (162, 92),
    "hand": (40, 226),        # behind the body, sticks up over the roof
    "shadow": (0, 6),
}
BUS_HEIGHT = 330  # ground to the top of the roof


def _emblem(svg, kind, cx, cy, s, fill, ink, w=5):
    st = dict(fill=fill, stroke=ink, stroke_width=w, stroke_linejoin="round")
    if kind == "star":
        svg.path(poly_path(star_points(cx, cy, s * 0.55, s * 0.26)), **st)
    elif kind == "heart":
        svg.path(heart_path(cx, cy, s), **st)
    elif kind == "drop":
        svg.path(drop_path(cx, cy, s * 1.05), **st)
    elif kind == "leaf":
        svg.path(leaf_path(cx, cy, s, 35), **st)
        a = math.radians(35)
        dx, dy = -math.sin(a) * s * 0.4, math.cos(a) * s * 0.4
        svg.line(cx - dx, cy - dy, cx + dx, cy + dy, stroke=ink, stroke_width=w - 1,
                 stroke_linecap="round")
    elif kind == "flake":
        for k in range(3):
            a = math.radians(90 + k * 60)
            dx, dy = math.cos(a) * s * 0.5, math.sin(a) * s * 0.5
            svg.line(cx - dx, cy - dy, cx + dx, cy + dy, stroke=ink, stroke_width=w + 6,
                     stroke_linecap="round")
        for k in range(3):
            a = math.radians(90 + k * 60)
            dx, dy = math.cos(a) * s * 0.5, math.sin(a) * s * 0.5
            svg.line(cx - dx, cy - dy, cx + dx, cy + dy, stroke=fill, stroke_width=w,
                     stroke_linecap="round")


def draw_body(svg, pkg, plain=False):
    st = BUS_STYLE[pkg]
    body, shade, ink = (PLAIN["body"], PLAIN["shade"], PLAIN["ink"]) if plain else \
        (st["body"], st["shade"], st["ink"])
    glass = PLAIN["glass"] if plain else GLASS
    outline = rrect_path(14, 22, 432, 228, (40, 90, 34, 30))
    svg.path(outline, fill=body)
    svg.path("M14,206H446V216A34,34 0 0 1 412,250H44A30,30 0 0 1 14,220Z", fill=shade)
    svg.line(70, 38, 320, 38, stroke=lighten(body, 0.55) if not plain else WHITE,
             stroke_width=9, stroke_linecap="round")
    # wheel arches
    for cx in (112, 340):
        svg.path(f"M{cx - 58},250A58,58 0 0 1 {cx + 58},250Z", fill=darken(ink, 0.1))
    svg.path(outline, fill="none", stroke=ink, stroke_width=9, stroke_linejoin="round")
    # side windows
    for x in (40, 128, 216):
        svg.rect(x, 58, 76, 84, 16, fill=glass, stroke=ink, stroke_width=7)
        svg.line(x + 16, 78, x + 30, 66, stroke=WHITE, stroke_width=7, stroke_linecap="round")
    # windshield
    svg.path("M314,48Q314,38 324,38H356A74,74 0 0 1 430,112V166Q430,176 420,176H324"
             "Q314,176 314,166Z", fill=glass, stroke=ink, stroke_width=7, stroke_linejoin="round")
    # stripe, emblem, lamp, cheeks
    svg.line(26, 174, 96, 174, stroke=shade, stroke_width=10, stroke_linecap="round")
    svg.line(224, 174, 296, 174, stroke=shade, stroke_width=10, stroke_linecap="round")
    if plain:
        _emblem(svg, st["emblem"], 160, 174, 46, WHITE, ink, 5)
    else:
        _emblem(svg, st["emblem"], 160, 174, 46, st["mark"], ink, 5)
    svg.circle(438, 222, 9, fill="#fff6b0", stroke=ink, stroke_width=4)
    if not plain:
        svg.circle(332, 194, 11, fill=CHEEK, fill_opacity="0.75")
        svg.circle(436, 190, 8, fill=CHEEK, fill_opacity="0.75")


def body_svg(pkg, plain=False):
    s = Svg(BODY_W, BODY_H)
    draw_body(s, pkg, plain)
    return s.text()


def draw_wheel(svg):
    c = WHEEL / 2
    svg.circle(c, c, 46, fill="#4a4060", stroke=INK, stroke_width=6)
    for k in range(10):
        a = math.radians(k * 36)
        svg.line(c + 34 * math.cos(a), c + 34 * math.sin(a), c + 41 * math.cos(a),
                 c + 41 * math.sin(a), stroke="#6e6488", stroke_width=5, stroke_linecap="round")
    svg.circle(c, c, 24, fill="#e4e8f0", stroke=INK, stroke_width=4)
    for k in range(5):
        a = math.radians(-90 + k * 72)
        svg.circle(c + 13 * math.cos(a), c + 13 * math.sin(a), 3.5, fill=INK)
    svg.circle(c, c, 5, fill="#9aa3b5")
    # a bright mark on the tyre makes the turning easy to see
    svg.path(f"M{c - 20},{c - 38}A43,43 0 0 1 {c + 20},{c - 38}", fill="none", stroke="#8d82ad",
             stroke_width=5, stroke_linecap="round")


def draw_eye(svg, closed=False):
    if closed:
        svg.path("M8,36Q25,14 42,36", fill="none", stroke=INK, stroke_width=7,
                 stroke_linecap="round")
        return
    svg.ellipse(25, 31, 21, 27, fill=WHITE, stroke=INK, stroke_width=5)
    svg.ellipse(29, 35, 12, 15, fill=INK)
    svg.circle(33, 29, 4.5, fill=WHITE)
    svg.circle(25, 41, 2, fill=WHITE)


def draw_mouth(svg, kind):
    if kind == "smile":
        svg.path("M10,10Q42,30 74,10Q70,40 42,40Q14,40 10,10Z", fill="#7a2440", stroke=INK,
                 stroke_width=5, stroke_linejoin="round")
        svg.path("M28,34Q42,26 56,34Q50,39 42,39Q34,39 28,34Z", fill="#ff8fa8")
    elif kind == "open":
        svg.path("M10,6H74Q74,42 42,42Q10,42 10,6Z", fill="#7a2440", stroke=INK,
                 stroke_width=5, stroke_linejoin="round")
        svg.path("M24,33Q42,20 60,33Q54,40 42,40Q30,40 24,33Z", fill="#ff8fa8")
        svg.rect(20, 6, 44, 7, 2, fill=WHITE)
    elif kind == "o":
        svg.ellipse(42, 24, 13, 15, fill="#7a2440", stroke=INK, stroke_width=5)
    else:
        raise ValueError(kind)


def draw_hand(svg):
    # A round mitten waving from behind the roof; pivot at the bottom of the cuff.
    svg.group("scale(1.25)")
    _mitten(svg)
    svg.end()


def _mitten(svg):
    svg.rect(20, 56, 24, 30, 6, fill=WHITE, stroke=INK, stroke_width=5)
    svg.ellipse(12, 40, 9, 13, fill=WHITE, stroke=INK, stroke_width=5,
                transform="rotate(-25 12 40)")
    svg.ellipse(34, 32, 22, 26, fill=WHITE, stroke=INK, stroke_width=5)
    svg.path("M24,14V28M34,10V26M44,14V28", fill="none", stroke=INK, stroke_width=3,
             stroke_linecap="round", stroke_opacity="0.5")


def simple(w, h, fn, *a):
    s = Svg(w, h)
    fn(s, *a)
    return s.text()


def draw_bus_composite(svg, pkg, plain=False, mouth="smile", eyes_closed=False):
    """Whole bus in body-svg coordinates (0..460 wide, wheels reach y 314)."""
    def place(bx, by, w, h, px, py, fn, *a):
        # bone (root coords, y up) -> svg coords of the composite: x + 230, 320 - y
        x = bx + 230 - px * w
        y = 320 - by - (1 - py) * h
        svg.group(f"translate({n(x)},{n(y)})")
        fn(svg, *a)
        svg.end()
    wb, wf = BUS_RIG["wheel_b"], BUS_RIG["wheel_f"]
    svg.group("translate(0,0)")
    draw_body(svg, pkg, plain)
    svg.end()
    place(wb[0], wb[1], WHEEL, WHEEL, 0.5, 0.5, draw_wheel)
    place(wf[0], wf[1], WHEEL, WHEEL, 0.5, 0.5, draw_wheel)
    bx, by = BUS_RIG["body"]
    for e in ("eye_b", "eye_f"):
        ex, ey = BUS_RIG[e]
        place(bx + ex, by + ey, EYE_W, EYE_H, 0.5, 0.5, draw_eye, eyes_closed)
    mx, my = BUS_RIG["mouth"]
    place(bx + mx, by + my, MOUTH_W, MOUTH_H, 0.5, 0.5, draw_mouth, mouth)


ICON_W, ICON_H = 200, 150


def icon_svg(pkg):
    s = Svg(ICON_W, ICON_H)
    s.ellipse(100, 138, 84, 9, fill="#000000", fill_opacity="0.15")
    s.group("translate(4,6) scale(0.417)")
    draw_bus_composite(s, pkg)
    s.end()
    return s.text()


def sprites():
    """(name, svg text, size, pivot) of the Buses atlas."""
    out = []
    for p in PACKAGES:
        out.append((f"{p}_body", body_svg(p), (BODY_W, BODY_H), (0.5, 0.0),
                    f"{p} bus body, coloured (windows, windshield, emblem)"))
        out.append((f"{p}_plain", body_svg(p, plain=True), (BODY_W, BODY_H), (0.5, 0.0),
                    f"{p} bus body before its colour bath (pale grey, emblem outlined)"))
        out.append((f"{p}_icon", icon_svg(p), (ICON_W, ICON_H), (0.5, 0.5),
                    f"small whole {p} bus for captions and cards"))
    out += [
        ("wheel", simple(WHEEL, WHEEL, draw_wheel), (WHEEL, WHEEL), (0.5, 0.5),
         "shared wheel; bolts and tyre mark show the turning"),
        ("eye", simple(EYE_W, EYE_H, draw_eye), (EYE_W, EYE_H), (0.5, 0.5), "open eye"),
        ("eye_closed", simple(EYE_W, EYE_H, draw_eye, True), (EYE_W, EYE_H), (0.5, 0.5),
         "happy closed eye (blink, joy)"),
        ("mouth_smile", simple(MOUTH_W, MOUTH_H, draw_mouth, "smile"), (MOUTH_W, MOUTH_H),
         (0.5, 0.5), "smiling mouth"),
        ("mouth_open", simple(MOUTH_W, MOUTH_H, draw_mouth, "open"), (MOUTH_W, MOUTH_H),
         (0.5, 0.5), "wide open laughing mouth"),
        ("mouth_o", simple(MOUTH_W, MOUTH_H, draw_mouth, "o"), (MOUTH_W, MOUTH_H), (0.5, 0.5),
         "small round 'oh' mouth"),
        ("hand", simple(HAND_W, HAND_H, draw_hand), (HAND_W, HAND_H), (0.5, 0.0),
         "waving mitten; pivot at the cuff"),
        ("shadow", simple(380, 44, lambda s: s.ellipse(190, 22, 186, 20, fill="#000000",
                                                        fill_opacity="0.18")),
         (380, 44), (0.5, 0.5), "soft ground shadow under a bus"),
    ]
    return out
