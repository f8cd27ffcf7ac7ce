"""UI atlas: buttons, panels, the game buttons with their pictures, the logo."""
import math
from svgkit import (Svg, INK, WHITE, GLASS, n, lighten, darken, rrect_path, star_points, poly_path,
                    rounded_poly_path, cloud)
import letters

FIVE = ["#ffd21f", "#ff5a4f", "#2eaaff", "#6fd64b", "#ffffff"]


def button_base(s, x, y, w, h, r, colour, ink=INK, depth=12):
    """Flat chunky button: a darker lip below the face, one outline around both."""
    s.path(rrect_path(x, y + depth, w, h - depth, r), fill=darken(colour, 0.22))
    s.path(rrect_path(x, y, w, h - depth, r), fill=colour)
    s.path(rrect_path(x + r * 0.5, y + 8, w - r, (h - depth) * 0.28, r * 0.4),
           fill=lighten(colour, 0.35), fill_opacity="0.7")
    s.path(rrect_path(x, y, w, h, r), fill="none", stroke=ink, stroke_width=8,
           stroke_linejoin="round")


def icon_stroke(s, d, w=22, colour=WHITE, ink=INK, **kw):
    """A white glyph with a dark rim, drawn as two strokes."""
    s.path(d, fill="none", stroke=ink, stroke_width=w + 14, stroke_linecap="round",
           stroke_linejoin="round", **kw)
    s.path(d, fill="none", stroke=colour, stroke_width=w, stroke_linecap="round",
           stroke_linejoin="round", **kw)


def icon_fill(s, d, colour=WHITE, ink=INK, w=7, **kw):
    s.path(d, fill=colour, stroke=ink, stroke_width=w, stroke_linejoin="round", **kw)


def round_button(size, colour, glyph):
    s = Svg(size, size)
    button_base(s, 6, 6, size - 12, size - 12, (size - 12) / 2, colour)
    glyph(s, size / 2, (size - 12) / 2)
    return s.text()


def glyph_back(s, c, cy):
    icon_stroke(s, f"M{c + 22},{cy}H{c - 26}M{c - 4},{cy - 24}L{c - 28},{cy}L{c - 4},{cy + 24}",
                w=18)


def glyph_home(s, c, cy):
    icon_fill(s, rounded_poly_path([(c - 36, cy - 2), (c, cy - 36), (c + 36, cy - 2),
                                    (c + 24, cy - 2), (c + 24, cy + 30), (c - 24, cy + 30),
                                    (c - 24, cy - 2)], 5))
    s.rect(c - 9, cy + 8, 18, 22, 4, fill="#ffb347", stroke=INK, stroke_width=5)


def glyph_camera(s, c, cy):
    icon_fill(s, rrect_path(c - 44, cy - 26, 88, 60, 14))
    icon_fill(s, rrect_path(c - 18, cy - 38, 36, 16, 6))
    s.circle(c, cy + 4, 20, fill=GLASS, stroke=INK, stroke_width=6)
    s.circle(c + 6, cy - 2, 5, fill=WHITE)
    s.circle(c + 30, cy - 14, 5, fill="#ff6fa5")


def glyph_arrow(direction):
    def g(s, c, cy):
        k = 1 if direction > 0 else -1
        icon_stroke(s, f"M{c - 10 * k},{cy - 26}L{c + 16 * k},{cy}L{c - 10 * k},{cy + 26}", w=18)
    return g


def start_button():
    W, H = 440, 190
    s = Svg(W, H)
    button_base(s, 6, 6, W - 12, H - 12, 80, "#6bd84a", depth=16)
    cx, cy = W / 2, (H - 16) / 2 + 4
    icon_fill(s, rounded_poly_path([(cx - 30, cy - 44), (cx + 46, cy), (cx - 30, cy + 44)], 12),
              w=8)
    s.path(poly_path(star_points(74, 62, 14, 6)), fill="#ffd21f", stroke=INK, stroke_width=4,
           stroke_linejoin="round")
    s.path(poly_path(star_points(W - 74, 62, 16, 7)), fill="#ffd21f", stroke=INK, stroke_width=4,
           stroke_linejoin="round")
    s.circle(W - 104, 124, 7, fill="#ff5a4f", stroke=INK, stroke_width=3)
    s.circle(94, 124, 6, fill="#2eaaff", stroke=INK, stroke_width=3)
    return s.text()


def pill_button(colour, glyph):
    W, H = 260, 130
    s = Svg(W, H)
    button_base(s, 6, 6, W - 12, H - 12, 50, colour)
    glyph(s, W / 2, (H - 12) / 2 + 2)
    return s.text()


def glyph_check(s, c, cy):
    icon_stroke(s, f"M{c - 34},{cy}L{c - 8},{cy + 24}L{c + 36},{cy - 24}", w=20)


def glyph_cross(s, c, cy):
    icon_stroke(s, f"M{c - 26},{cy - 26}L{c + 26},{cy + 26}M{c + 26},{cy - 26}L{c - 26},{cy + 26}",
                w=20)


def bunting(s, x0, x1, y, sag, count, size):
    """A string of little flags in the five colours."""
    s.path(f"M{n(x0)},{n(y)}Q{n((x0 + x1) / 2)},{n(y + sag * 2)} {n(x1)},{n(y)}", fill="none",
           stroke=INK, stroke_width=5)
    for i in range(count):
        t = (i + 0.5) / count
        x = x0 + (x1 - x0) * t
        yy = y + 4 * sag * t * (1 - t)
        col = FIVE[i % 5]
        s.path(rounded_poly_path([(x - size / 2, yy), (x + size / 2, yy), (x, yy + size * 1.1)],
                                 5), fill=col, stroke=INK, stroke_width=5)


def popup_panel():
    W, H = 1100, 680
    s = Svg(W, H)
    s.path(rrect_path(14, 30, W - 28, H - 44, 64), fill="#e8d9b8")
    s.path(rrect_path(14, 14, W - 28, H - 44, 64), fill="#fff8e7")
    s.path(rrect_path(44, 80, W - 88, H - 150, 40), fill="#fffdf6", stroke="#f0dfbd",
           stroke_width=6)
    s.path(rrect_path(14, 14, W - 28, H - 30, 64), fill="none", stroke=INK, stroke_width=10)
    bunting(s, 90, W - 90, 18, 16, 11, 56)
    for x, y, col in ((60, H - 60, "#ff5a4f"), (W - 60, H - 60, "#2eaaff")):
        s.path(poly_path(star_points(x, y, 22, 10)), fill=col, stroke=INK, stroke_width=5,
               stroke_linejoin="round")
    return s.text()


def package_card():
    W, H = 420, 520
    s = Svg(W, H)
    s.path(rrect_path(12, 24, W - 24, H - 32, 56), fill="#c9b892")
    s.path(rrect_path(12, 12, W - 24, H - 32, 56), fill="#fffaf0")
    s.path(rrect_path(34, 36, W - 68, H - 150, 38), fill=s.linear([(0, "#aee4ff"),
                                                                   (1, "#e9f8ff")]))
    cloud(s, 120, 110, 90, fill=WHITE, ink=None)
    cloud(s, 300, 150, 70, fill=WHITE, ink=None)
    s.path(f"M34,{H - 190}Q{W / 2},{H - 240} {W - 34},{H - 190}V{H - 152}Q{W - 34},"
           f"{H - 114} {W - 72},{H - 114}H72Q34,{H - 114} 34,{H - 152}Z", fill="#8fdc6a")
    s.ellipse(W / 2, H - 150, 150, 18, fill="#000000", fill_opacity="0.12")
    s.path(rrect_path(34, 36, W - 68, H - 150, 38), fill="none", stroke=INK, stroke_width=6)
    s.path(rrect_path(12, 12, W - 24, H - 20, 56), fill="none", stroke=INK, stroke_width=9)
    for i in range(5):
        s.circle(W / 2 - 80 + i * 40, H - 62, 13, fill=FIVE[i], stroke=INK, stroke_width=5)
    return s.text()


def game_button(kind):
    W = H = 380
    s = Svg(W, H)
    bg = {"shape": "#bdeaff", "fill": "#ffe7a8", "draw": "#ffd0e2"}[kind]
    button_base(s, 8, 8, W - 16, H - 16, 60, bg, depth=18)
    if kind == "shape":
        # a little house in three colours, the roof still hovering, over a pool
        s.ellipse(190, 300, 130, 30, fill="#2eaaff", stroke=INK, stroke_width=7)
        s.ellipse(190, 294, 100, 17, fill="#8fd3fa")
        s.path(rrect_path(110, 170, 160, 120, 10), fill="#ffd21f", stroke=INK, stroke_width=7)
        s.rect(168, 216, 44, 74, 8, fill="#6fd64b", stroke=INK, stroke_width=6)
        s.rect(124, 192, 36, 34, 6, fill=GLASS, stroke=INK, stroke_width=5)
        s.rect(222, 192, 36, 34, 6, fill=GLASS, stroke=INK, stroke_width=5)
        s.path(rounded_poly_path([(90, 150), (190, 66), (290, 150)], 14), fill="#ff5a4f",
               stroke=INK, stroke_width=7, transform="rotate(-8 190 120) translate(6 -14)")
        for x, y in ((66, 96), (312, 100)):
            s.path(f"M{x - 12},{y}H{x + 12}M{x},{y - 12}V{y + 12}", stroke=INK, stroke_width=5,
                   stroke_linecap="round")
    elif kind == "fill":
        # a flower whose petals are being coloured, one still white, and a paint pot
        cx, cy = 170, 170
        for i, col in enumerate(["#ff5a4f", "#ffd21f", "#2eaaff", "#6fd64b", WHITE]):
            a = math.radians(-90 + i * 72)
            s.ellipse(cx + 58 * math.cos(a), cy + 58 * math.sin(a), 40, 30, fill=col,
                      stroke=INK, stroke_width=7,
                      transform=f"rotate({n(math.degrees(a))} {n(cx + 58 * math.cos(a))} "
                                f"{n(cy + 58 * math.sin(a))})")
        s.circle(cx, cy, 30, fill="#ff9f1c", stroke=INK, stroke_width=7)
        s.path("M252,236H326L316,320Q314,332 302,332H276Q264,332 262,320Z", fill="#ff5a4f",
               stroke=INK, stroke_width=7, stroke_linejoin="round")
        s.ellipse(289, 236, 37, 12, fill="#c2282d", stroke=INK, stroke_width=6)
        s.path("M262,240Q254,262 266,270Q276,262 272,244", fill="#ff5a4f", stroke=INK,
               stroke_width=5)
    else:
        # paper with a rainbow scribble and a crayon
        s.path(rrect_path(62, 58, 230, 250, 16), fill=WHITE, stroke=INK, stroke_width=7,
               transform="rotate(-6 177 183)")
        for i, col in enumerate(["#ff5a4f", "#ffd21f", "#6fd64b", "#2eaaff"]):
            r = 86 - i * 18
            s.path(f"M{177 - r},{226}A{r},{r} 0 0 1 {177 + r},226", fill="none", stroke=col,
                   stroke_width=16, stroke_linecap="round", transform="rotate(-6 177 183)")
        s.path("M96,280Q130,250 150,282T210,280", fill="none", stroke="#a66cff",
               stroke_width=10, stroke_linecap="round", transform="rotate(-6 177 183)")
        s.group("rotate(38 290 230)")
        s.rect(270, 110, 44, 170, 8, fill="#2eaaff", stroke=INK, stroke_width=7)
        s.rect(270, 140, 44, 16, 0, fill="#1a7fd4")
        s.path("M270,280L292,326L314,280Z", fill="#ffe3c7", stroke=INK, stroke_width=7,
               stroke_linejoin="round")
        s.path("M284,310L292,326L300,310Z", fill="#1a7fd4")
        s.end()
    return s.text()


def photo_frame():
    # A frame around a 1920 x 1080 picture; the middle is left open (even-odd hole).
    W, H, b = 2000, 1160, 40
    s = Svg(W, H)
    outer = rrect_path(0 + 6, 0 + 6, W - 12, H - 12, 50)
    hole = f"M{b},{b}H{W - b}V{H - b}H{b}Z"
    s.path(outer + hole, fill="#fff8e7", fill_rule="evenodd")
    s.path(outer, fill="none", stroke=INK, stroke_width=10)
    s.path(hole, fill="none", stroke=INK, stroke_width=6)
    for i in range(24):
        t = (i + 0.5) / 24
        s.circle(b / 2 + 3 + (W - b - 6) * t, b / 2 + 3, 8, fill=FIVE[i % 5], stroke=INK,
                 stroke_width=3)
        s.circle(b / 2 + 3 + (W - b - 6) * t, H - b / 2 - 3, 8, fill=FIVE[(i + 2) % 5], stroke=INK,
                 stroke_width=3)
    return s.text()


LOGO_W, LOGO_H = 1200, 380


def logo():
    s = Svg(LOGO_W, LOGO_H)
    word = "WOBBLEBUS"
    # the biggest glyph height that fits 1100 px
    h = 100 * 1100 / letters.word_size(word, 100, weight=0.3, gap=26)[0]
    ww, _ = letters.word_size(word, h, weight=0.3, gap=26)
    y = (LOGO_H - h) / 2 - 6
    # a soft cloud behind the letters
    cloud(s, LOGO_W / 2, 192, 440, fill="#ffffff", ink=INK, w=8,
          puffs=[(-1.0, 0.08, 0.2), (-0.68, -0.05, 0.27), (-0.25, -0.1, 0.3), (0.22, -0.1, 0.3),
                 (0.66, -0.04, 0.27), (1.0, 0.08, 0.2), (-0.45, 0.1, 0.26), (0.45, 0.1, 0.26),
                 (0, 0.1, 0.28)])
    pad = 0.3 * h  # half the outlined stroke: the glyph box starts inside it
    letters.draw_word(s, word, (LOGO_W - ww) / 2 + pad, y, h,
                      ["#ffd21f", "#ff5a4f", "#2eaaff", "#6fd64b", "#ff9f1c", "#a66cff",
                       "#ff5a4f", "#2eaaff", "#6fd64b"], weight=0.3, tilt=7, hop=0.05, gap=26)
    return s.text()


def sprites():
    W = WHITE
    out = [
        ("back", round_button(150, "#ff9f1c", glyph_back), (150, 150), (0.5, 0.5),
         "back button (arrow)"),
        ("home", round_button(150, "#2eaaff", glyph_home), (150, 150), (0.5, 0.5),
         "home button (little house)"),
        ("start", start_button(), (440, 190), (0.5, 0.5), "start button (big play triangle)"),
        ("ok", pill_button("#6bd84a", glyph_check), (260, 130), (0.5, 0.5), "OK button (tick)"),
        ("cancel", pill_button("#ff5a4f", glyph_cross), (260, 130), (0.5, 0.5),
         "cancel button (cross)"),
        ("popup_panel", popup_panel(), (1100, 680), (0.5, 0.5),
         "popup window; message area is the pale inner panel (x 44..1056, y 80..610 from top)"),
        ("game_shape", game_button("shape"), (380, 380), (0.5, 0.5),
         "game button: shape game (house pieces over a pool)"),
        ("game_fill", game_button("fill"), (380, 380), (0.5, 0.5),
         "game button: colour-fill game (flower being coloured, paint pot)"),
        ("game_draw", game_button("draw"), (380, 380), (0.5, 0.5),
         "game button: drawing game (paper with rainbow, crayon)"),
        ("package_card", package_card(), (420, 520), (0.5, 0.5),
         "lobby card behind each package character; stand the bus on the shadow "
         "(150 px above the card's bottom edge)"),
        ("camera", round_button(170, "#ff6fa5", glyph_camera), (170, 170), (0.5, 0.5),
         "camera button of the drawing game"),
        ("arrow_left", round_button(120, "#a66cff", glyph_arrow(-1)), (120, 120), (0.5, 0.5),
         "scroll hint, left"),
        ("arrow_right", round_button(120, "#a66cff", glyph_arrow(1)), (120, 120), (0.5, 0.5),
         "scroll hint, right"),
        ("photo_frame", photo_frame(), (2000, 1160), (0.5, 0.5),
         "frame around a full-screen 1920x1080 capture (open middle); screenshot popup"),
        ("logo", logo(), (LOGO_W, LOGO_H), (0.5, 0.5), "title-screen logo: WOBBLEBUS on a cloud"),
        ("white", _solid(100, 100, W, 1), (100, 100), (0.5, 0.5), "plain white square"),
        ("dim", _solid(100, 100, "#000000", 0.5), (100, 100), (0.5, 0.5),
         "half-transparent black square (behind popups)"),
    ]
    return out


def _solid(w, h, colour, alpha):
    s = Svg(w, h)
    s.rect(0, 0, w, h, fill=colour, fill_opacity=None if alpha == 1 else str(alpha))
    return s.text()
