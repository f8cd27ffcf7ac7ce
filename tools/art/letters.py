"""Rounded block letters drawn as thick strokes (no text elements: the rasteriser has no fonts).

Each glyph is a centre-line path in a box 100 units high (y down) and `width` units wide. A word
is drawn three times: a wide dark stroke (outline), a coloured stroke, and a thin highlight.
"""
from svgkit import INK, n, lighten

GLYPHS = {
    "A": (64, "M0,100L32,0L64,100M14,64L50,64"),
    "B": (56, "M0,100V0H28C62,0 62,48 28,48H0M28,48C66,48 66,100 28,100H0"),
    "D": (60, "M0,0V100H22C78,100 78,0 22,0Z"),
    "E": (52, "M52,0H0V100H52M0,50H42"),
    "F": (52, "M52,0H0V100M0,50H42"),
    "G": (64, "M54.6,14.6A32,50 0 1 0 62.9,62.9H36"),
    "H": (58, "M0,0V100M58,0V100M0,50H58"),
    "I": (0, "M0,0V100"),
    "K": (56, "M0,0V100M56,0L4,58M20,42L56,100"),
    "L": (48, "M0,0V100H48"),
    "N": (58, "M0,100V0L58,100V0"),
    "O": (64, "M32,0A32,50 0 1 0 32,100A32,50 0 1 0 32,0Z"),
    "Q": (66, "M32,0A32,50 0 1 0 32,100A32,50 0 1 0 32,0ZM40,74L66,104"),
    "R": (58, "M0,100V0H28C66,0 66,56 28,56H0M26,56L58,100"),
    "S": (56, "M54,16C44,-4 4,-4 2,24C0,50 56,46 56,74C56,104 10,106 0,84"),
    "T": (60, "M0,0H60M30,0V100"),
    "U": (58, "M0,0V62C0,108 58,108 58,62V0"),
    "V": (62, "M0,0L31,100L62,0"),
    "W": (86, "M0,0L20,100L43,36L66,100L86,0"),
    "Y": (60, "M0,0L30,48L60,0M30,48V100"),
}


def word_layout(word, gap=34):
    """x offsets of the glyphs of word (in glyph units) and the total width."""
    xs, x = [], 0
    for ch in word:
        w, _ = GLYPHS[ch]
        xs.append(x)
        x += w + gap
    return xs, x - gap


def draw_word(svg, word, x, y, height, colours, ink=INK, weight=0.26, tilt=0.0, hop=0.0,
              gap=34, outline=0.5):
    """Draw word with its top-left at (x, y), glyph height `height` pixels.

    colours: one colour or a list cycled over the letters. tilt (degrees) and hop (fraction of
    height) alternate between letters for a wobbly look. weight is the stroke width as a
    fraction of the height; outline is the dark rim's width as a fraction of the stroke width.
    """
    if isinstance(colours, str):
        colours = [colours]
    k = height / 100.0
    sw = weight * 100
    xs, _ = word_layout(word, gap)
    placed = []
    for i, ch in enumerate(word):
        w, d = GLYPHS[ch]
        sgn = 1 if i % 2 == 0 else -1
        cx, cy = w / 2, 50
        tr = (f"translate({n(x + xs[i] * k)},{n(y + sgn * hop * height)}) scale({k:.4f}) "
              f"rotate({n(sgn * tilt)} {n(cx)} {n(cy)})")
        placed.append((tr, d, colours[i % len(colours)]))
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    for tr, d, _ in placed:
        svg.path(d, transform=tr, stroke=ink, stroke_width=n(sw * (1 + 2 * outline)), **common)
    for tr, d, c in placed:
        svg.path(d, transform=tr, stroke=c, stroke_width=n(sw), **common)
    for tr, d, c in placed:
        svg.path(d, transform=tr, stroke=lighten(c, 0.55), stroke_width=n(sw * 0.22),
                 stroke_opacity="0.8", stroke_dasharray=f"{n(sw * 0.3)} {n(sw * 2.2)}", **common)


def word_size(word, height, weight=0.26, gap=34, outline=0.5, tilt=0.0, hop=0.0):
    """Pixel width and height the drawn word needs, outline included."""
    k = height / 100.0
    _, w = word_layout(word, gap)
    pad = weight * 100 * (1 + 2 * outline) / 2 * k
    return w * k + 2 * pad, height + 2 * pad + 2 * hop * height
