"""Shape atlas: colour pools, their blinking outlines, the swimming shadow, the scrolling garden,
the tutorial hand and target dots, and the colour captions."""
import math
import random
from svgkit import (Svg, INK, INK_SOFT, WHITE, n, lighten, darken, rrect_path, star_points,
                    rounded_poly_path, cloud)
from art_buses import COLOUR_NAMES, POOL_RGB
import letters

POOL_W, POOL_H = 380, 240
OUTLINE_W, OUTLINE_H = 430, 290
CAPTION_W, CAPTION_H = 460, 190
STRIP_W, STRIP_H = 4800, 1080
SUN_X = 1650  # strip pixels: canvas x 450 while the strip rests at local x 1200


def ink_for(i):
    return INK_SOFT if i == 4 else INK


def pool(i):
    s = Svg(POOL_W, POOL_H)
    col = POOL_RGB[i]
    ink = ink_for(i)
    rim = darken(col, 0.12) if i != 4 else "#dfe8f2"
    cx, cy = POOL_W / 2, POOL_H / 2
    s.ellipse(cx, cy + 14, 178, 96, fill=darken(rim, 0.18), stroke=ink, stroke_width=7)
    s.ellipse(cx, cy, 178, 96, fill=rim, stroke=ink, stroke_width=7)
    # white stripes around the inflatable rim
    for k in range(12):
        a = math.radians(k * 30 + 15)
        x, y = cx + 158 * math.cos(a), cy + 80 * math.sin(a)
        s.ellipse(x, y, 16, 9, fill=WHITE if i != 4 else "#a9d8f5", fill_opacity="0.85",
                  transform=f"rotate({n(math.degrees(a) + 90)} {n(x)} {n(y)})")
    s.ellipse(cx, cy + 4, 132, 60, fill=col, stroke=ink, stroke_width=6)
    hi = lighten(col, 0.5) if i != 4 else WHITE
    s.path(f"M{cx - 90},{cy - 14}Q{cx - 40},{cy - 40} {cx + 20},{cy - 34}", fill="none",
           stroke=hi, stroke_width=9, stroke_linecap="round")
    s.path(f"M{cx + 30},{cy + 30}Q{cx + 70},{cy + 22} {cx + 90},{cy + 6}", fill="none",
           stroke=hi, stroke_width=7, stroke_linecap="round")
    s.ellipse(cx - 20, cy + 14, 28, 8, fill=hi, fill_opacity="0.6")
    return s.text()


def outline(i):
    s = Svg(OUTLINE_W, OUTLINE_H)
    cx, cy = OUTLINE_W / 2, OUTLINE_H / 2 + 4
    col = POOL_RGB[i] if i != 4 else "#ffe9b8"
    s.ellipse(cx, cy, 198, 122, fill="none", stroke=INK, stroke_width=26)
    s.ellipse(cx, cy, 198, 122, fill="none", stroke=WHITE, stroke_width=16)
    s.ellipse(cx, cy, 198, 122, fill="none", stroke=col, stroke_width=9,
              stroke_dasharray="30 18", stroke_linecap="round")
    return s.text()


def shadow():
    s = Svg(300, 150)
    s.path("M40,104Q40,70 110,66Q200,62 250,80Q292,96 272,116Q240,136 140,134Q44,132 40,104Z",
           fill="#1b2a4a", fill_opacity="0.32")
    for x, y, r in ((238, 46, 12), (262, 22, 8), (214, 16, 6)):
        s.circle(x, y, r, fill="#e6f7ff", fill_opacity="0.5", stroke=WHITE, stroke_width=3)
    return s.text()


def hit_area():
    s = Svg(460, 330)
    s.rect(0, 0, 460, 330, fill=WHITE, fill_opacity="0")
    return s.text()


HAND_W, HAND_H = 150, 200
HAND_PIVOT = (52 / HAND_W, 1 - 10 / HAND_H)  # the fingertip


def hand_point():
    s = Svg(HAND_W, HAND_H)
    st = dict(fill=WHITE, stroke=INK, stroke_width=7, stroke_linejoin="round")
    s.path(rrect_path(72, 150, 58, 44, 10), fill="#2eaaff", stroke=INK, stroke_width=7)
    s.path("M36,20Q36,8 52,8Q68,8 68,20V86Q92,74 104,88Q124,80 132,98Q140,104 140,120"
           "V146Q140,160 124,160H66Q50,160 42,146L14,104Q6,90 18,84Q30,78 40,92V20Z", **st)
    s.path("M68,86V110M104,88V112M40,92V112", fill="none", stroke=INK, stroke_width=5,
           stroke_linecap="round")
    s.path("M46,22Q46,16 52,16", fill="none", stroke="#d6dfe8", stroke_width=5,
           stroke_linecap="round")
    return s.text()


def dot(i):
    s = Svg(80, 80)
    s.circle(40, 40, 34, fill=WHITE, stroke=ink_for(i), stroke_width=6)
    s.circle(40, 40, 22, fill=POOL_RGB[i], stroke=ink_for(i), stroke_width=4)
    return s.text()


CAPTION_ICON = (-135, 0)     # where the bus icon sits, from the caption's centre (y up)
CAPTION_TEXT = (70, 0)       # centre of the label area, from the caption's centre
CAPTION_TEXT_SIZE = (250, 110)
CAPTION_LIFT = 4             # the face sits this much above the middle (its shadow is below)


def lifted(p):
    """A point of the caption's face, from the sprite's centre (y up)."""
    return (p[0], p[1] + CAPTION_LIFT)


def caption(i):
    s = Svg(CAPTION_W, CAPTION_H)
    col, ink = POOL_RGB[i], ink_for(i)
    body = col if i != 4 else "#fffaf0"
    s.path(rrect_path(12, 22, CAPTION_W - 24, CAPTION_H - 30, 80), fill=darken(body, 0.15))
    s.path(rrect_path(12, 12, CAPTION_W - 24, CAPTION_H - 30, 80), fill=body)
    s.path(rrect_path(12, 12, CAPTION_W - 24, CAPTION_H - 20, 80), fill="none", stroke=ink,
           stroke_width=8)
    # label area (the word bone shows caption_word_<colour> on it) and the icon disc
    tx, ty = CAPTION_W / 2 + CAPTION_TEXT[0], CAPTION_H / 2 - CAPTION_TEXT[1] - CAPTION_LIFT
    tw, th = CAPTION_TEXT_SIZE
    s.path(rrect_path(tx - tw / 2, ty - th / 2, tw, th, 50), fill=WHITE, fill_opacity="0.9",
           stroke=ink, stroke_width=5)
    ix, iy = CAPTION_W / 2 + CAPTION_ICON[0], CAPTION_H / 2 - CAPTION_ICON[1] - CAPTION_LIFT
    s.circle(ix, iy, 72, fill=lighten(body, 0.6) if i != 4 else WHITE, stroke=ink,
             stroke_width=6)
    for x, y in ((40, 36), (CAPTION_W - 30, 150)):
        s.path(rounded_poly_path(star_points(x, y, 18, 8), 2), fill="#ffe14d", stroke=INK,
               stroke_width=4)
    return s.text()


# The colour word drawn on the caption's label area (the caption skeleton's `word` bone): it
# fits inside the white panel with its rim, and short words do not grow past WORD_MAX_H.
WORD_W, WORD_H = 232, 96
WORD_MAX_H = 60
WORD_TILT, WORD_HOP, WORD_GAP, WORD_WEIGHT = 4, 0.03, 30, 0.26
# white would vanish on the white panel: a light grey with the dark rim still reads as white
WORD_RGB = POOL_RGB[:4] + ["#dfe5ec"]


def word_fit(word):
    """Glyph height that fits word into the sprite with room for the tilted letters."""
    kw = dict(weight=WORD_WEIGHT, gap=WORD_GAP, tilt=WORD_TILT, hop=WORD_HOP)
    w100, h100 = letters.word_size(word, 100, **kw)
    return min(WORD_MAX_H, 100 * (WORD_W - 12) / w100, 100 * (WORD_H - 12) / h100)


def caption_word(i):
    """Where the colour word goes: the game writes it there as a label in the player's language,
    so the sprite itself stays clear and only gives the word its place, size and fade."""
    s = Svg(WORD_W, WORD_H)
    s.path(rrect_path(0, 0, WORD_W, WORD_H, 40), fill=WHITE, fill_opacity="0")
    return s.text()


# ---- the scrolling garden ----------------------------------------------------------------

def tree(s, x, y, k, col):
    s.path(f"M{n(x - 12 * k)},{n(y)}L{n(x - 8 * k)},{n(y - 90 * k)}H{n(x + 8 * k)}"
           f"L{n(x + 12 * k)},{n(y)}Z", fill="#a86b3c", stroke=INK, stroke_width=6)
    cloud(s, x, y - 130 * k, 120 * k, fill=col, ink=INK, w=7,
          puffs=[(-0.45, 0.15, 0.38), (0.45, 0.15, 0.38), (0, -0.2, 0.45), (0, 0.25, 0.4)])
    s.circle(x - 28 * k, y - 150 * k, 9 * k, fill=lighten(col, 0.4))


def flower(s, x, y, k, col):
    s.line(x, y, x, y - 34 * k, stroke="#3fae2a", stroke_width=5 * k, stroke_linecap="round")
    for a in range(0, 360, 72):
        r = math.radians(a)
        s.circle(x + 10 * k * math.cos(r), y - 40 * k + 10 * k * math.sin(r), 8 * k, fill=col,
                 stroke=INK, stroke_width=3)
    s.circle(x, y - 40 * k, 6 * k, fill="#ffd21f", stroke=INK, stroke_width=3)


def bush(s, x, y, k):
    cloud(s, x, y - 30 * k, 90 * k, fill="#4fbf3a", ink=INK, w=6,
          puffs=[(-0.5, 0.1, 0.34), (0, -0.1, 0.42), (0.5, 0.1, 0.34)])


def garden(w, h, seed, with_fence=True):
    """A bright garden band w x h: sky, hills, trees, fence, lawn with flowers."""
    rnd = random.Random(seed)
    s = Svg(w, h)
    s.rect(0, 0, w, h, fill=s.linear([(0, "#7fd0ff"), (0.55, "#c9efff"), (1, "#e9fbff")],
                                      user=(0, 0, 0, 520)))
    # the sun: at the strip's rest place it shines right of the caption, clear of the buttons
    s.circle(SUN_X, 150, 90, fill="#fff3a0", stroke=INK, stroke_width=7)
    for _ in range(w // 700 + 2):
        cloud(s, rnd.uniform(100, w - 100), rnd.uniform(90, 260), rnd.uniform(150, 230),
              fill=WHITE, ink=INK, w=6)
    # far hills
    d = f"M0,{h}V430"
    x = 0
    while x < w:
        step = rnd.uniform(380, 620)
        d += f"Q{n(x + step / 2)},{n(rnd.uniform(300, 380))} {n(x + step)},430"
        x += step
    s.path(d + f"V{h}Z", fill="#9be27a", stroke=INK, stroke_width=7)
    for _ in range(w // 260):
        tree(s, rnd.uniform(40, w - 40), rnd.uniform(470, 500), rnd.uniform(0.8, 1.1),
             rnd.choice(["#4fbf3a", "#6fd64b", "#3fae2a"]))
    # lawn
    s.path(f"M0,{h}V520Q{w * 0.25},500 {w * 0.5},520T{w},520V{h}Z", fill="#7dd65a", stroke=INK,
           stroke_width=7)
    if with_fence:
        for x in range(20, w, 90):
            s.path(rrect_path(x, 470, 34, 90, (14, 14, 4, 4)), fill=WHITE, stroke=INK,
                   stroke_width=5)
        s.rect(0, 494, w, 16, fill=WHITE, stroke=INK, stroke_width=5)
    for _ in range(w // 120):
        bush(s, rnd.uniform(0, w), rnd.uniform(560, 600), rnd.uniform(0.7, 1.0))
    for _ in range(w // 90):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(640, h - 20)
        if rnd.random() < 0.5:
            s.path(f"M{n(x - 14)},{n(y)}Q{n(x - 10)},{n(y - 22)} {n(x - 4)},{n(y)}"
                   f"Q{n(x)},{n(y - 30)} {n(x + 4)},{n(y)}Q{n(x + 10)},{n(y - 22)} "
                   f"{n(x + 14)},{n(y)}", fill="none", stroke="#4fbf3a", stroke_width=5,
                   stroke_linecap="round", stroke_linejoin="round")
        else:
            flower(s, x, y, rnd.uniform(0.8, 1.2),
                   rnd.choice(["#ff5a4f", "#ff6fa5", "#ffffff", "#a66cff", "#ff9f1c"]))
    return s


def bg_strip():
    return garden(STRIP_W, STRIP_H, 7).text()


def sprites():
    out = []
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"pool_{i}", pool(i), (POOL_W, POOL_H), (0.5, 0.5),
                    f"{cname} paddling pool (drop target {i})"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"outline_{i}", outline(i), (OUTLINE_W, OUTLINE_H), (0.5, 0.5),
                    f"blinking ring around the {cname} pool; centre it on pool_{i}"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"caption_{i}", caption(i), (CAPTION_W, CAPTION_H), (0.5, 0.5),
                    f"{cname} caption blob: icon disc at {lifted(CAPTION_ICON)}, white label "
                    f"area {CAPTION_TEXT_SIZE[0]}x{CAPTION_TEXT_SIZE[1]} centred at "
                    f"{lifted(CAPTION_TEXT)} (from the centre, y up)"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"caption_word_{cname}", caption_word(i), (WORD_W, WORD_H), (0.5, 0.5),
                    f"the place of the word {cname} on the caption's label area (bone `word` of "
                    f"Caption.json), clear: the game writes the word over it"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"dot_{i}", dot(i), (80, 80), (0.5, 0.5), f"{cname} target dot (tutorial)"))
    out += [
        ("shadow", shadow(), (300, 150), (0.5, 0.5), "dark shape swimming under water, bubbles"),
        ("hand_point", hand_point(), (HAND_W, HAND_H), HAND_PIVOT,
         "pointing glove for the tutorial; pivot at the fingertip"),
        ("hit_area", hit_area(), (460, 330), (0.5, 0.5),
         "fully transparent: image of the car piece, the size of the bus"),
        ("bg_strip", bg_strip(), (STRIP_W, STRIP_H), (0.5, 0.5),
         "scrolling garden behind the pools; 4800 wide covers the screen for local x "
         "from -1200 to 1200"),
    ]
    return out
