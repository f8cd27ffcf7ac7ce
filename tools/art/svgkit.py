"""Tiny SVG writer for the game's art.

Only what the game's rasteriser draws: path, rect, circle, ellipse, polygon, line, g with
transform, solid fills and strokes, linear gradients. Numbers are rounded so the files stay small.
"""
import math

INK = "#3d3553"        # the dark outline used everywhere
INK_SOFT = "#7f97b2"   # the lighter outline of white things
GLASS = "#bfe9ff"
GLASS_DEEP = "#8fd3fa"
WHITE = "#ffffff"
SKIN = "#ffe3c7"
CHEEK = "#ff9fb4"


def n(v):
    """Short number text: at most one decimal, no trailing zeros."""
    r = round(float(v), 1)
    if r == int(r):
        return str(int(r))
    return f"{r:.1f}"


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r, g, b):
    clamp = lambda v: max(0, min(255, int(round(v))))
    return f"#{clamp(r):02x}{clamp(g):02x}{clamp(b):02x}"


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    ra, ga, ba = hex_rgb(a)
    rb, gb, bb = hex_rgb(b)
    return rgb_hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def multiply(c, tint):
    """What a tinted sprite shows: channel-wise product (used by the previews)."""
    a = hex_rgb(c)
    b = hex_rgb(tint)
    return rgb_hex(*(x * y / 255.0 for x, y in zip(a, b)))


def _attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = n(v)
        out.append(f'{k}="{v}"')
    return (" " + " ".join(out)) if out else ""


class Svg:
    """An SVG document of W x H pixels with viewBox 0 0 W H."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.defs = []
        self.body = []
        self._stack = []
        self._ids = 0

    # structure
    def raw(self, text):
        self.body.append(text)

    def group(self, transform=None, **kw):
        self.body.append(f"<g{_attrs(dict(transform=transform, **kw))}>")
        self._stack.append("g")
        return self

    def end(self):
        self._stack.pop()
        self.body.append("</g>")

    def __enter__(self):
        return self

    def __exit__(self, *a):
        self.end()

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=None):
        """A linear gradient; stops = [(offset, colour), ...]; returns 'url(#id)'.
        user = (x1, y1, x2, y2) in pixels uses userSpaceOnUse instead of the bounding box."""
        self._ids += 1
        gid = f"g{self._ids}"
        if user:
            a = (f'gradientUnits="userSpaceOnUse" x1="{n(user[0])}" y1="{n(user[1])}" '
                 f'x2="{n(user[2])}" y2="{n(user[3])}"')
        else:
            a = f'x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}"'
        s = "".join(f'<stop offset="{n(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" {a}>{s}</linearGradient>')
        return f"url(#{gid})"

    # shapes
    def path(self, d, **kw):
        self.body.append(f'<path d="{d}"{_attrs(kw)}/>')

    def rect(self, x, y, w, h, r=0, **kw):
        rr = dict(rx=n(r)) if r else {}
        self.body.append(f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"'
                         f'{_attrs(rr)}{_attrs(kw)}/>')

    def circle(self, cx, cy, r, **kw):
        self.body.append(f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{_attrs(kw)}/>')

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.body.append(f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}"'
                         f'{_attrs(kw)}/>')

    def polygon(self, pts, **kw):
        p = " ".join(f"{n(x)},{n(y)}" for x, y in pts)
        self.body.append(f'<polygon points="{p}"{_attrs(kw)}/>')

    def line(self, x1, y1, x2, y2, **kw):
        self.body.append(f'<line x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}"'
                         f'{_attrs(kw)}/>')

    def text(self):
        assert not self._stack, "unclosed group"
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">{defs}' + "\n".join(self.body) + "</svg>\n")


# ---- path helpers -------------------------------------------------------------------------

def rrect_path(x, y, w, h, r):
    """Rounded rectangle as a path; r is one radius or (tl, tr, br, bl)."""
    if not isinstance(r, (tuple, list)):
        r = (r, r, r, r)
    tl, tr, br, bl = (min(v, w / 2, h / 2) for v in r)
    return (f"M{n(x + tl)},{n(y)}H{n(x + w - tr)}A{n(tr)},{n(tr)} 0 0 1 {n(x + w)},{n(y + tr)}"
            f"V{n(y + h - br)}A{n(br)},{n(br)} 0 0 1 {n(x + w - br)},{n(y + h)}"
            f"H{n(x + bl)}A{n(bl)},{n(bl)} 0 0 1 {n(x)},{n(y + h - bl)}"
            f"V{n(y + tl)}A{n(tl)},{n(tl)} 0 0 1 {n(x + tl)},{n(y)}Z")


def star_points(cx, cy, r_out, r_in, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly_path(pts, close=True):
    d = "M" + "L".join(f"{n(x)},{n(y)}" for x, y in pts)
    return d + ("Z" if close else "")


def rounded_poly_path(pts, r):
    """Closed polygon with its corners rounded by quadratic curves of reach r."""
    out = []
    k = len(pts)
    for i in range(k):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % k]
        def towards(a, b, d):
            dx, dy = b[0] - a[0], b[1] - a[1]
            L = math.hypot(dx, dy) or 1
            d = min(d, L / 2)
            return (a[0] + dx * d / L, a[1] + dy * d / L)
        a = towards(p1, p0, r)
        b = towards(p1, p2, r)
        out.append(("L" if out else "M") + f"{n(a[0])},{n(a[1])}")
        out.append(f"Q{n(p1[0])},{n(p1[1])} {n(b[0])},{n(b[1])}")
    return "".join(out) + "Z"


def heart_path(cx, cy, s):
    """Heart of about s x s centred at (cx, cy)."""
    h = s / 2
    return (f"M{n(cx)},{n(cy + h * 0.85)}"
            f"C{n(cx - h * 1.25)},{n(cy + h * 0.05)} {n(cx - h * 0.95)},{n(cy - h * 1.05)} "
            f"{n(cx)},{n(cy - h * 0.45)}"
            f"C{n(cx + h * 0.95)},{n(cy - h * 1.05)} {n(cx + h * 1.25)},{n(cy + h * 0.05)} "
            f"{n(cx)},{n(cy + h * 0.85)}Z")


def drop_path(cx, cy, s):
    """Water drop of height s centred at (cx, cy), tip up."""
    h = s / 2
    w = s * 0.36
    return (f"M{n(cx)},{n(cy - h)}C{n(cx + w * 0.4)},{n(cy - h * 0.4)} {n(cx + w * 1.2)},"
            f"{n(cy + h * 0.05)} {n(cx + w)},{n(cy + h * 0.45)}"
            f"A{n(w)},{n(w)} 0 0 1 {n(cx - w)},{n(cy + h * 0.45)}"
            f"C{n(cx - w * 1.2)},{n(cy + h * 0.05)} {n(cx - w * 0.4)},{n(cy - h * 0.4)} "
            f"{n(cx)},{n(cy - h)}Z")


def leaf_path(cx, cy, s, ang=0):
    h = s / 2
    a = math.radians(ang)
    def P(x, y):
        return (cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a))
    p0, c1, c2, p1, c3, c4 = P(0, -h), P(h * 0.9, -h * 0.3), P(h * 0.6, h * 0.8), P(0, h), \
        P(-h * 0.6, h * 0.8), P(-h * 0.9, -h * 0.3)
    f = lambda p: f"{n(p[0])},{n(p[1])}"
    return f"M{f(p0)}C{f(c1)} {f(c2)} {f(p1)}C{f(c3)} {f(c4)} {f(p0)}Z"


def cloud(svg, cx, cy, s, fill="#ffffff", ink=INK, w=6, puffs=None):
    """Outlined cloud: union of circles (outline pass, then fill pass)."""
    if puffs is None:
        puffs = [(-0.55, 0.12, 0.32), (-0.2, -0.12, 0.42), (0.25, -0.05, 0.38), (0.58, 0.15, 0.28),
                 (0.0, 0.2, 0.34)]
    circ = [(cx + dx * s, cy + dy * s, r * s) for dx, dy, r in puffs]
    if ink:
        for x, y, r in circ:
            svg.circle(x, y, r + w * 0.6, fill=ink)
    for x, y, r in circ:
        svg.circle(x, y, r, fill=fill)


def outlined(svg, d, fill, ink=INK, w=8, **kw):
    svg.path(d, fill=fill, stroke=ink, stroke_width=w, stroke_linejoin="round", **kw)
