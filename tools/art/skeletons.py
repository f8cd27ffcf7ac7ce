"""Skeletal animation data of the game: the buses in every screen, captions, tutorial hand,
celebration, opening clip, demo and effects.

Every animation keys, at t = 0, each member that any animation of the same file keys, so an
animation never depends on what played before it; sprites that depend on the package are set
in that first key as well.
"""
import json
import math
import random
from art_buses import (PACKAGES, COLOUR_NAMES, BUS_RIG, BUS_HEIGHT)
import art_shape

# The celebration's layout, canvas units from the screen's middle (y up). The rainbows (pivot
# bottom centre, 1000x520) stand in the upper corners; the buses' ground line and hops stay below
# the work's bottom (the picture's, -280), the star above its top (360), and the last bus ends left
# of the waiting bus of the shape game (420).
RESULT_RAINBOW_X, RESULT_RAINBOW_Y, RESULT_RAINBOW_SCALE = 720, 110, 0.4
RESULT_BURST_Y, RESULT_BURST_SCALE = 448, 0.3
# Everything stays below the picture's top edge (540) however it turns, so a screen of another
# shape shows none of it in its bars: the confetti appear at this height.
RESULT_CONFETTI_Y = 470
RESULT_BUS_X0, RESULT_BUS_STEP, RESULT_BUS_Y, RESULT_BUS_SCALE = -780, 260, -515, 0.42
RESULT_BUS_HOP = 70

FX_NAMES = ["RESULT", "HIDDEN_CATCH_TOUCH", "PACKAGE_SELECT", "WATER_YELLOW", "WATER_RED",
            "WATER_BLUE", "WATER_GREEN", "WATER_WHITE"]
NUMS = ("x", "y", "rot", "sx", "sy", "alpha")


class Skel:
    def __init__(self, what):
        self.what = what
        self.bones = []
        self.anims = {}
        self.notes = {}

    def bone(self, name, parent="", sprite="", x=0, y=0, rot=0, sx=1, sy=1, order=0):
        if any(b["name"] == name for b in self.bones):
            raise ValueError(f"bone {name} twice")
        b = {"name": name, "parent": parent, "sprite": sprite, "x": x, "y": y, "rot": rot,
             "sx": sx, "sy": sy, "order": order}
        self.bones.append(b)
        return b

    def anim(self, name, duration, note=""):
        a = Anim(self, duration)
        self.anims[name] = a
        self.notes[name] = note
        return a

    def setup_value(self, bone, member):
        b = next(b for b in self.bones if b["name"] == bone)
        return 1 if member == "alpha" else b[member]

    def data(self):
        names = {b["name"] for b in self.bones}
        used = {}
        for a in self.anims.values():
            for bone, keys in a.keys.items():
                if bone not in names:
                    raise ValueError(f"animation keys unknown bone {bone}")
                for k in keys.values():
                    used.setdefault(bone, set()).update(m for m in k if m != "t")
        anims = {}
        for name, a in self.anims.items():
            bones = {}
            for bone in [b["name"] for b in self.bones]:
                members = used.get(bone, set())
                if not members:
                    continue
                keys = {t: dict(k) for t, k in a.keys.get(bone, {}).items()}
                first = keys.setdefault(0.0, {"t": 0.0})
                for m in members:
                    if m in first:
                        continue
                    ts = sorted(t for t, k in keys.items() if m in k)
                    # a number holds its first key; a sprite shows the setup one until its key
                    first[m] = keys[ts[0]][m] if ts and m != "sprite" else \
                        self.setup_value(bone, m)
                out = []
                for t in sorted(keys):
                    k = keys[t]
                    item = {"t": _r(t)}
                    for m in NUMS + ("sprite",):
                        if m in k:
                            item[m] = k[m] if m == "sprite" else _r(k[m])
                    out.append(item)
                bones[bone] = out
            anims[name] = {"duration": _r(a.duration), "bones": bones}
        return {"bones": self.bones, "animations": anims}


def _r(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


class Anim:
    def __init__(self, skel, duration):
        self.skel = skel
        self.duration = duration
        self.keys = {}

    def key(self, bone, t, **m):
        if t < -1e-9 or t > self.duration + 1e-9:
            raise ValueError(f"key at {t} outside 0..{self.duration}")
        k = self.keys.setdefault(bone, {}).setdefault(round(t, 4), {"t": round(t, 4)})
        k.update(m)
        return self

    def track(self, bone, member, points):
        """points: [(t, value), ...] for one member."""
        for t, v in points:
            self.key(bone, t, **{member: v})


def dumps(data):
    """Compact but readable: one bone or one key per line."""
    lines = ["{", ' "bones": [']
    lines.append(",\n".join("  " + json.dumps(b) for b in data["bones"]))
    lines.append(" ],")
    lines.append(' "animations": {')
    alist = []
    for name, a in data["animations"].items():
        bl = []
        for bone, keys in a["bones"].items():
            kl = ",\n".join("     " + json.dumps(k) for k in keys)
            bl.append(f"    {json.dumps(bone)}: [\n{kl}\n    ]")
        alist.append(f"  {json.dumps(name)}: {{\"duration\": {json.dumps(a['duration'])}, "
                     f"\"bones\": {{\n" + ",\n".join(bl) + "\n  }}")
    lines.append(",\n".join(alist))
    lines.append(" }")
    lines.append("}")
    return "\n".join(lines) + "\n"


# ---- the bus rig --------------------------------------------------------------------------

class Bus:
    """Bones of one bus. Root = ground point under the middle; `bus` tilts and hops on it."""

    def __init__(self, sk, p="", parent="", x=0, y=0, scale=1.0, order=0, body="",
                 shadow=True):
        self.sk, self.p = sk, p
        self.root = p + "root"
        sk.bone(self.root, parent, "", x=x, y=y, sx=scale, sy=scale)
        if shadow:
            sk.bone(p + "shadow", self.root, "Buses/shadow", *BUS_RIG["shadow"], order=order)
        sk.bone(p + "bus", self.root, "", order=order)
        sk.bone(p + "body", p + "bus", body, *BUS_RIG["body"], order=order + 2)
        sk.bone(p + "hand", p + "body", "", *BUS_RIG["hand"], order=order + 1)
        for w in ("wheel_b", "wheel_f"):
            sk.bone(p + w, p + "bus", "Buses/wheel", *BUS_RIG[w], order=order + 3)
        for e in ("eye_b", "eye_f"):
            sk.bone(p + e, p + "body", "Buses/eye", *BUS_RIG[e], order=order + 4)
        sk.bone(p + "mouth", p + "body", "Buses/mouth_smile", *BUS_RIG["mouth"],
                order=order + 4)
        self.shadow = shadow

    def b(self, name):
        return self.p + name

    def parts(self):
        out = ["bus", "hand", "body", "wheel_b", "wheel_f", "eye_b", "eye_f", "mouth"]
        return [self.p + x for x in out] + ([self.p + "shadow"] if self.shadow else [])

    def look(self, a, t, body, hand=False, mouth="smile", eyes="eye"):
        """Set every sprite of the bus at t (t = 0 in every animation)."""
        a.key(self.b("body"), t, sprite=body)
        a.key(self.b("hand"), t, sprite="Buses/hand" if hand else "")
        a.key(self.b("mouth"), t, sprite=f"Buses/mouth_{mouth}")
        for e in ("eye_b", "eye_f"):
            a.key(self.b(e), t, sprite=f"Buses/{eyes}")
        for w in ("wheel_b", "wheel_f"):
            a.key(self.b(w), t, sprite="Buses/wheel")
        if self.shadow:
            a.key(self.b("shadow"), t, sprite="Buses/shadow")

    def eyes(self, a, t, closed):
        for e in ("eye_b", "eye_f"):
            a.key(self.b(e), t, sprite="Buses/eye_closed" if closed else "Buses/eye")

    def blink(self, a, t, d=0.12):
        self.eyes(a, t, True)
        self.eyes(a, min(a.duration, t + d), False)

    def mouth(self, a, t, kind):
        a.key(self.b("mouth"), t, sprite=f"Buses/mouth_{kind}")

    def wheels(self, a, t0, t1, turns, start=0.0):
        for w in ("wheel_b", "wheel_f"):
            a.key(self.b(w), t0, rot=start)
            a.key(self.b(w), t1, rot=start - 360 * turns)

    def bounce(self, a, t0, t1, amp=10, squash=0.03, cycles=1):
        """Gentle idle bounce over [t0, t1]."""
        span = (t1 - t0) / cycles
        for c in range(cycles):
            s = t0 + c * span
            a.key(self.b("bus"), s, y=0)
            a.key(self.b("bus"), s + span * 0.5, y=amp)
            a.key(self.b("body"), s, sx=1, sy=1)
            a.key(self.b("body"), s + span * 0.25, sx=1 + squash, sy=1 - squash)
            a.key(self.b("body"), s + span * 0.5, sx=1 - squash * 0.6, sy=1 + squash)
            a.key(self.b("body"), s + span * 0.75, sx=1 + squash * 0.5, sy=1 - squash * 0.5)
        a.key(self.b("bus"), t1, y=0)
        a.key(self.b("body"), t1, sx=1, sy=1)
        if self.shadow:
            a.key(self.b("shadow"), t0, sx=1)
            a.key(self.b("shadow"), t0 + span * 0.5, sx=1 - amp / 200)
            a.key(self.b("shadow"), t1, sx=1)

    def hop(self, a, t, height=140, up=0.3, tilt=8):
        """Squash, leap, land, settle: takes about up * 2 + 0.35 seconds from t."""
        bus, body = self.b("bus"), self.b("body")
        a.key(bus, t, y=0, rot=0)
        a.key(body, t, sx=1, sy=1)
        a.key(body, t + 0.12, sx=1.12, sy=0.82)
        a.key(bus, t + 0.12, y=0)
        a.key(bus, t + 0.12 + up, y=height, rot=tilt)
        a.key(body, t + 0.12 + up * 0.5, sx=0.92, sy=1.12)
        a.key(body, t + 0.12 + up, sx=1, sy=1)
        a.key(bus, t + 0.12 + up * 2, y=0, rot=0)
        a.key(body, t + 0.12 + up * 2, sx=1.14, sy=0.84)
        a.key(body, t + 0.24 + up * 2, sx=0.96, sy=1.05)
        a.key(body, t + 0.35 + up * 2, sx=1, sy=1)
        if self.shadow:
            sh = self.b("shadow")
            a.key(sh, t + 0.12, sx=1, alpha=1)
            a.key(sh, t + 0.12 + up, sx=max(0.4, 1 - height / 300), alpha=0.5)
            a.key(sh, t + 0.12 + up * 2, sx=1, alpha=1)
        return t + 0.35 + up * 2

    def wave(self, a, t0, t1, swing=28, period=0.3):
        h = self.b("hand")
        a.key(h, t0, sprite="Buses/hand", rot=0, sy=0.2)
        a.key(h, t0 + 0.1, sy=1)
        t, k = t0 + 0.1, 0
        while t + period / 2 < t1 - 0.1:
            t += period / 2
            a.key(h, t, rot=swing if k % 2 == 0 else -swing)
            k += 1
        a.key(h, t1 - 0.1, rot=0, sy=1)
        a.key(h, t1, sy=0.2, sprite="")

    def fade(self, a, t0, t1, to=0.0, frm=1.0):
        for bn in self.parts():
            if bn == self.b("bus"):
                continue
            a.key(bn, t0, alpha=frm)
            a.key(bn, t1, alpha=to)


def spin_about(a, bone, t0, t1, turns, cy, steps_per_turn=12):
    """Turn a bone whose pivot is its bottom about a point cy above it (x, y compensate)."""
    steps = max(2, int(abs(turns) * steps_per_turn))
    for i in range(steps + 1):
        th = 360.0 * turns * i / steps
        r = math.radians(th)
        a.key(bone, t0 + (t1 - t0) * i / steps, rot=th, x=math.sin(r) * cy,
              y=cy - math.cos(r) * cy)


def body_of(pkg):
    return f"Buses/{pkg}_body"


def plain_of(pkg):
    return f"Buses/{pkg}_plain"


# ---- skeleton builders --------------------------------------------------------------------

def lobby(pkg, i):
    sk = Skel(f"lobby character of {pkg} (one of the five PackageSpine)")
    bus = Bus(sk, body=body_of(pkg))
    d = 1.2 + 0.1 * i  # slightly different tempos so the row never bounces in step
    a = sk.anim("standing", d, "idle, looping: bounce, wheels rock, a blink")
    bus.look(a, 0, body_of(pkg))
    bus.bounce(a, 0, d, amp=10)
    for w in ("wheel_b", "wheel_f"):
        a.track(bus.b(w), "rot", [(0, 0), (d * 0.5, -18), (d, 0)])
    bus.blink(a, d * 0.7)
    a = sk.anim("select", 1.6, "chosen, once: big hop with a wave and a laugh")
    bus.look(a, 0, body_of(pkg))
    end = bus.hop(a, 0.0, height=170, up=0.3, tilt=10)
    a.key(bus.b("bus"), end + 0.05, y=36)
    a.key(bus.b("bus"), end + 0.25, y=0)
    bus.wheels(a, 0, 1.2, 1.5)
    bus.mouth(a, 0.12, "open")
    bus.eyes(a, 0.3, True)
    bus.eyes(a, 1.25, False)
    bus.mouth(a, 1.35, "smile")
    bus.wave(a, 0.2, 1.5)
    return sk


def game_select():
    sk = Skel("game-selection character (SDSpine): all five packages")
    bus = Bus(sk, body=body_of("tuvak"))
    for pkg in PACKAGES:
        a = sk.anim(f"{pkg}_start", 1.3, "drives in from 700 px to the left, brakes, bounces")
        bus.look(a, 0, body_of(pkg))
        a.track(bus.root, "x", [(0, -700), (0.55, -120), (0.8, 0)])
        bus.wheels(a, 0, 0.8, 2.2)
        a.track(bus.b("bus"), "rot", [(0, 0), (0.8, 0), (0.9, -6), (1.05, 3), (1.2, 0)])
        a.track(bus.b("bus"), "y", [(0, 0), (0.9, 0), (1.05, 26), (1.2, 0)])
        a.track(bus.b("body"), "sy", [(0, 1), (0.9, 0.9), (1.05, 1.06), (1.2, 1)])
        a.track(bus.b("body"), "sx", [(0, 1), (0.9, 1.06), (1.05, 0.97), (1.2, 1)])
        bus.mouth(a, 0, "open")
        bus.mouth(a, 1.1, "smile")
        a = sk.anim(f"{pkg}_standing", 1.6, "idle, looping: bounce, wave, blink")
        bus.look(a, 0, body_of(pkg))
        a.key(bus.root, 0, x=0)
        bus.bounce(a, 0, 1.6, amp=10, cycles=2)
        bus.wave(a, 0.1, 1.2)
        bus.blink(a, 1.3)
        for w in ("wheel_b", "wheel_f"):
            a.track(bus.b(w), "rot", [(0, 0), (0.8, -20), (1.6, 0)])
    return sk


def popup():
    sk = Skel("popup character (SDSpineNormal): all five packages")
    bus = Bus(sk, body=body_of("tuvak"))
    for pkg in PACKAGES:
        a = sk.anim(f"{pkg}_standing", 1.4, "idle, looping: bounce, wave, blink")
        bus.look(a, 0, body_of(pkg))
        bus.bounce(a, 0, 1.4, amp=12, cycles=2)
        bus.wave(a, 0.1, 1.0, swing=32)
        bus.blink(a, 1.15)
        for w in ("wheel_b", "wheel_f"):
            a.track(bus.b(w), "rot", [(0, 0), (0.7, 16), (1.4, 0)])
    return sk


# The pre-dive car: its middle sits at (400, -120) px from the skeleton origin, so the game's
# dive splash (skeleton position + 4, -1.2 units) lands on the bus, i.e. on the pool.
CAR_CENTRE = (400, -120)


def car():
    sk = Skel("shape game car before its colour bath (CarSpine): all five packages")
    cx, cy = CAR_CENTRE
    bus = Bus(sk, x=cx, y=cy - BUS_HEIGHT / 2, body=plain_of("tuvak"))
    for pkg in PACKAGES:
        a = sk.anim(f"{pkg}_standing", 1.0, "waiting to be dragged, looping: eager bounce")
        bus.look(a, 0, plain_of(pkg))
        a.key(bus.b("bus"), 0, rot=0, sx=1, sy=1)
        bus.bounce(a, 0, 1.0, amp=14, squash=0.04)
        for w in ("wheel_b", "wheel_f"):
            a.track(bus.b(w), "rot", [(0, 0), (0.25, 20), (0.75, -20), (1.0, 0)])
        bus.blink(a, 0.55)
        a = sk.anim(f"{pkg}_down", 1.2, "dives into the pool, once: jump, nose down, sink, gone")
        bus.look(a, 0, plain_of(pkg), mouth="o")
        b = bus.b("bus")
        a.track(b, "y", [(0, 0), (0.15, 0), (0.4, 130), (0.7, -20), (0.95, -210), (1.2, -260)])
        a.track(b, "rot", [(0, 0), (0.15, 0), (0.4, -12), (0.7, -38), (0.95, -60)])
        a.track(b, "sx", [(0, 1), (0.7, 0.95), (0.95, 0.7)])
        a.track(b, "sy", [(0, 1), (0.7, 0.95), (0.95, 0.7)])
        a.track(bus.b("body"), "sy", [(0, 1), (0.15, 0.84), (0.3, 1.08), (0.5, 1)])
        a.track(bus.b("body"), "sx", [(0, 1), (0.15, 1.1), (0.3, 0.95), (0.5, 1)])
        bus.wheels(a, 0, 0.9, 1.5)
        bus.eyes(a, 0.4, True)
        bus.fade(a, 0.72, 0.95)
        a.track(bus.b("shadow"), "alpha", [(0, 1), (0.35, 0), (0.72, 0), (0.95, 0)])
    return sk


def car_up():
    sk = Skel("shape game car coming out of the pool (CarUpSpine): all five packages")
    bus = Bus(sk, body=body_of("tuvak"))
    for i, pkg in enumerate(PACKAGES):
        a = sk.anim(f"{pkg}_up", 1.6, "leaps out coloured with a flip, lands, shakes off drops")
        bus.look(a, 0, body_of(pkg), mouth="open")
        r = bus.root
        a.track(r, "x", [(0, 50), (0.3, 50), (0.9, 170)])
        a.track(r, "y", [(0, -120), (0.3, -40), (0.6, 200), (0.9, 0)])
        spin_about(a, bus.b("bus"), 0.3, 0.9, -1, BUS_HEIGHT / 2)
        bus.fade(a, 0.25, 0.32, 1, 0)
        # the shadow waits on the ground until the bus lands
        a.key(bus.b("shadow"), 0.32, alpha=0)
        a.key(bus.b("shadow"), 0.8, alpha=0)
        a.key(bus.b("shadow"), 0.9, alpha=1)
        a.track(bus.b("body"), "sy", [(0, 1), (0.9, 1), (1.0, 0.84), (1.12, 1.05), (1.22, 1)])
        a.track(bus.b("body"), "sx", [(0, 1), (0.9, 1), (1.0, 1.12), (1.12, 0.97), (1.22, 1)])
        a.track(bus.b("body"), "rot", [(0, 0), (1.15, 0), (1.25, 5), (1.35, -5), (1.45, 4),
                                       (1.55, 0)])
        bus.eyes(a, 0.3, True)
        bus.eyes(a, 1.0, False)
        bus.mouth(a, 1.3, "smile")
        bus.wheels(a, 0.3, 0.9, 1)
        for k, (dx, dy) in enumerate(((-170, 150), (190, 170))):
            d = f"drop_{k}"
            a.key(d, 0, sprite=f"FX/drop_{i}", alpha=0, x=0, y=200)
            a.key(d, 1.1, alpha=0, x=0, y=200)
            a.key(d, 1.15, alpha=1)
            a.key(d, 1.35, x=dx * 0.6, y=200 + dy * 0.5)
            a.key(d, 1.6, x=dx, y=200 - 30, alpha=0)
    sk.bone("drop_0", "root", "", y=200, order=9)
    sk.bone("drop_1", "root", "", y=200, order=9)
    return sk


def caption():
    sk = Skel("colour caption of the shape game (TextSpine): five colours")
    sk.bone("caption", "", "Shape/caption_0", order=0)
    ix, iy = art_shape.CAPTION_ICON
    sk.bone("icon", "caption", "Buses/tuvak_icon", x=ix, y=iy, sx=0.7, sy=0.7, order=1)
    wx, wy = art_shape.lifted(art_shape.CAPTION_TEXT)
    sk.bone("word", "caption", f"Shape/caption_word_{COLOUR_NAMES[0]}", x=wx, y=wy, order=1)
    sk.bone("star", "caption", "FX/star_0", x=200, y=70, sx=0.5, sy=0.5, order=2)
    for c, cname in enumerate(COLOUR_NAMES):
        pkg = PACKAGES[c]
        word = f"Shape/caption_word_{cname}"
        a = sk.anim(f"{cname}_s", 0.6, "pops in, once: the blob, then the bus and the word")
        a.key("caption", 0, sprite=f"Shape/caption_{c}")
        a.key("icon", 0, sprite=f"Buses/{pkg}_icon")
        a.key("word", 0, sprite=word)
        a.key("star", 0, sprite=f"FX/star_{c}")
        a.track("caption", "sx", [(0, 0), (0.3, 1.12), (0.45, 0.96), (0.6, 1)])
        a.track("caption", "sy", [(0, 0), (0.3, 1.12), (0.45, 0.96), (0.6, 1)])
        a.track("icon", "sx", [(0, 0), (0.2, 0), (0.42, 0.86), (0.6, 0.7)])
        a.track("icon", "sy", [(0, 0), (0.2, 0), (0.42, 0.86), (0.6, 0.7)])
        a.track("icon", "rot", [(0, -25), (0.42, 6), (0.6, -6)])
        a.track("icon", "y", [(0, iy)])
        # the word lands last and ends where the looping animation starts
        a.track("word", "sx", [(0, 0), (0.15, 0), (0.4, 1.2), (0.52, 0.94), (0.6, 1)])
        a.track("word", "sy", [(0, 0), (0.15, 0), (0.4, 1.2), (0.52, 0.94), (0.6, 1)])
        a.track("word", "rot", [(0, 12), (0.15, 12), (0.42, -5), (0.6, -2)])
        a.track("star", "rot", [(0, -144), (0.6, 0)])
        a.track("star", "alpha", [(0, 0), (0.3, 1)])
        a = sk.anim(f"{cname}_n", 1.2,
                    "shown, looping: the blob breathes, the bus bobs, the word rocks")
        a.key("caption", 0, sprite=f"Shape/caption_{c}")
        a.key("icon", 0, sprite=f"Buses/{pkg}_icon")
        a.key("word", 0, sprite=word)
        a.key("star", 0, sprite=f"FX/star_{c}")
        a.track("caption", "sx", [(0, 1), (0.6, 1.04), (1.2, 1)])
        a.track("caption", "sy", [(0, 1), (0.6, 0.97), (1.2, 1)])
        a.track("icon", "sx", [(0, 0.7)])
        a.track("icon", "sy", [(0, 0.7)])
        a.track("icon", "y", [(0, iy), (0.3, iy + 10), (0.6, iy), (0.9, iy + 10), (1.2, iy)])
        a.track("icon", "rot", [(0, -6), (0.6, 6), (1.2, -6)])
        a.track("word", "sx", [(0, 1), (0.3, 1.06), (0.6, 1), (0.9, 1.06), (1.2, 1)])
        a.track("word", "sy", [(0, 1), (0.3, 1.06), (0.6, 1), (0.9, 1.06), (1.2, 1)])
        a.track("word", "rot", [(0, -2), (0.6, 2), (1.2, -2)])
        a.track("star", "rot", [(0, 0), (1.2, 72)])
        a.track("star", "alpha", [(0, 1)])
    return sk


# The shape scene the hint is drawn for (assets/scene/shape.json; the art tests compare): the
# hint object stands on the car and is turned by TUTORIAL_OBJECT_ROT degrees; the pools lie on
# the background strip, which rests at x 1200 while the hint shows.
TUTORIAL_ORIGIN = (-640, -180)
TUTORIAL_OBJECT_ROT = 30
STRIP_REST_X = 1200
POOLS_ON_STRIP = [(-1280, -130), (-1075, -390), (-870, -130), (-665, -390), (-460, -130)]
TRAILS = 4
DRAG_SPEED = 1100          # px per second of the dragging hand
DRAG_MIN_TIME = 0.7


def tutorial_drag(c):
    """Where the hint's drag ends for colour c, from the origin, in the screen's frame."""
    px, py = POOLS_ON_STRIP[c]
    ox, oy = TUTORIAL_ORIGIN
    return px + STRIP_REST_X - ox, py - oy


def tutorial():
    sk = Skel("tutorial hint of the shape game (TutorialSpine): five colours")
    # undoes the object's turn, so every drag below is drawn as it shows on screen
    sk.bone("aim", "", "", rot=-TUTORIAL_OBJECT_ROT)
    tx, ty = tutorial_drag(0)
    sk.bone("target", "aim", "Shape/dot_0", x=tx, y=ty, order=0)
    for k in range(TRAILS):
        f = (k + 1) / (TRAILS + 1)
        sk.bone(f"trail_{k}", "aim", "Shape/dot_0", x=tx * f, y=ty * f, sx=0.35, sy=0.35,
                order=1)
    sk.bone("ring", "aim", "FX/ring", sx=0.5, sy=0.5, order=2)
    sk.bone("hand", "aim", "Shape/hand_point", order=3)
    for c, cname in enumerate(COLOUR_NAMES):
        tx, ty = tutorial_drag(c)
        dist = math.hypot(tx, ty)
        ux, uy = tx / dist, ty / dist
        t0 = 0.5                                   # the press is over, the drag begins
        t1 = t0 + max(DRAG_MIN_TIME, dist / DRAG_SPEED)  # the hand is on the pool
        d = round(t1 + 0.7, 2)
        a = sk.anim(f"{cname}_tutorial", d,
                    f"looping: press on the car, drag to the {cname} pool, let go")
        a.key("target", 0, sprite=f"Shape/dot_{c}", x=tx, y=ty)
        pulse = [(0, 1), (t1 * 0.45, 1.25), (t1 - 0.1, 1), (t1 + 0.15, 1.35), (d, 1)]
        a.track("target", "sx", pulse)
        a.track("target", "sy", pulse)
        for k in range(TRAILS):
            f = (k + 1) / (TRAILS + 1)
            t = t0 + (t1 - t0) * f
            a.key(f"trail_{k}", 0, sprite=f"Shape/dot_{c}", alpha=0, x=tx * f, y=ty * f)
            a.key(f"trail_{k}", t, alpha=0)
            a.key(f"trail_{k}", t + 0.05, alpha=0.9)
            a.key(f"trail_{k}", t1 + 0.3, alpha=0.9)
            a.key(f"trail_{k}", t1 + 0.5, alpha=0)
        a.track("hand", "x", [(0, 30), (0.25, 0), (t0, 0), (t1, tx), (t1 + 0.4, tx + 42 * ux)])
        a.track("hand", "y", [(0, -30), (0.25, 0), (t0, 0), (t1, ty), (t1 + 0.4, ty + 42 * uy)])
        a.track("hand", "alpha", [(0, 0), (0.2, 1), (t1 + 0.25, 1), (t1 + 0.5, 0)])
        a.track("hand", "sx", [(0, 1), (0.3, 1), (0.4, 0.86), (t1, 0.86), (t1 + 0.12, 1)])
        a.track("hand", "sy", [(0, 1), (0.3, 1), (0.4, 0.86), (t1, 0.86), (t1 + 0.12, 1)])
        a.track("ring", "sx", [(0, 0.2), (0.38, 0.2), (0.75, 0.9)])
        a.track("ring", "sy", [(0, 0.2), (0.38, 0.2), (0.75, 0.9)])
        a.track("ring", "alpha", [(0, 0), (0.38, 0), (0.42, 1), (0.75, 0)])
    return sk


def waiting(pkg):
    sk = Skel(f"coloured waiting car of {pkg} (CarWaitingSpine[{PACKAGES.index(pkg)}])")
    bus = Bus(sk, body=body_of(pkg))
    a = sk.anim("start", 0.8, "pops into place, once")
    bus.look(a, 0, body_of(pkg), mouth="open")
    a.track(bus.root, "sx", [(0, 0), (0.35, 1.15), (0.5, 0.94), (0.65, 1.03), (0.8, 1)])
    a.track(bus.root, "sy", [(0, 0), (0.35, 1.15), (0.5, 0.94), (0.65, 1.03), (0.8, 1)])
    a.track(bus.b("bus"), "rot", [(0, -20), (0.35, 6), (0.6, 0)])
    bus.wheels(a, 0, 0.6, 1)
    bus.mouth(a, 0.6, "smile")
    bus.blink(a, 0.45)
    a = sk.anim("standing", 1.2, "waits for the house, looping: bounce, blink")
    bus.look(a, 0, body_of(pkg))
    a.key(bus.root, 0, sx=1, sy=1)
    bus.bounce(a, 0, 1.2, amp=10)
    for w in ("wheel_b", "wheel_f"):
        a.track(bus.b(w), "rot", [(0, 0), (0.6, -16), (1.2, 0)])
    bus.blink(a, 0.9)
    a = sk.anim("standing_to_clear", 0.8, "gets excited, once: crouch and jump")
    bus.look(a, 0, body_of(pkg), mouth="o")
    a.key(bus.root, 0, sx=1, sy=1)
    bus.hop(a, 0.0, height=120, up=0.18, tilt=-8)
    bus.mouth(a, 0.3, "open")
    bus.eyes(a, 0.3, True)
    bus.wheels(a, 0, 0.8, 1)
    a = sk.anim("clear", 1.0, "cheers, looping: hops, waves, laughs, wheels spin")
    bus.look(a, 0, body_of(pkg), hand=True, mouth="open", eyes="eye_closed")
    a.key(bus.root, 0, sx=1, sy=1)
    bus.hop(a, 0.0, height=90, up=0.2, tilt=6)
    bus.wheels(a, 0, 1.0, 1)
    h = bus.b("hand")
    a.track(h, "rot", [(0, -30), (0.25, 30), (0.5, -30), (0.75, 30), (1.0, -30)])
    a.track(h, "sy", [(0, 1)])
    return sk


def result():
    # The child's work holds the middle of the screen (the house and the player's bus, the
    # coloured picture), so the celebration frames it: a rainbow in each upper corner, the star
    # above, the buses in a row along the bottom, left of where the shape game's bus waits.
    sk = Skel("result celebration (ResultAni): five buses and two rainbows around the work")
    rnd = random.Random(5)
    for side, x in (("l", -RESULT_RAINBOW_X), ("r", RESULT_RAINBOW_X)):
        sk.bone(f"rainbow_{side}", "", "FX/rainbow", x=x, y=RESULT_RAINBOW_Y,
                sx=RESULT_RAINBOW_SCALE, sy=RESULT_RAINBOW_SCALE, order=0)
    sk.bone("burst", "", "FX/result_burst", y=RESULT_BURST_Y, order=40)
    buses = []
    for i, pkg in enumerate(PACKAGES):
        buses.append(Bus(sk, p=f"b{i}_", x=RESULT_BUS_X0 + RESULT_BUS_STEP * i, y=RESULT_BUS_Y,
                         scale=RESULT_BUS_SCALE, order=10 + i * 5, body=body_of(pkg)))
    confetti = []
    for k in range(14):
        name = f"confetti_{k}"
        side = -1 if k % 2 else 1
        sk.bone(name, "", f"FX/confetti_{k % 5}" if k % 3 else f"FX/star_{k % 5}",
                x=side * rnd.uniform(560, 860), y=RESULT_CONFETTI_Y, order=50)
        confetti.append(name)
    D = 3.6
    s = RESULT_RAINBOW_SCALE
    a = sk.anim("animation", D, "once: rainbows rise, star bursts, buses hop in a wave, confetti")
    for side in ("l", "r"):
        a.track(f"rainbow_{side}", "sy", [(0, 0), (0.5, s * 1.08), (0.7, s)])
        a.track(f"rainbow_{side}", "sx", [(0, s)])
        a.track(f"rainbow_{side}", "alpha", [(0, 1), (3.3, 1), (3.6, 0)])
    b = RESULT_BURST_SCALE
    a.track("burst", "sx", [(0, 0), (0.45, b * 1.25), (0.65, b), (3.6, b * 1.08)])
    a.track("burst", "sy", [(0, 0), (0.45, b * 1.25), (0.65, b), (3.6, b * 1.08)])
    a.track("burst", "rot", [(0, 0), (3.6, -200)])
    a.track("burst", "alpha", [(0, 1), (3.3, 1), (3.6, 0)])
    for i, bus in enumerate(buses):
        bus.look(a, 0, body_of(PACKAGES[i]), mouth="open", eyes="eye_closed")
        t = 0.3 + 0.12 * i
        while t + 0.95 < 3.3:
            t = bus.hop(a, t, height=RESULT_BUS_HOP, up=0.25, tilt=6 if i % 2 else -6) + 0.1
        bus.wheels(a, 0, D, 3)
        bus.wave(a, 0.5 + 0.1 * i, 3.1, swing=30, period=0.28)
        bus.fade(a, 3.3, 3.6)
    for k, name in enumerate(confetti):
        x0 = sk.bones[[b["name"] for b in sk.bones].index(name)]["x"]
        t0 = rnd.uniform(0.1, 1.2)
        drift = rnd.uniform(-60, 60)
        t1 = min(D, t0 + 2.0)
        # they pop out of the sky, flutter down beside the work and are gone above the waiting bus
        y0 = RESULT_CONFETTI_Y
        a.track(name, "y", [(0, y0), (t0, y0), (t1, 160)])
        a.track(name, "x", [(0, x0), (t0, x0), (min(D, t0 + 1.0), x0 + drift),
                            (t1, x0 - drift * 0.5)])
        a.track(name, "rot", [(0, 0), (t0, 0), (t1, rnd.choice((-1, 1)) * 540)])
        a.track(name, "alpha", [(0, 0), (t0, 0), (t0 + 0.15, 1), (t0 + 1.4, 1), (t1, 0)])
    return sk


def opening():
    sk = Skel("opening clip (Opening): the five buses drive in, the logo pops up")
    sk.bone("garden", "", "Shape/bg_strip", order=1)
    sk.bone("logo", "", "UI/logo", y=230, order=60)
    buses = [Bus(sk, p=f"b{i}_", x=-1400, y=-360, scale=0.6, order=10 + i * 5,
                 body=body_of(pkg)) for i, pkg in enumerate(PACKAGES)]
    D = 3.0
    a = sk.anim("animation", D, "once: buses drive in one after another, bounce, logo pops")
    a.track("garden", "x", [(0, 300), (D, -300)])
    for i, bus in enumerate(buses):
        bus.look(a, 0, body_of(PACKAGES[i]))
        x_end = 640 - 320 * i
        t0, t1 = 0.12 * i, 1.1 + 0.12 * i
        a.track(bus.root, "x", [(0, -1400), (t0, -1400), (t1 - 0.25, x_end - 40), (t1, x_end)])
        bus.wheels(a, t0, t1, 3)
        a.track(bus.b("bus"), "rot", [(0, 0), (t1, 0), (t1 + 0.1, -5), (t1 + 0.25, 2),
                                      (t1 + 0.35, 0)])
        bus.hop(a, 1.9 + 0.06 * i, height=90, up=0.2, tilt=6)
        bus.mouth(a, 1.9, "open")
        bus.eyes(a, 2.0, True)
        bus.eyes(a, 2.7, False)
    a.track("logo", "sx", [(0, 0), (1.9, 0), (2.3, 1.12), (2.5, 0.96), (2.65, 1)])
    a.track("logo", "sy", [(0, 0), (1.9, 0), (2.3, 1.12), (2.5, 0.96), (2.65, 1)])
    a.track("logo", "rot", [(0, -10), (1.9, -10), (2.4, 3), (2.65, 0)])
    return sk


def demo():
    sk = Skel("demo bus for the engine's demo scene")
    bus = Bus(sk, body=body_of("quindo"))
    a = sk.anim("wave", 1.6, "looping: bounce, wave, blink, wheels rock")
    bus.look(a, 0, body_of("quindo"), hand=True)
    bus.bounce(a, 0, 1.6, amp=12, cycles=2)
    h = bus.b("hand")
    a.track(h, "rot", [(0, -28), (0.2, 28), (0.4, -28), (0.6, 28), (0.8, -28), (1.0, 28),
                       (1.2, -28), (1.4, 28), (1.6, -28)])
    a.track(h, "sy", [(0, 1)])
    for w in ("wheel_b", "wheel_f"):
        a.track(bus.b(w), "rot", [(0, 0), (0.8, -30), (1.6, 0)])
    bus.blink(a, 1.1)
    return sk


def fx():
    sk = Skel("effects: one animation per effect template")
    sk.bone("main", "", "", order=2)
    sk.bone("ring", "", "", order=1)
    parts = [f"p{k}" for k in range(8)]
    for p in parts:
        sk.bone(p, "", "", order=3)
    rnd = random.Random(9)

    def clear(a, keep):
        for b in ["main", "ring"] + parts:
            if b not in keep:
                a.key(b, 0, sprite="")

    a = sk.anim("RESULT", 1.4, "once: a star pops, confetti flies out and falls")
    c = rnd.randrange(5)
    a.key("main", 0, sprite=f"FX/star_{c}")
    a.track("main", "sx", [(0, 0), (0.25, 1.3), (0.4, 1), (1.4, 0.8)])
    a.track("main", "sy", [(0, 0), (0.25, 1.3), (0.4, 1), (1.4, 0.8)])
    a.track("main", "rot", [(0, 0), (1.4, 120)])
    a.track("main", "alpha", [(0, 1), (1.0, 1), (1.4, 0)])
    for k, p in enumerate(parts):
        ang = math.radians(k * 45 + 20)
        # the celebration spawns these up to 1.4 units below the picture's top: the confetti
        # fly out sideways and down, never over that edge
        dx, dy = math.cos(ang) * 180, math.sin(ang) * (60 if math.sin(ang) > 0 else 180)
        a.key(p, 0, sprite=f"FX/confetti_{k % 5}", x=0, y=0, rot=0, alpha=1)
        a.key(p, 0.5, x=dx, y=dy + 40)
        a.key(p, 1.4, x=dx * 1.3, y=dy - 160, rot=(1 if k % 2 else -1) * 360, alpha=0)
    clear(a, ["main"] + parts)
    a = sk.anim("HIDDEN_CATCH_TOUCH", 0.6, "once: a sparkle twinkles where the pen touched")
    a.key("main", 0, sprite="FX/sparkle")
    a.track("main", "sx", [(0, 0.3), (0.2, 1.1), (0.6, 0.6)])
    a.track("main", "sy", [(0, 0.3), (0.2, 1.1), (0.6, 0.6)])
    a.track("main", "rot", [(0, 0), (0.6, 60)])
    a.track("main", "alpha", [(0, 1), (0.35, 1), (0.6, 0)])
    a.key("ring", 0, sprite="FX/ring")
    a.track("ring", "sx", [(0, 0.2), (0.45, 0.9)])
    a.track("ring", "sy", [(0, 0.2), (0.45, 0.9)])
    a.track("ring", "alpha", [(0, 1), (0.45, 0)])
    for k, p in enumerate(parts[:4]):
        ang = math.radians(k * 90 + 45)
        a.key(p, 0, sprite=f"FX/star_{k}", x=0, y=0, sx=0.3, sy=0.3, alpha=1)
        a.key(p, 0.5, x=math.cos(ang) * 110, y=math.sin(ang) * 110, alpha=0)
    clear(a, ["main", "ring"] + parts[:4])
    a = sk.anim("PACKAGE_SELECT", 1.0, "once: a ring of hearts and stars bursts open")
    a.key("main", 0, sprite="FX/select_burst")
    a.track("main", "sx", [(0, 0.3), (0.4, 1.15), (1.0, 1.3)])
    a.track("main", "sy", [(0, 0.3), (0.4, 1.15), (1.0, 1.3)])
    a.track("main", "rot", [(0, 0), (1.0, 40)])
    a.track("main", "alpha", [(0, 1), (0.6, 1), (1.0, 0)])
    a.key("ring", 0, sprite="FX/ring")
    a.track("ring", "sx", [(0, 0.3), (0.5, 2.2)])
    a.track("ring", "sy", [(0, 0.3), (0.5, 2.2)])
    a.track("ring", "alpha", [(0, 1), (0.5, 0)])
    for k, p in enumerate(parts[:5]):
        x = -160 + 80 * k
        a.key(p, 0, sprite="FX/heart", x=x * 0.3, y=0, sx=0.6, sy=0.6, alpha=1, rot=0)
        a.key(p, 0.5, x=x, y=200 + 40 * (k % 2))
        a.key(p, 1.0, x=x * 1.2, y=320, alpha=0, rot=(15 if k % 2 else -15))
    clear(a, ["main", "ring"] + parts[:5])
    for c in range(5):
        name = FX_NAMES[3 + c]
        a = sk.anim(name, 1.0, f"once: a {COLOUR_NAMES[c]} splash rises, drops fly, it sinks")
        a.key("main", 0, sprite=f"FX/splash_{c}")
        a.track("main", "sy", [(0, 0.1), (0.2, 1.15), (0.35, 0.95), (0.7, 1), (1.0, 0.3)])
        a.track("main", "sx", [(0, 0.6), (0.2, 1.0), (0.35, 1.05), (1.0, 1.1)])
        a.track("main", "alpha", [(0, 1), (0.7, 1), (1.0, 0)])
        for k, p in enumerate(parts[:6]):
            dx = (-1 if k % 2 else 1) * (60 + 45 * (k // 2))
            a.key(p, 0, sprite=f"FX/drop_{c}", x=0, y=40, alpha=1, rot=0)
            a.key(p, 0.35, x=dx, y=200 + 30 * (k // 2))
            a.key(p, 0.8, x=dx * 1.5, y=20, alpha=0, rot=(-40 if dx > 0 else 40))
        clear(a, ["main"] + parts[:6])
    return sk


def video_waiting():
    sk = Skel("the reward clip is on its way (VideoContainer/Waiting): the yellow bus bounces")
    bus = Bus(sk, body=body_of("tuvak"))
    dots = ["dot_yellow", "dot_red", "dot_blue"]
    for i, d in enumerate(dots):
        sk.bone(d, "", f"Video/{d}", x=-90 + 90 * i, y=-90, order=20)
    a = sk.anim("waiting", 1.2, "looping: two hops with spinning wheels, the dots light in turn")
    bus.look(a, 0, body_of("tuvak"), mouth="open")
    a.key(bus.root, 0, sx=1, sy=1)
    t = bus.hop(a, 0.0, height=110, up=0.12, tilt=-6)
    bus.hop(a, t, height=60, up=0.1, tilt=4)
    bus.wheels(a, 0, 1.2, 2)
    bus.blink(a, 0.9)
    for i, d in enumerate(dots):
        t0 = 0.4 * i
        a.key(d, 0, alpha=0.3, sx=1, sy=1)
        a.key(d, t0, alpha=0.3, sx=1, sy=1)
        a.key(d, t0 + 0.2, alpha=1, sx=1.3, sy=1.3)
        a.key(d, min(1.2, t0 + 0.4), alpha=0.3, sx=1, sy=1)
        a.key(d, 1.2, alpha=0.3, sx=1, sy=1)
    return sk


def all_skeletons():
    """{file name: (data, (description, {animation: note}))}"""
    out = {}
    for i, pkg in enumerate(PACKAGES):
        out[f"Package_{pkg}"] = lobby(pkg, i)
    out["GameSelect"] = game_select()
    out["Popup"] = popup()
    out["Car"] = car()
    out["CarUp"] = car_up()
    out["Caption"] = caption()
    out["Tutorial"] = tutorial()
    for pkg in PACKAGES:
        out[f"Waiting_{pkg}"] = waiting(pkg)
    out["ResultAni"] = result()
    out["Opening"] = opening()
    out["Demo"] = demo()
    out["FX"] = fx()
    import art_fill  # it builds on Skel
    out["Egg"] = art_fill.egg_skeleton()
    out["VideoWaiting"] = video_waiting()
    return {k: (sk.data(), (sk.what, sk.notes)) for k, sk in out.items()}
