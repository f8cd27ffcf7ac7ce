"""Full-screen backgrounds (1920 x 1080)."""
import math
import random
from svgkit import (Svg, INK, INK_SOFT, WHITE, GLASS, n, lighten, darken, rrect_path, star_points,
                    rounded_poly_path, cloud, heart_path)
from art_shape import tree, flower, bush
from art_ui import bunting

W, H = 1920, 1080
FIVE = ["#ffd21f", "#ff5a4f", "#2eaaff", "#6fd64b", "#ffffff"]


def sky(s, top, bottom, to=H):
    s.rect(0, 0, W, H, fill=s.linear([(0, top), (1, bottom)], user=(0, 0, 0, to)))


def sun(s, x, y, r, col="#ffe14d", rays=True):
    if rays:
        for k in range(12):
            a = math.radians(k * 30)
            s.line(x + (r + 18) * math.cos(a), y + (r + 18) * math.sin(a),
                   x + (r + 46) * math.cos(a), y + (r + 46) * math.sin(a), stroke=col,
                   stroke_width=12, stroke_linecap="round")
    s.circle(x, y, r, fill=col, stroke=INK, stroke_width=8)
    s.circle(x - r * 0.3, y - r * 0.05, r * 0.08, fill=INK)
    s.circle(x + r * 0.3, y - r * 0.05, r * 0.08, fill=INK)
    s.path(f"M{n(x - r * 0.3)},{n(y + r * 0.25)}Q{n(x)},{n(y + r * 0.5)} {n(x + r * 0.3)},"
           f"{n(y + r * 0.25)}", fill="none", stroke=INK, stroke_width=7, stroke_linecap="round")
    s.circle(x - r * 0.5, y + r * 0.25, r * 0.11, fill="#ff9fb4", fill_opacity="0.8")
    s.circle(x + r * 0.5, y + r * 0.25, r * 0.11, fill="#ff9fb4", fill_opacity="0.8")


def hills(s, base, amp, col, rnd, ink=INK, count=4, bottom=H):
    d = f"M-20,{bottom}V{base}"
    x, step = -20, (W + 40) / count
    for _ in range(count):
        d += f"Q{n(x + step / 2)},{n(base - amp * rnd.uniform(0.6, 1.2))} {n(x + step)},{n(base)}"
        x += step
    s.path(d + f"V{bottom}Z", fill=col, stroke=ink, stroke_width=7, stroke_linejoin="round")


def clouds(s, rnd, count, y0=70, y1=300, avoid=None, ink=INK):
    placed = []
    tries = 0
    while len(placed) < count and tries < 400:
        tries += 1
        x, y, k = rnd.uniform(120, W - 120), rnd.uniform(y0, y1), rnd.uniform(140, 220)
        if avoid and math.hypot(x - avoid[0], y - avoid[1]) < avoid[2] + k:
            continue
        # outlined clouds must not overlap, or their rims show through each other
        if any(abs(x - px) < (k + pk) * 0.95 and abs(y - py) < (k + pk) * 0.5
               for px, py, pk in placed):
            continue
        cloud(s, x, y, k, fill=WHITE, ink=ink, w=6)
        placed.append((x, y, k))


def road(s, y, h=130):
    s.rect(-10, y, W + 20, h, fill="#8c8aa3", stroke=INK, stroke_width=7)
    for x in range(30, W, 160):
        s.rect(x, y + h / 2 - 7, 90, 14, 7, fill="#fff6c8")


def grass_tufts(s, rnd, count, y0, y1, col="#3fae2a"):
    for _ in range(count):
        x, y = rnd.uniform(10, W - 10), rnd.uniform(y0, y1)
        s.path(f"M{n(x - 14)},{n(y)}Q{n(x - 10)},{n(y - 22)} {n(x - 4)},{n(y)}"
               f"Q{n(x)},{n(y - 30)} {n(x + 4)},{n(y)}Q{n(x + 10)},{n(y - 22)} {n(x + 14)},{n(y)}",
               fill="none", stroke=col, stroke_width=5, stroke_linecap="round",
               stroke_linejoin="round")


def little_house(s, x, y, k, wall, roof):
    s.path(rrect_path(x - 50 * k, y - 80 * k, 100 * k, 80 * k, 8 * k), fill=wall, stroke=INK,
           stroke_width=6)
    s.path(rounded_poly_path([(x - 64 * k, y - 76 * k), (x, y - 134 * k), (x + 64 * k, y - 76 * k)],
                             8 * k), fill=roof, stroke=INK, stroke_width=6)
    s.rect(x - 14 * k, y - 46 * k, 28 * k, 46 * k, 6 * k, fill=darken(wall, 0.2), stroke=INK,
           stroke_width=5)
    s.rect(x + 20 * k, y - 64 * k, 22 * k, 22 * k, 4 * k, fill=GLASS, stroke=INK, stroke_width=4)


def pine(s, x, y, k, col="#3fae2a", snow=False):
    s.rect(x - 10 * k, y - 30 * k, 20 * k, 30 * k, fill="#a86b3c", stroke=INK, stroke_width=5)
    for i, (w, top) in enumerate(((80, 150), (64, 200), (46, 245))):
        pts = [(x - w * k, y - 26 * k - i * 44 * k), (x, y - top * k - 40 * k),
               (x + w * k, y - 26 * k - i * 44 * k)]
        s.path(rounded_poly_path(pts, 8 * k), fill=col, stroke=INK, stroke_width=6)
        if snow:
            sx = w * k * 0.55
            by = y - 26 * k - i * 44 * k
            ty = y - top * k - 40 * k
            s.path(f"M{n(x - sx * 0.55)},{n(ty + (by - ty) * 0.45)}L{n(x)},{n(ty + 6)}"
                   f"L{n(x + sx * 0.55)},{n(ty + (by - ty) * 0.45)}"
                   f"Q{n(x)},{n(ty + (by - ty) * 0.6)} {n(x - sx * 0.55)},"
                   f"{n(ty + (by - ty) * 0.45)}Z", fill=WHITE)


# ---- the backgrounds ----------------------------------------------------------------------

def bg_copyright():
    rnd = random.Random(1)
    s = Svg(W, H)
    sky(s, "#8fd8ff", "#e6f8ff", 760)
    clouds(s, rnd, 4, 60, 170)
    hills(s, 860, 120, "#9be27a", rnd)
    hills(s, 960, 70, "#7dd65a", rnd, count=3)
    # the notice board: a wooden frame with a clear panel for the engine's text
    bx, by, bw, bh = 300, 170, 1320, 660
    for x in (bx + 180, bx + bw - 180):
        s.rect(x - 26, by + bh - 40, 52, 300, 10, fill="#b7794a", stroke=INK, stroke_width=8)
    s.path(rrect_path(bx, by + 16, bw, bh, 48), fill="#8a5632")
    s.path(rrect_path(bx, by, bw, bh, 48), fill="#c98a4b")
    s.path(rrect_path(bx + 44, by + 44, bw - 88, bh - 100, 28), fill="#fffaf0", stroke=INK,
           stroke_width=7)
    s.path(rrect_path(bx, by, bw, bh + 16, 48), fill="none", stroke=INK, stroke_width=9)
    for x, y in ((bx + 22, by + 22), (bx + bw - 22, by + 22), (bx + 22, by + bh - 30),
                 (bx + bw - 22, by + bh - 30)):
        s.circle(x, y, 9, fill="#ffe14d", stroke=INK, stroke_width=4)
    bunting(s, bx + 60, bx + bw - 60, by - 4, 22, 15, 54)
    for i, x in enumerate(range(140, W, 230)):
        flower(s, x + rnd.uniform(-40, 40), rnd.uniform(990, 1050), 1.5,
               ["#ff5a4f", "#ff6fa5", "#ffffff", "#a66cff", "#ff9f1c"][i % 5])
    return s.text(), "notice screen: wooden notice board with a blank panel (x 344..1576, " \
                     "y 214..774 from the top) for the engine's text"


def bg_intro():
    rnd = random.Random(2)
    s = Svg(W, H)
    sky(s, "#6fcaff", "#dff6ff", 800)
    sun(s, 220, 190, 95)
    clouds(s, rnd, 5, 70, 260, avoid=(220, 190, 200))
    hills(s, 760, 140, "#b6ec8f", rnd, count=3)
    for x in (520, 700, 1340, 1540):
        little_house(s, x, 742 + rnd.uniform(-10, 10), 0.8, WHITE, rnd.choice(FIVE[:4]))
    hills(s, 880, 90, "#8fdc6a", rnd, count=4)
    # a road curving through the meadow
    s.path("M-20,1080C300,960 700,1010 960,960S1560,880 1940,930V1080Z", fill="#8c8aa3",
           stroke=INK, stroke_width=7)
    s.path("M60,1052C360,960 720,1000 960,968S1520,900 1900,944", fill="none", stroke="#fff6c8",
           stroke_width=12, stroke_dasharray="60 50", stroke_linecap="round")
    for x in range(80, W, 260):
        tree(s, x + rnd.uniform(-30, 30), 860 + rnd.uniform(-10, 10), 0.9,
             rnd.choice(["#4fbf3a", "#6fd64b"]))
    return s.text(), "title screen: sunny hills, a road and little houses"


def bg_lobby():
    rnd = random.Random(3)
    s = Svg(W, H)
    sky(s, "#8fd8ff", "#eafaff", 700)
    clouds(s, rnd, 4, 60, 220)
    # a friendly town far away
    x = -20
    while x < W:
        w, h = rnd.uniform(110, 190), rnd.uniform(160, 330)
        col = rnd.choice(["#ffe6a8", "#ffc9c2", "#c7e8ff", "#d4f5c0", "#f0e3ff"])
        s.path(rrect_path(x, 700 - h, w, h + 20, 14), fill=col, stroke=INK, stroke_width=6)
        for wy in range(int(700 - h + 24), 660, 54):
            for wx in range(int(x + 18), int(x + w - 30), 42):
                s.rect(wx, wy, 24, 30, 5, fill=WHITE, stroke=INK, stroke_width=3)
        x += w + rnd.uniform(10, 40)
    s.rect(-10, 690, W + 20, 400, fill="#9be27a", stroke=INK, stroke_width=7)
    road(s, 900, 150)
    # parking bays in the five colours
    for i in range(5):
        x = 200 + i * 330
        s.path(rrect_path(x, 760, 240, 110, 18), fill=lighten(FIVE[i], 0.5) if i != 4 else WHITE,
               stroke=INK, stroke_width=6)
        s.path(rounded_poly_path(star_points(x + 120, 815, 30, 14), 3), fill=FIVE[i],
               stroke=INK, stroke_width=5)
    for _ in range(8):
        bush(s, rnd.uniform(0, W), 740 + rnd.uniform(0, 10), 0.8)
    return s.text(), "lobby: a bus depot with five coloured bays below a friendly town"


def bg_draw():
    rnd = random.Random(4)
    s = Svg(W, H)
    s.rect(0, 0, W, H, fill=s.linear([(0, "#fff8ec"), (1, "#ffeeda")], user=(0, 0, 0, H)))
    for y in range(40, H, 80):
        for x in range(40 + (y // 80 % 2) * 40, W, 80):
            s.circle(x, y, 6, fill="#f4dcc0")
    # paint splats in the corners
    for (x, y, col) in ((90, 90, "#ff5a4f"), (W - 100, 110, "#2eaaff"), (110, H - 90, "#6fd64b"),
                        (W - 90, H - 100, "#ffd21f")):
        pts = []
        for k in range(14):
            r = (70 if k % 2 == 0 else 48) * rnd.uniform(0.85, 1.15)
            a = math.radians(k * 360 / 14)
            pts.append((x + r * math.cos(a), y + r * math.sin(a)))
        s.path(rounded_poly_path(pts, 14), fill=col, stroke=INK, stroke_width=6)
        s.circle(x + 80, y + 40 if y < H / 2 else y - 40, 14, fill=col, stroke=INK,
                 stroke_width=5)
    # crayons along the bottom edge
    for i, col in enumerate(["#ff5a4f", "#ff9f1c", "#ffd21f", "#6fd64b", "#2eaaff", "#a66cff"]):
        x = 560 + i * 140
        s.group(f"rotate({-8 + i * 3} {x} {H - 30})")
        s.rect(x - 22, H - 60, 44, 120, 8, fill=col, stroke=INK, stroke_width=6)
        s.path(f"M{x - 22},{H - 60}L{x},{H - 110}L{x + 22},{H - 60}Z", fill="#ffe3c7", stroke=INK,
               stroke_width=6, stroke_linejoin="round")
        s.path(f"M{x - 8},{H - 88}L{x},{H - 110}L{x + 8},{H - 88}Z", fill=col)
        s.end()
    return s.text(), "painting screen: warm paper with dots, paint splats in the corners, " \
                     "crayons at the bottom; the middle stays calm for the picture"


def bg_tuvak():
    rnd = random.Random(10)
    s = Svg(W, H)
    sky(s, "#9fdcff", "#fff6c8", 760)
    sun(s, W - 260, 185, 110)  # above the right-hand tiles and pictures
    clouds(s, rnd, 4, 70, 260, avoid=(W - 260, 185, 220))
    hills(s, 720, 120, "#d7f08a", rnd, count=3)
    hills(s, 840, 90, "#b8e86a", rnd)
    # a sunflower field
    for i in range(16):
        x = 60 + i * 122 + rnd.uniform(-20, 20)
        y = 980 + rnd.uniform(-40, 60)
        k = rnd.uniform(0.9, 1.3)
        s.path(f"M{n(x)},{n(y + 100)}Q{n(x + 10)},{n(y + 40)} {n(x)},{n(y)}", fill="none",
               stroke="#3fae2a", stroke_width=10 * k, stroke_linecap="round")
        for a in range(0, 360, 30):
            r = math.radians(a)
            s.ellipse(x + 34 * k * math.cos(r), y + 34 * k * math.sin(r), 20 * k, 11 * k,
                      fill="#ffd21f", stroke=INK, stroke_width=4,
                      transform=f"rotate({a} {n(x + 34 * k * math.cos(r))} "
                                f"{n(y + 34 * k * math.sin(r))})")
        s.circle(x, y, 24 * k, fill="#a8642f", stroke=INK, stroke_width=5)
    for i in range(5):
        s.path(heart_path(300 + i * 330, 560 + rnd.uniform(-40, 40), 26), fill="#ffb347",
               fill_opacity="0.7")
    return s.text(), "tuvak (yellow): sunny sky and a sunflower field"


def bg_orvel():
    rnd = random.Random(11)
    s = Svg(W, H)
    sky(s, "#ffb3a1", "#ffe9c9", 760)
    sun(s, 533, 235, 100, col="#ff8a5c", rays=False)  # between the home button and the banner
    clouds(s, rnd, 3, 90, 260, avoid=(533, 235, 200))
    hills(s, 720, 130, "#ffc7a8", rnd, count=3)
    for x in range(140, W, 300):
        little_house(s, x + rnd.uniform(-40, 40), 740, 0.9, "#fff3e6", "#ff5a4f")
    hills(s, 860, 90, "#f6a27a", rnd)
    for x in range(60, W, 200):
        tree(s, x + rnd.uniform(-30, 30), 1000 + rnd.uniform(-30, 30), 1.1,
             rnd.choice(["#ff5a4f", "#ff9f1c", "#e8453c"]))
    for _ in range(14):
        x, y = rnd.uniform(0, W), rnd.uniform(320, 700)
        s.ellipse(x, y, 14, 8, fill=rnd.choice(["#ff5a4f", "#ff9f1c"]), stroke=INK,
                  stroke_width=3, transform=f"rotate({rnd.randint(0, 180)} {n(x)} {n(y)})")
    return s.text(), "orvel (red): warm evening, red-roofed houses, autumn trees and leaves"


def bg_quindo():
    rnd = random.Random(12)
    s = Svg(W, H)
    sky(s, "#7fd0ff", "#dff6ff", 620)
    sun(s, 1640, 170, 90)
    clouds(s, rnd, 4, 60, 240, avoid=(1640, 170, 200))
    # lighthouse on the left
    s.path("M200,700L230,360H330L360,700Z", fill=WHITE, stroke=INK, stroke_width=8,
           stroke_linejoin="round")
    for y0, y1 in ((430, 500), (580, 650)):
        x0 = 230 - (y0 - 360) * 30 / 340
        x1 = 230 - (y1 - 360) * 30 / 340
        s.path(f"M{n(x0)},{y0}H{n(560 - x0)}L{n(560 - x1)},{y1}H{n(x1)}Z", fill="#ff5a4f",
               stroke=INK, stroke_width=6)
    s.rect(236, 300, 88, 64, 10, fill="#fff3a0", stroke=INK, stroke_width=7)
    s.path("M224,304L280,250L336,304Z", fill="#2eaaff", stroke=INK, stroke_width=7,
           stroke_linejoin="round")
    # the sea in bands of waves
    for i, (y, col) in enumerate(((620, "#58c4ff"), (720, "#2eaaff"), (820, "#1a8fe0"))):
        d = f"M-20,{H}V{y}" + "q40,-26 80,0t80,0" * 13 + f"V{H}Z"
        s.path(d, fill=col, stroke=INK, stroke_width=6)
    # sandy beach
    s.path(f"M-20,{H}V960Q600,900 1100,950T1940,930V{H}Z", fill="#ffe3a3", stroke=INK,
           stroke_width=7)
    # a little sailboat pulled up on the beach, bottom right, below the game tiles' names
    s.group("translate(1372,588) scale(0.6)")
    s.path("M580,712H820L780,770H620Z", fill="#ffd21f", stroke=INK, stroke_width=7,
           stroke_linejoin="round")
    s.path("M700,700V520L800,690Z", fill=WHITE, stroke=INK, stroke_width=6,
           stroke_linejoin="round")
    s.path("M688,700V560L610,690Z", fill="#ff5a4f", stroke=INK, stroke_width=6,
           stroke_linejoin="round")
    s.end()
    for _ in range(10):
        x, y = rnd.uniform(40, W - 40), rnd.uniform(990, 1060)
        s.path(rounded_poly_path(star_points(x, y, 22, 10), 3), fill="#ff9f1c", stroke=INK,
               stroke_width=4)
    for x, y in ((500, 300), (1000, 220), (1300, 380)):
        s.path(f"M{x - 24},{y}q12,-14 24,0q12,-14 24,0", fill="none", stroke=INK,
               stroke_width=5, stroke_linecap="round")
    return s.text(), "quindo (blue): seaside with a lighthouse, waves, a beach with a sailboat"


def bg_sabrel():
    rnd = random.Random(13)
    s = Svg(W, H)
    sky(s, "#a6e4ff", "#effbe6", 700)
    sun(s, 1640, 175, 85)  # beside the banner, above the game tiles
    clouds(s, rnd, 3, 70, 230, avoid=(1640, 175, 190))
    hills(s, 640, 140, "#b6ec8f", rnd, count=3)
    for x in range(40, W, 150):
        tree(s, x + rnd.uniform(-30, 30), 700 + rnd.uniform(-20, 20), rnd.uniform(1.0, 1.4),
             rnd.choice(["#3fae2a", "#4fbf3a", "#2f9a24"]))
    hills(s, 820, 70, "#7dd65a", rnd)
    for x in range(100, W, 330):
        tree(s, x + rnd.uniform(-40, 40), 930, 1.6, rnd.choice(["#4fbf3a", "#6fd64b"]))
    # mushrooms and tufts
    for _ in range(8):
        x, y = rnd.uniform(60, W - 60), rnd.uniform(960, 1050)
        s.rect(x - 12, y - 40, 24, 40, 8, fill="#fff3e6", stroke=INK, stroke_width=5)
        s.path(f"M{n(x - 40)},{n(y - 36)}Q{n(x)},{n(y - 100)} {n(x + 40)},{n(y - 36)}Z",
               fill="#ff5a4f", stroke=INK, stroke_width=5, stroke_linejoin="round")
        s.circle(x - 12, y - 56, 6, fill=WHITE)
        s.circle(x + 14, y - 50, 5, fill=WHITE)
    grass_tufts(s, rnd, 30, 860, 1070)
    return s.text(), "sabrel (green): a friendly forest with mushrooms"


def bg_fennik():
    rnd = random.Random(14)
    s = Svg(W, H)
    sky(s, "#c5e6ff", "#f4fbff", 760)
    clouds(s, rnd, 4, 60, 230, ink=INK_SOFT)
    hills(s, 700, 130, "#ffffff", rnd, ink=INK_SOFT, count=3)
    for x in range(80, W, 230):
        pine(s, x + rnd.uniform(-40, 40), 760 + rnd.uniform(-20, 20), rnd.uniform(0.9, 1.2),
             snow=True)
    hills(s, 860, 80, "#f3f8ff", rnd, ink=INK_SOFT)
    # a snowman, bottom right below the game tiles' names (drawn at 0.55 around its base)
    s.group("translate(1862,1030) scale(0.55) translate(-1580,-960)")
    x, y = 1580, 960
    for r, dy in ((90, 0), (64, -130), (46, -230)):
        s.circle(x, y + dy, r, fill=WHITE, stroke=INK_SOFT, stroke_width=7)
    s.circle(x - 16, y - 240, 7, fill=INK)
    s.circle(x + 16, y - 240, 7, fill=INK)
    s.path(f"M{x},{y - 226}L{x + 40},{y - 218}L{x},{y - 212}Z", fill="#ff9f1c", stroke=INK,
           stroke_width=4, stroke_linejoin="round")
    s.path(f"M{x - 50},{y - 186}Q{x},{y - 166} {x + 50},{y - 186}", fill="none", stroke="#ff5a4f",
           stroke_width=18, stroke_linecap="round")
    s.path(rrect_path(x - 40, y - 320, 80, 56, 8), fill="#2eaaff", stroke=INK, stroke_width=6)
    s.rect(x - 56, y - 274, 112, 16, 8, fill="#2eaaff", stroke=INK, stroke_width=6)
    s.end()
    # falling snow
    for _ in range(60):
        s.circle(rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(5, 11), fill=WHITE,
                 stroke=INK_SOFT, stroke_width=2)
    return s.text(), "fennik (white): snowy hills, snowy pines, a snowman, falling snow"


def backgrounds():
    return {
        "Copyright": bg_copyright(),
        "Intro": bg_intro(),
        "MainLobby": bg_lobby(),
        "DrawBG": bg_draw(),
        "tuvakBG": bg_tuvak(),
        "orvelBG": bg_orvel(),
        "quindoBG": bg_quindo(),
        "sabrelBG": bg_sabrel(),
        "fennikBG": bg_fennik(),
    }
