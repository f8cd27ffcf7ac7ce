"""Video atlas: what the reward clip's container shows while the clip loads and when it
cannot be loaded (the waiting bus itself is the skeleton VideoWaiting)."""
from svgkit import Svg, INK, WHITE, cloud, rrect_path
from art_buses import draw_bus_composite

FAILED_W, FAILED_H = 900, 620
DOT = 60


def _zed(s, x, y, size, w):
    """A sleepy 'Z' drawn as a line (the SVGs carry no text)."""
    d = f"M{x},{y}H{x + size}L{x},{y + size}H{x + size}"
    s.path(d, fill="none", stroke=INK, stroke_width=w + 8, stroke_linecap="round",
           stroke_linejoin="round")
    s.path(d, fill="none", stroke=WHITE, stroke_width=w, stroke_linecap="round",
           stroke_linejoin="round")


def load_failed():
    """The yellow bus asleep on a soft hill under the night sky: the clip could not come, and
    nothing is wrong; the back and home buttons stay above it."""
    s = Svg(FAILED_W, FAILED_H)
    sky = s.linear([(0, "#4b5fb8"), (1, "#8e7fd6")])
    s.path(rrect_path(6, 6, FAILED_W - 12, FAILED_H - 12, 60), fill=sky, stroke=INK, stroke_width=10)
    # moon and stars
    s.circle(730, 130, 62, fill="#fff3b0", stroke=INK, stroke_width=8)
    s.circle(758, 112, 56, fill="#5f6cc4")
    for x, y, r in ((140, 110, 9), (250, 70, 6), (420, 120, 8), (600, 60, 6), (820, 250, 7),
                    (90, 260, 6)):
        s.circle(x, y, r, fill="#fff7cf")
    # the hill
    s.path(f"M16,470C220,380 680,380 884,470V560Q884,606 838,606H62Q16,606 16,560Z",
           fill="#7ed36b", stroke=INK, stroke_width=8, stroke_linejoin="round")
    s.ellipse(450, 502, 210, 20, fill="#000000", fill_opacity="0.18")
    # the bus, eyes closed, still smiling
    s.group("translate(262,188) scale(0.82)")
    draw_bus_composite(s, "tuvak", mouth="smile", eyes_closed=True)
    s.end()
    _zed(s, 640, 250, 46, 12)
    _zed(s, 700, 190, 34, 10)
    _zed(s, 746, 146, 24, 8)
    cloud(s, 170, 190, 120, fill=WHITE)
    return s.text()


def dot(colour):
    s = Svg(DOT, DOT)
    s.circle(DOT / 2, DOT / 2, DOT / 2 - 6, fill=colour, stroke=INK, stroke_width=6)
    return s.text()


def sprites():
    return [
        ("load_failed", load_failed(), (FAILED_W, FAILED_H), (0.5, 0.5),
         "the clip could not be loaded: the yellow bus asleep under the moon (no words)"),
        ("dot_yellow", dot("#ffd21f"), (DOT, DOT), (0.5, 0.5), "waiting dot, yellow"),
        ("dot_red", dot("#ff5a4f"), (DOT, DOT), (0.5, 0.5), "waiting dot, red"),
        ("dot_blue", dot("#2eaaff"), (DOT, DOT), (0.5, 0.5), "waiting dot, blue"),
    ]
