"""FX atlas: stars, confetti, sparkles, bursts and the five coloured water splashes."""
import math
from svgkit import (Svg, INK, INK_SOFT, WHITE, n, lighten, star_points, rounded_poly_path,
                    heart_path, drop_path, rrect_path)
from art_buses import COLOUR_NAMES

# Effect colours by colour number: bright for the celebration, the pool colour for water.
FX_COL = ["#ffd21f", "#ff5a4f", "#2eaaff", "#6fd64b", "#ffffff"]
WATER = ["#ffd900", "#ff3b3b", "#00a5ff", "#69e03a", "#fff4e3"]


def ink_for(i):
    return INK_SOFT if i == 4 else INK


def star(i):
    s = Svg(90, 90)
    s.path(rounded_poly_path(star_points(45, 48, 40, 18), 4), fill=FX_COL[i], stroke=ink_for(i),
           stroke_width=6)
    s.path(rounded_poly_path(star_points(40, 42, 12, 5), 2), fill=lighten(FX_COL[i], 0.6))
    return s.text()


def confetti(i):
    s = Svg(36, 48)
    s.path(rrect_path(4, 4, 28, 40, 8), fill=FX_COL[i], stroke=ink_for(i), stroke_width=4)
    s.line(12, 12, 12, 28, stroke=lighten(FX_COL[i], 0.6), stroke_width=4, stroke_linecap="round")
    return s.text()


def result_burst():
    s = Svg(320, 320)
    c = 160
    for k in range(12):
        a0 = math.radians(k * 30 - 8)
        a1 = math.radians(k * 30 + 8)
        pts = [(c + 40 * math.cos(a0), c + 40 * math.sin(a0)),
               (c + 150 * math.cos(a0), c + 150 * math.sin(a0)),
               (c + 150 * math.cos(a1), c + 150 * math.sin(a1)),
               (c + 40 * math.cos(a1), c + 40 * math.sin(a1))]
        s.path(rounded_poly_path(pts, 10), fill=FX_COL[k % 4], fill_opacity="0.85")
    s.path(rounded_poly_path(star_points(c, c + 4, 70, 32), 8), fill="#ffe14d", stroke=INK,
           stroke_width=7)
    s.circle(c - 14, c - 4, 6, fill=INK)
    s.circle(c + 14, c - 4, 6, fill=INK)
    s.path(f"M{c - 14},{c + 14}Q{c},{c + 26} {c + 14},{c + 14}", fill="none", stroke=INK,
           stroke_width=5, stroke_linecap="round")
    return s.text()


def sparkle():
    s = Svg(140, 140)
    c = 70
    d = (f"M{c},{c - 62}Q{c + 8},{c - 8} {c + 62},{c}Q{c + 8},{c + 8} {c},{c + 62}"
         f"Q{c - 8},{c + 8} {c - 62},{c}Q{c - 8},{c - 8} {c},{c - 62}Z")
    s.path(d, fill="#fff6a8", stroke=INK, stroke_width=5, stroke_linejoin="round")
    s.path(d, fill=WHITE, transform=f"translate({c} {c}) scale(0.45) translate({-c} {-c})")
    for x, y, r in ((24, 28, 7), (118, 36, 5), (112, 116, 8), (28, 110, 5)):
        s.circle(x, y, r, fill=WHITE, stroke=INK, stroke_width=3)
    return s.text()


def select_burst():
    s = Svg(420, 420)
    c = 210
    for k in range(10):
        a = math.radians(k * 36 - 90)
        x, y = c + 160 * math.cos(a), c + 160 * math.sin(a)
        if k % 2 == 0:
            s.path(heart_path(x, y, 56), fill="#ff6fa5", stroke=INK, stroke_width=5)
        else:
            s.path(rounded_poly_path(star_points(x, y, 30, 13), 3), fill=FX_COL[(k // 2) % 4],
                   stroke=INK, stroke_width=5)
    for k in range(10):
        a = math.radians(k * 36 - 72)
        s.circle(c + 110 * math.cos(a), c + 110 * math.sin(a), 9, fill=WHITE, stroke=INK,
                 stroke_width=3)
    return s.text()


def ring():
    s = Svg(200, 200)
    s.circle(100, 100, 88, fill="none", stroke=INK, stroke_width=14)
    s.circle(100, 100, 88, fill="none", stroke=WHITE, stroke_width=8)
    return s.text()


def splash(i):
    W, H = 360, 240
    s = Svg(W, H)
    col, ink = WATER[i], ink_for(i)
    hi = lighten(col, 0.55) if i != 4 else WHITE
    # the crown: tall water tongues rising from a wide pool of water
    d = ("M20,200Q40,168 70,176Q60,120 84,84Q100,130 112,150Q118,80 146,40Q160,110 170,140"
         "Q184,60 214,30Q218,110 222,142Q240,90 270,78Q276,130 276,160Q300,150 330,172"
         "Q352,190 340,206Q180,232 30,214Q10,210 20,200Z")
    s.path(d, fill=col, stroke=ink, stroke_width=7, stroke_linejoin="round")
    s.path("M60,198Q180,214 312,196", fill="none", stroke=hi, stroke_width=9,
           stroke_linecap="round")
    s.path("M146,64Q140,100 150,126M214,54Q204,96 210,120", fill="none", stroke=hi,
           stroke_width=7, stroke_linecap="round")
    for x, y, sz in ((60, 40, 34), (112, 20, 26), (262, 24, 30), (318, 70, 24), (32, 110, 22)):
        s.path(drop_path(x, y, sz), fill=col, stroke=ink, stroke_width=5)
    return s.text()


def drop(i):
    s = Svg(40, 56)
    s.path(drop_path(20, 29, 48), fill=WATER[i], stroke=ink_for(i), stroke_width=5)
    s.ellipse(15, 34, 4, 7, fill=WHITE, fill_opacity="0.8")
    return s.text()


def bubble():
    s = Svg(48, 48)
    s.circle(24, 24, 19, fill="#dff4ff", fill_opacity="0.55", stroke=INK_SOFT, stroke_width=4)
    s.path("M14,20Q16,12 24,11", fill="none", stroke=WHITE, stroke_width=4,
           stroke_linecap="round")
    return s.text()


def heart():
    s = Svg(80, 80)
    s.path(heart_path(40, 42, 66), fill="#ff6fa5", stroke=INK, stroke_width=6)
    s.ellipse(26, 30, 7, 9, fill=WHITE, fill_opacity="0.7", transform="rotate(-30 26 30)")
    return s.text()


def rainbow():
    W, H = 1000, 520
    s = Svg(W, H)
    cols = ["#ff5a4f", "#ff9f1c", "#ffd21f", "#6fd64b", "#2eaaff", "#a66cff"]
    c, base, r0, band = W / 2, H - 20, 470, 44
    s.path(f"M{c - r0 - 6},{base}A{r0 + 6},{r0 + 6} 0 0 1 {c + r0 + 6},{base}", fill="none",
           stroke=INK, stroke_width=12)
    for i, col in enumerate(cols):
        r = r0 - band / 2 - i * band
        s.path(f"M{n(c - r)},{base}A{n(r)},{n(r)} 0 0 1 {n(c + r)},{base}", fill="none",
               stroke=col, stroke_width=band + 1)
    r = r0 - band * len(cols) - 6
    s.path(f"M{n(c - r)},{base}A{n(r)},{n(r)} 0 0 1 {n(c + r)},{base}", fill="none", stroke=INK,
           stroke_width=12)
    for x in (c - r0 + 120, c + r0 - 120):
        for dx, dy, rr in ((-60, 0, 50), (0, -24, 62), (60, 0, 50)):
            s.circle(x + dx, base - 30 + dy, rr + 7, fill=INK)
        for dx, dy, rr in ((-60, 0, 50), (0, -24, 62), (60, 0, 50)):
            s.circle(x + dx, base - 30 + dy, rr, fill=WHITE)
    return s.text()


def sky():
    s = Svg(192, 108)
    g = s.linear([(0, "#7fd0ff"), (0.7, "#c9efff"), (1, "#e9fbff")])
    s.rect(0, 0, 192, 108, fill=g)
    return s.text()


def sprites():
    out = []
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"star_{i}", star(i), (90, 90), (0.5, 0.5), f"{cname} star"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"confetti_{i}", confetti(i), (36, 48), (0.5, 0.5), f"{cname} confetti"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"splash_{i}", splash(i), (360, 240), (0.5, 0.15),
                    f"{cname} water splash; pivot at the water line"))
    for i, cname in enumerate(COLOUR_NAMES):
        out.append((f"drop_{i}", drop(i), (40, 56), (0.5, 0.5), f"{cname} water drop"))
    out += [
        ("result_burst", result_burst(), (320, 320), (0.5, 0.5),
         "celebration burst: rays and a smiling star"),
        ("sparkle", sparkle(), (140, 140), (0.5, 0.5), "touch sparkle"),
        ("select_burst", select_burst(), (420, 420), (0.5, 0.5),
         "package-select burst: ring of hearts and stars"),
        ("ring", ring(), (200, 200), (0.5, 0.5), "white ring (pop wave)"),
        ("bubble", bubble(), (48, 48), (0.5, 0.5), "air bubble"),
        ("heart", heart(), (80, 80), (0.5, 0.5), "pink heart"),
        ("rainbow", rainbow(), (1000, 520), (0.5, 0.0), "rainbow with clouds; pivot bottom centre"),
        ("sky", sky(), (192, 108), (0.5, 0.5), "sky gradient; scale by 10 for a full-screen backdrop"),
    ]
    return out
