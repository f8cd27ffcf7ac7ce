#!/usr/bin/env python3
"""Checks the art in assets/ against what the game reads.

  python3 tools/art/check_assets.py [--assets DIR]

Prints one line per problem and exits 1 when there is any. Checked: atlas indexes and their SVGs
(the rasteriser's subset only, viewBox = size), the backgrounds, every name the game composes
(titles, house pieces and overlays, pools, outlines, splashes, the drawing game's pictures,
areas, pens and brush), the skeleton files (structure,
sprite references, the animation names the game plays, package and colour sprites set at t = 0,
and that every animation visibly moves), and the fill game's pictures against their stage data.
"""
import argparse
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import skelmath  # noqa: E402

PACKAGES = ["tuvak", "orvel", "quindo", "sabrel", "fennik"]
COLOURS = ["yellow", "red", "blue", "green", "white"]
from art_houses import OVERLAYS, size_class  # noqa: E402  one copy of the table and the size rule
from art_draw import PIC_W, PIC_H  # noqa: E402  the painter's canvas size
BACKGROUNDS = ["Copyright", "Intro", "MainLobby", "DrawBG"] + [p + "BG" for p in PACKAGES]
UI_SPRITES = ["back", "home", "start", "ok", "cancel", "popup_panel", "game_shape", "game_fill",
              "game_draw", "package_card", "camera", "white", "logo"]

ALLOWED_ELEMENTS = {"svg", "g", "path", "rect", "circle", "ellipse", "polygon", "polyline",
                    "line", "defs", "linearGradient", "stop"}
FORBIDDEN_ATTRS = {"style", "filter", "mask", "clip-path", "href", "class"}
MIN_MOVE_PX = 8.0


def _local(tag):
    return tag.split("}", 1)[-1]


def check_svg(text, size, where):
    """Problems of one SVG text that should be size (w, h) pixels."""
    out = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return [f"{where}: not valid XML ({e})"]
    if _local(root.tag) != "svg":
        return [f"{where}: root element is {_local(root.tag)}, not svg"]
    vb = (root.get("viewBox") or "").replace(",", " ").split()
    try:
        vbn = [float(v) for v in vb]
    except ValueError:
        vbn = []
    if len(vbn) != 4 or vbn[0] != 0 or vbn[1] != 0 or (vbn[2], vbn[3]) != tuple(map(float, size)):
        out.append(f"{where}: viewBox is '{root.get('viewBox')}', expected '0 0 {size[0]} "
                   f"{size[1]}'")
    for attr, v in (("width", size[0]), ("height", size[1])):
        got = root.get(attr)
        if got is not None and got.rstrip("px") != str(v):
            out.append(f"{where}: {attr}={got}, expected {v}")
    ids = {el.get("id"): _local(el.tag) for el in root.iter() if el.get("id")}
    for el in root.iter():
        tag = _local(el.tag)
        if tag not in ALLOWED_ELEMENTS:
            out.append(f"{where}: element <{tag}> is not drawn by the game's rasteriser")
        for k, v in el.attrib.items():
            name = _local(k)
            if name in FORBIDDEN_ATTRS:
                out.append(f"{where}: attribute {name} on <{tag}> is not allowed")
            if "data:" in v:
                out.append(f"{where}: embedded data in {name} on <{tag}>")
            for ref in re.findall(r"url\(#([^)]+)\)", v):
                if ids.get(ref) != "linearGradient":
                    out.append(f"{where}: {name} refers to #{ref}, which is not a linear "
                               f"gradient in the file")
    return out


def load_atlases(assets, problems):
    """{atlas: {sprite: entry}}; index and SVG problems are appended."""
    atlases = {}
    base = os.path.join(assets, "atlas")
    if not os.path.isdir(base):
        problems.append(f"{base}: no atlas folder")
        return atlases
    for name in sorted(os.listdir(base)):
        folder = os.path.join(base, name)
        idx = os.path.join(folder, "index.json")
        if not os.path.isdir(folder):
            continue
        if not os.path.isfile(idx):
            problems.append(f"atlas {name}: no index.json")
            continue
        try:
            with open(idx) as f:
                data = json.load(f)
            sprites = data["sprites"]
        except (ValueError, KeyError, TypeError) as e:
            problems.append(f"atlas {name}: index.json unreadable ({e})")
            continue
        atlases[name] = {}
        for s in sprites:
            where = f"atlas {name}"
            try:
                sname, fname = s["name"], s["file"]
                w, h = s["size"]
                px, py = s["pivot"]
            except (KeyError, TypeError, ValueError):
                problems.append(f"{where}: malformed entry {s}")
                continue
            where = f"{name}/{sname}"
            if sname in atlases[name]:
                problems.append(f"{where}: listed twice")
            if not (isinstance(w, int) and isinstance(h, int) and w > 0 and h > 0):
                problems.append(f"{where}: size {s['size']} is not two positive integers")
                continue
            if not (0 <= px <= 1 and 0 <= py <= 1):
                problems.append(f"{where}: pivot {s['pivot']} outside 0..1")
            path = os.path.join(folder, fname)
            if not os.path.isfile(path):
                problems.append(f"{where}: file {fname} missing")
                continue
            if fname.endswith(".svg"):
                with open(path) as f:
                    problems.extend(check_svg(f.read(), (w, h), where))
            atlases[name][sname] = s
    return atlases


def check_backgrounds(assets, problems):
    for name in BACKGROUNDS:
        path = os.path.join(assets, "BG", name + ".svg")
        if not os.path.isfile(path):
            problems.append(f"BG/{name}: missing")
            continue
        with open(path) as f:
            problems.extend(check_svg(f.read(), (1920, 1080), f"BG/{name}"))


def check_names(atlases, problems):
    """Every name the game composes must be found; house layouts must follow the overlay table."""
    def need(atlas, names):
        if atlas not in atlases:
            problems.append(f"atlas {atlas}: missing")
            return
        for n in names:
            if n not in atlases[atlas]:
                problems.append(f"{atlas}/{n}: missing")

    need("MainAtlas", [f"{p}_title" for p in PACKAGES])
    need("UI", UI_SPRITES)
    need("FX", [f"splash_{c}" for c in range(5)])
    need("Shape", [f"pool_{c}" for c in range(5)] + [f"outline_{c}" for c in range(5)] +
         ["shadow"])
    classes = set()
    for pkg in PACKAGES:
        if pkg not in atlases:
            problems.append(f"atlas {pkg}: missing")
            continue
        sprites = atlases[pkg]
        count = 0
        while f"{pkg}_house_{count}" in sprites:
            count += 1
        if not 3 <= count <= 5:
            problems.append(f"{pkg}: {count} house pieces, expected 3 to 5 numbered from 0")
        for n in range(count):
            w, h = sprites[f"{pkg}_house_{n}"]["size"]
            classes.add(size_class(w, h))
            has = f"{pkg}_house_{n}c" in sprites
            if OVERLAYS[pkg][n] and not has:
                problems.append(f"{pkg}/{pkg}_house_{n}c: missing (the overlay table marks "
                                f"piece {n})")
            if has and not OVERLAYS[pkg][n]:
                problems.append(f"{pkg}/{pkg}_house_{n}c: the game never shows it (piece {n} "
                                f"has no overlay)")
        for s in sprites:
            m = re.fullmatch(rf"{pkg}_house_(\d+)c?", s)
            if m and int(m.group(1)) >= count:
                problems.append(f"{pkg}/{s}: beyond the house's {count} pieces")
    for cls in ("large", "medium", "small"):
        if classes and cls not in classes:
            problems.append(f"houses: no {cls} piece in any house")


def check_draw(atlases, problems):
    """The drawing game: pens and brush; per package at least three pictures numbered from 0,
    each a line drawing with its picture area, both exactly the canvas size."""
    draw = atlases.get("Draw")
    if draw is None:
        problems.append("atlas Draw: missing")
    else:
        pens = [s for s in draw if s.startswith("pen_") and s != "pen_rainbow"]
        if "pen_rainbow" not in draw:
            problems.append("Draw/pen_rainbow: missing")
        if len(pens) < 6:
            problems.append(f"Draw: {len(pens)} colour pens, expected at least 6")
        if "brush" not in draw:
            problems.append("Draw/brush: missing")
        elif draw["brush"]["size"][0] < 4:
            problems.append("Draw/brush: narrower than 4 pixels (the stroke spacing is a quarter)")
    for pkg in PACKAGES:
        atlas = f"Draw_{pkg}"
        sprites = atlases.get(atlas)
        if sprites is None:
            problems.append(f"atlas {atlas}: missing")
            continue
        count = 0
        while f"{pkg}_draw_{count}" in sprites:
            count += 1
        if count < 3:
            problems.append(f"{atlas}: {count} pictures, expected at least 3 numbered from 0")
        for i in range(count):
            for name in (f"{pkg}_draw_{i}", f"{pkg}_draw_{i}_area"):
                if name not in sprites:
                    problems.append(f"{atlas}/{name}: missing")
                elif sprites[name]["size"] != [PIC_W, PIC_H]:
                    problems.append(f"{atlas}/{name}: size {sprites[name]['size']}, the canvas "
                                    f"is {PIC_W}x{PIC_H}")
        for s in sprites:
            m = re.fullmatch(rf"{pkg}_draw_(\d+)(_area)?", s)
            if m and int(m.group(1)) >= count:
                problems.append(f"{atlas}/{s}: beyond the {count} pictures")


# ---- skeletons ----------------------------------------------------------------------------

def required_animations():
    req = {}
    for p in PACKAGES:
        req[f"Package_{p}"] = ["standing", "select"]
        req[f"Waiting_{p}"] = ["start", "standing", "standing_to_clear", "clear"]
    req["GameSelect"] = [f"{p}_{a}" for p in PACKAGES for a in ("start", "standing")]
    req["Popup"] = [f"{p}_standing" for p in PACKAGES]
    req["Car"] = [f"{p}_{a}" for p in PACKAGES for a in ("standing", "down")]
    req["CarUp"] = [f"{p}_up" for p in PACKAGES]
    req["Caption"] = [f"{c}_{a}" for c in COLOURS for a in ("s", "n")]
    req["Tutorial"] = [f"{c}_tutorial" for c in COLOURS]
    req["ResultAni"] = ["animation"]
    req["Opening"] = ["animation"]
    req["Demo"] = ["wave"]
    req["Egg"] = [f"{p}_{a}" for p in PACKAGES for a in ("start", "shake")]
    return req


DURATION_RANGE = {"ResultAni": (3.0, 4.0), "Opening": (2.5, 3.5)}


def owner_of(anim, file):
    """(package, colour number) an animation belongs to, or (None, None)."""
    for i, p in enumerate(PACKAGES):
        if anim.startswith(p + "_") or file.endswith("_" + p):
            return p, i
    for i, c in enumerate(COLOURS):
        if anim.startswith(c + "_"):
            return None, i
    return None, None


def sprite_owner(ref):
    """(package, colour number) a sprite reference is made for, or (None, None)."""
    name = ref.split("/", 1)[-1]
    for p in PACKAGES:
        if name.startswith(p + "_"):
            return p, None
    m = re.search(r"_(\d)$", name)  # pool_2, dot_2, splash_2 ...: made for colour 2
    if m:
        return None, int(m.group(1))
    m = re.search(r"_([a-z]+)$", name)  # caption_word_blue: made for colour 2
    if m and m.group(1) in COLOURS:
        return None, COLOURS.index(m.group(1))
    return None, None


def check_skeleton(name, skel, atlases):
    out = []
    where = f"skeletons/{name}"
    try:
        bones = skel["bones"]
        anims = skel["animations"]
    except (KeyError, TypeError):
        return [f"{where}: needs 'bones' and 'animations'"]
    names = [b.get("name") for b in bones]
    if len(set(names)) != len(names):
        out.append(f"{where}: bone names repeat")
    by = {b.get("name"): b for b in bones}

    def sprite_ok(ref, ctx):
        if ref == "":
            return
        atlas, _, sname = ref.partition("/")
        if atlas not in atlases or sname not in atlases[atlas]:
            out.append(f"{where}: {ctx}: sprite {ref} does not exist")

    for b in bones:
        p = b.get("parent", "")
        if p and p not in by:
            out.append(f"{where}: bone {b.get('name')}: parent {p} does not exist")
        sprite_ok(b.get("sprite", ""), f"bone {b.get('name')}")
    # cycles
    for b in bones:
        seen, cur = set(), b.get("name")
        while cur:
            if cur in seen:
                out.append(f"{where}: bone {b.get('name')}: parent chain loops")
                break
            seen.add(cur)
            cur = by.get(cur, {}).get("parent", "")
    if out:
        return out
    for aname, a in anims.items():
        ctx = f"{where}: {aname}"
        d = a.get("duration")
        if not isinstance(d, (int, float)) or d <= 0:
            out.append(f"{ctx}: duration {d} is not positive")
            continue
        for bone, keys in a.get("bones", {}).items():
            if bone not in by:
                out.append(f"{ctx}: keys unknown bone {bone}")
                continue
            ts = [k.get("t") for k in keys]
            if any(not isinstance(t, (int, float)) or t < 0 or t > d + 1e-6 for t in ts):
                out.append(f"{ctx}: {bone}: key time outside 0..{d}")
            if ts != sorted(ts):
                out.append(f"{ctx}: {bone}: keys out of time order")
            for k in keys:
                for m, v in k.items():
                    if m in ("t", "sprite"):
                        continue
                    if m not in skelmath.NUMBERS:
                        out.append(f"{ctx}: {bone}: unknown member {m}")
                    elif not isinstance(v, (int, float)) or not math.isfinite(v):
                        out.append(f"{ctx}: {bone}: {m} = {v} is not a number")
                    elif m == "alpha" and not 0 <= v <= 1:
                        out.append(f"{ctx}: {bone}: alpha {v} outside 0..1")
                if "sprite" in k:
                    sprite_ok(k["sprite"], f"{aname} {bone}")
        out.extend(_check_package_sprites(name, aname, a, bones))
        if not _moves(skel, aname, d, atlases):
            out.append(f"{ctx}: nothing visibly moves")
    return out


def _check_package_sprites(file, aname, a, bones):
    """Bones whose look depends on the package (or colour) get their sprite at t = 0, and it is
    the animation's own package's (or colour's)."""
    out = []
    pkg, col = owner_of(aname, file)
    if pkg is None and col is None:
        return out  # one look for everyone: the setup sprites stand
    keyed = a.get("bones", {})
    for b in bones:
        refs = [b.get("sprite", "")] + [k["sprite"] for k in keyed.get(b["name"], [])
                                         if "sprite" in k]
        dependent = any(sprite_owner(r) != (None, None) for r in refs if r)
        if not dependent:
            continue
        first = [k for k in keyed.get(b["name"], []) if k.get("t") == 0 and "sprite" in k]
        if not first:
            out.append(f"skeletons/{file}: {aname}: bone {b['name']} shows a package or colour "
                       f"sprite but sets none at t = 0")
            continue
        for r in refs[1:]:
            if not r:
                continue
            sp, sc = sprite_owner(r)
            if pkg is not None and sp is not None and sp != pkg:
                out.append(f"skeletons/{file}: {aname}: bone {b['name']} shows {r}, not a "
                           f"{pkg} sprite")
            if col is not None and sc is not None and sc != col:
                out.append(f"skeletons/{file}: {aname}: bone {b['name']} shows {r}, not colour "
                           f"{col}")
            if pkg is None and col is not None and sp is not None and sp != PACKAGES[col]:
                out.append(f"skeletons/{file}: {aname}: bone {b['name']} shows {r}, not the "
                           f"{COLOURS[col]} bus")
    return out


def _moves(skel, aname, d, atlases, steps=24):
    """True when some drawn sprite moves by MIN_MOVE_PX, changes alpha by 0.3 or switches."""
    def frame(t):
        out = {}
        for bone, ref, m, alpha in skelmath.draw_list(skel, aname, t):
            atlas, _, sname = ref.partition("/")
            meta = atlases.get(atlas, {}).get(sname)
            if meta is None:
                continue
            out[bone] = (ref, skelmath.sprite_corners(m, meta["size"], meta["pivot"]), alpha)
        return out
    base = frame(0.0)
    for i in range(1, steps + 1):
        cur = frame(d * i / steps)
        for bone in set(base) | set(cur):
            a, b = base.get(bone), cur.get(bone)
            if a is None or b is None:
                return True
            if a[0] != b[0] or abs(a[2] - b[2]) >= 0.3:
                return True
            if max(math.hypot(p[0] - q[0], p[1] - q[1]) for p, q in zip(a[1], b[1])) >= \
                    MIN_MOVE_PX:
                return True
    return False


def check_skeletons(assets, atlases, problems):
    base = os.path.join(assets, "skeletons")
    req = required_animations()
    found = {}
    if os.path.isdir(base):
        for f in sorted(os.listdir(base)):
            if f.endswith(".json"):
                try:
                    with open(os.path.join(base, f)) as fh:
                        found[f[:-5]] = json.load(fh)
                except ValueError as e:
                    problems.append(f"skeletons/{f}: unreadable ({e})")
    for name, anims in req.items():
        if name not in found:
            problems.append(f"skeletons/{name}.json: missing")
            continue
        for a in anims:
            if a not in found[name].get("animations", {}):
                problems.append(f"skeletons/{name}: animation {a} missing")
        if name in DURATION_RANGE and "animation" in found[name].get("animations", {}):
            lo, hi = DURATION_RANGE[name]
            d = found[name]["animations"]["animation"].get("duration", 0)
            if not lo <= d <= hi:
                problems.append(f"skeletons/{name}: animation lasts {d} s, expected {lo} to "
                                f"{hi}")
    for name, skel in found.items():
        problems.extend(check_skeleton(name, skel, atlases))


def check_manifest(assets, atlases, problems):
    path = os.path.join(assets, "ART.md")
    if not os.path.isfile(path):
        problems.append("ART.md: missing")
        return
    with open(path) as f:
        text = f.read()
    for atlas, sprites in atlases.items():
        if f"### `{atlas}`" not in text:
            continue  # an atlas that is not part of the game's art (e.g. the engine's demo)
        for s in sprites:
            if f"`{s}`" not in text:
                problems.append(f"ART.md: sprite {atlas}/{s} is not listed")


FILL_SPRITES = ["pen", "hint", "wrong", "thumb_frame", "egg_shadow"] + \
    [f"egg_{part}_{p}" for p in PACKAGES for part in ("bottom", "top")]
FILL_LISTS = {p: f"{p[0].upper()}{p[1:]}list" for p in PACKAGES}


def check_fill(data, atlases, problems):
    """The fill pictures named by the stage data (the FillData object of the scene): three or
    more per package, four to eight parts each, every part the size and pivot of its finished
    picture, and no picture sprite that no stage uses."""
    if "Fill" not in atlases:
        problems.append("atlas Fill: missing")
    else:
        problems.extend(f"Fill/{s}: missing" for s in FILL_SPRITES if s not in atlases["Fill"])
    comp = (data.get("components") or [{}])[0]
    for pkg, field in FILL_LISTS.items():
        stages = comp.get(field, [])
        if len(stages) < 3:
            problems.append(f"fill data {field}: {len(stages)} pictures, expected at least 3")
        sprites = atlases.get(pkg, {})
        used = set()
        for num, stage in enumerate(stages):
            count = stage.get("AllCount", 0)
            base = f"{pkg}_fill_{num}"
            if not 4 <= count <= 8:
                problems.append(f"fill data {field}[{num}]: {count} parts, expected 4 to 8")
            whole = sprites.get(base + "_color")
            if whole is None:
                problems.append(f"{pkg}/{base}_color: missing")
            used.add(base + "_color")
            for k in range(count):
                name = f"{base}_{k}"
                used.add(name)
                part = sprites.get(name)
                if part is None:
                    problems.append(f"{pkg}/{name}: missing")
                elif whole is not None and (part["size"] != whole["size"] or
                                            part["pivot"] != whole["pivot"]):
                    problems.append(f"{pkg}/{name}: size or pivot differs from {base}_color, so "
                                    f"the parts would not lie on the picture")
        for s in sprites:
            if "_fill_" in s and s not in used:
                problems.append(f"{pkg}/{s}: no stage uses it")


def check_fill_data(assets, atlases, problems):
    path = os.path.join(assets, "scene", "fill_data.json")
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        problems.append(f"scene/fill_data.json: unreadable ({e})")
        return
    check_fill(data, atlases, problems)


def check(assets):
    problems = []
    atlases = load_atlases(assets, problems)
    check_backgrounds(assets, problems)
    check_names(atlases, problems)
    check_draw(atlases, problems)
    check_fill_data(assets, atlases, problems)
    check_skeletons(assets, atlases, problems)
    check_manifest(assets, atlases, problems)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(HERE, "..", "..", "assets"))
    args = ap.parse_args()
    problems = check(os.path.abspath(args.assets))
    for p in problems:
        print(p)
    print(f"{len(problems)} problems" if problems else "art ok")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
