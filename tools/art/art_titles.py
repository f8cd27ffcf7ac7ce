"""MainAtlas: each package's ribbon banner in the package colour; the game writes the name on it."""
from svgkit import Svg, INK, WHITE, lighten, darken, rrect_path, star_points, poly_path
import letters
from art_buses import PACKAGES, BUS_STYLE

W, H = 600, 200
RAINBOW = ["#ff5a4f", "#ff9f1c", "#ffd21f", "#6fd64b", "#2eaaff", "#a66cff"]


def title_svg(pkg):
    st = BUS_STYLE[pkg]
    colour, shade = st["body"], st["shade"]
    ink = INK
    s = Svg(W, H)
    tail = darken(shade, 0.08) if pkg != "fennik" else "#d3deea"
    # ribbon tails behind the band
    for sx in (1, -1):
        x0 = 70 if sx == 1 else W - 70
        pts = [(x0, 62), (x0 - 64 * sx, 62), (x0 - 38 * sx, 112), (x0 - 64 * sx, 162),
               (x0, 162)]
        s.path(poly_path(pts), fill=tail, stroke=ink, stroke_width=7, stroke_linejoin="round")
        s.path(poly_path([(x0, 150), (x0 + 24 * sx, 150), (x0, 162)]),
               fill=darken(tail, 0.25), stroke=ink, stroke_width=5, stroke_linejoin="round")
    s.path(rrect_path(58, 26, W - 116, 124, 30), fill=colour, stroke=ink, stroke_width=8)
    s.path(rrect_path(74, 36, W - 148, 20, 10), fill=lighten(colour, 0.45), fill_opacity="0.8")
    # the name itself is a label over the band, in the player's language
    for x, y, r in ((40, 34, 16), (W - 36, 40, 13), (W - 60, 180, 10)):
        s.path(poly_path(star_points(x, y, r, r * 0.45)), fill="#ffe14d" if pkg != "tuvak"
               else "#ff7a3d", stroke=ink, stroke_width=4, stroke_linejoin="round")
    return s.text()


def sprites():
    return [(f"{p}_title", title_svg(p), (W, H), (0.5, 0.5),
             f"{p}'s ribbon banner (game-selection title; the name is a label on the band)") for p in PACKAGES]
