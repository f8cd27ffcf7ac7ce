"""Pose evaluation for the skeleton files, as the game's runtime reads them.

A bone's local transform is translate(x, y) * rotate(rot, counter-clockwise) * scale(sx, sy),
y up, relative to its parent. A keyed number is interpolated linearly between the keys that set
that member; before the first key it holds the first key's value, after the last the last one's.
A sprite switches at its key. Members an animation does not key keep the setup pose.
"""
import math

NUMBERS = ("x", "y", "rot", "sx", "sy", "alpha")
DEFAULTS = dict(x=0.0, y=0.0, rot=0.0, sx=1.0, sy=1.0, alpha=1.0)


def setup(bone):
    p = {k: float(bone.get(k, DEFAULTS[k])) for k in NUMBERS}
    p["sprite"] = bone.get("sprite", "")
    return p


def sample(keys, member, t):
    """Value of member at time t from a bone's key list, or None when no key sets it."""
    ks = sorted((k for k in keys if member in k), key=lambda k: k["t"])
    if not ks:
        return None
    if member == "sprite":
        cur = None  # the setup sprite until the first key
        for k in ks:
            if k["t"] <= t + 1e-9:
                cur = k["sprite"]
        return cur
    if t <= ks[0]["t"]:
        return float(ks[0][member])
    for a, b in zip(ks, ks[1:]):
        if a["t"] <= t <= b["t"]:
            span = b["t"] - a["t"]
            u = 0.0 if span <= 0 else (t - a["t"]) / span
            return float(a[member]) + (float(b[member]) - float(a[member])) * u
    return float(ks[-1][member])


def pose(skel, anim_name, t):
    """{bone name: local pose} at time t of the animation (None = setup pose)."""
    out = {}
    anim = skel["animations"].get(anim_name, {}) if anim_name else {}
    keyed = anim.get("bones", {})
    for bone in skel["bones"]:
        p = setup(bone)
        keys = keyed.get(bone["name"], [])
        for m in NUMBERS + ("sprite",):
            v = sample(keys, m, t)
            if v is not None:
                p[m] = v
        out[bone["name"]] = p
    return out


def mat_mul(a, b):
    """2x3 affine matrices (a, b, c, d, e, f) as in SVG: x' = a x + c y + e."""
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def local_matrix(p):
    r = math.radians(p["rot"])
    c, s = math.cos(r), math.sin(r)
    return (c * p["sx"], s * p["sx"], -s * p["sy"], c * p["sy"], p["x"], p["y"])


def world(skel, poses):
    """{bone name: world matrix (y up)}; parents resolve before children whatever the order."""
    by_name = {b["name"]: b for b in skel["bones"]}
    done = {}

    def get(name, depth=0):
        if name in done:
            return done[name]
        if depth > len(by_name):
            raise ValueError(f"bone cycle at {name}")
        parent = by_name[name].get("parent", "")
        m = local_matrix(poses[name])
        if parent:
            m = mat_mul(get(parent, depth + 1), m)
        done[name] = m
        return m

    for b in skel["bones"]:
        get(b["name"])
    return done


def draw_list(skel, anim_name, t):
    """[(bone, sprite, world matrix, alpha)] in draw order (order, then file order)."""
    poses = pose(skel, anim_name, t)
    w = world(skel, poses)
    bones = sorted(enumerate(skel["bones"]), key=lambda ib: (ib[1].get("order", 0), ib[0]))
    out = []
    for _, b in bones:
        p = poses[b["name"]]
        if p["sprite"]:
            out.append((b["name"], p["sprite"], w[b["name"]], p["alpha"]))
    return out


def sprite_corners(m, size, pivot):
    """World corners (y up) of a sprite of size drawn with its pivot at the bone origin."""
    W, H = size
    px, py = pivot
    pts = []
    for u, v in ((0, 0), (W, 0), (W, H), (0, H)):
        x, y = u - px * W, v - py * H
        pts.append((m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]))
    return pts
