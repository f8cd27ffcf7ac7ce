"""The game's own icon: the yellow bus on a hill under a blue sky, in a rounded square.

Window icon, desktop entry and the installed icon sizes are all rasterised from this one SVG.
"""
from svgkit import Svg
import art_buses

SIZE = 256


def icon_svg():
    s = Svg(SIZE, SIZE)
    sky = s.linear([(0, "#7fd3ff"), (1, "#c9efff")])
    s.rect(8, 8, 240, 240, r=52, fill=sky, stroke="#3d3553", stroke_width=8)
    s.path("M12,188C70,160 180,160 244,184V200A44,44 0 0 1 200,244H56A44,44 0 0 1 12,200Z",
           fill="#6fcf4a")
    s.circle(196, 62, 22, fill="#ffd21f")
    # The bus composite is 460 x 320 body units; 0.46 fits it across the square.
    s.group("translate(22,82) scale(0.46)")
    art_buses.draw_bus_composite(s, "tuvak")
    s.end()
    return s.text()
