"""Tests of the art checks and the pose maths, and of the shipped art itself.

  python3 -m unittest discover -s tools/art -p 'test_*.py'
"""
import filecmp
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_assets  # noqa: E402
import skelmath  # noqa: E402

ASSETS = os.path.abspath(os.path.join(HERE, "..", "..", "assets"))


def svg(body, vb="0 0 40 20", extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="{vb}"'
            f'{extra}>{body}</svg>')


class SvgRules(unittest.TestCase):
    CASES = [
        ("plain shapes pass", svg('<rect x="0" y="0" width="4" height="4" fill="#fff"/>'
                                  '<g transform="rotate(5)"><circle cx="1" cy="1" r="1"/></g>'),
         None),
        ("linear gradient reference passes",
         svg('<defs><linearGradient id="a"><stop offset="0" stop-color="#fff"/>'
             '</linearGradient></defs><rect width="4" height="4" fill="url(#a)"/>'), None),
        ("text element", svg('<text x="1" y="1">Hi</text>'), "<text>"),
        ("filter element", svg('<filter id="f"/><rect width="1" height="1"/>'), "<filter>"),
        ("clip path element", svg('<clipPath id="c"/>'), "<clipPath>"),
        ("style element", svg('<style>rect{fill:red}</style>'), "<style>"),
        ("radial gradient", svg('<defs><radialGradient id="r"/></defs>'
                                '<rect width="1" height="1" fill="url(#r)"/>'), "not a linear"),
        ("reference to nothing", svg('<rect width="1" height="1" fill="url(#nope)"/>'),
         "not a linear"),
        ("external image", svg('<image href="x.png"/>'), "<image>"),
        ("embedded bitmap", svg('<path d="M0,0" fill="data:image/png;base64,AAAA"/>'),
         "embedded"),
        ("style attribute", svg('<rect width="1" height="1" style="fill:red"/>'), "style"),
        ("clip-path attribute", svg('<rect width="1" height="1" clip-path="url(#c)"/>'),
         "clip-path"),
        ("viewBox of another size", svg("", vb="0 0 80 40"), "viewBox"),
        ("viewBox with an origin", svg("", vb="1 0 40 20"), "viewBox"),
        ("no viewBox", '<svg xmlns="http://www.w3.org/2000/svg"/>', "viewBox"),
        ("width attribute disagrees", svg("").replace('width="40"', 'width="41"'), "width"),
        ("broken XML", "<svg><rect></svg>", "XML"),
    ]

    def test_cases(self):
        for what, text, expect in self.CASES:
            with self.subTest(what):
                problems = check_assets.check_svg(text, (40, 20), "t")
                if expect is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expect in p for p in problems), problems)


def fixture_atlases():
    meta = {"size": [20, 20], "pivot": [0.5, 0.5]}
    return {"A": {n: dict(meta) for n in ("s", "tuvak_body", "orvel_body", "dot_0", "dot_1",
                                          "caption_word_yellow", "caption_word_red")}}


def fixture_skeleton():
    return {
        "bones": [
            {"name": "root", "parent": "", "sprite": ""},
            {"name": "body", "parent": "root", "sprite": "A/tuvak_body", "x": 0, "y": 0},
            {"name": "wheel", "parent": "body", "sprite": "A/s", "x": 10, "y": 0},
        ],
        "animations": {
            "tuvak_standing": {"duration": 1.0, "bones": {
                "body": [{"t": 0, "y": 0, "sprite": "A/tuvak_body"}, {"t": 0.5, "y": 20},
                         {"t": 1.0, "y": 0}]}},
            "orvel_standing": {"duration": 1.0, "bones": {
                "body": [{"t": 0, "y": 0, "sprite": "A/orvel_body"}, {"t": 0.5, "y": 20},
                         {"t": 1.0, "y": 0}]}},
        },
    }


class SkeletonChecks(unittest.TestCase):
    def mutated(self, change):
        sk = fixture_skeleton()
        change(sk)
        return check_assets.check_skeleton("Fixture", sk, fixture_atlases())

    def test_fixture_is_clean(self):
        self.assertEqual(self.mutated(lambda sk: None), [])

    def test_faults_are_reported(self):
        def bones(sk):
            return {b["name"]: b for b in sk["bones"]}

        def anim(sk, name="tuvak_standing"):
            return sk["animations"][name]["bones"]

        cases = [
            ("unknown parent", lambda sk: bones(sk)["wheel"].update(parent="axle"),
             "parent axle does not exist"),
            ("parent loop", lambda sk: bones(sk)["root"].update(parent="wheel"), "loops"),
            ("missing sprite on a bone", lambda sk: bones(sk)["wheel"].update(sprite="A/gone"),
             "A/gone does not exist"),
            ("missing atlas in a key",
             lambda sk: anim(sk)["body"].append({"t": 1.0, "sprite": "B/s"}), "B/s"),
            ("key after the end", lambda sk: anim(sk)["body"].append({"t": 1.5, "y": 0}),
             "outside"),
            ("keys out of order", lambda sk: anim(sk)["body"].reverse(), "order"),
            ("alpha above one", lambda sk: anim(sk)["body"][1].update(alpha=2), "alpha"),
            ("unknown member", lambda sk: anim(sk)["body"][1].update(scale=2), "member"),
            ("key on an unknown bone", lambda sk: anim(sk).update(ghost=[{"t": 0, "y": 1}]),
             "unknown bone"),
            ("nothing moves", lambda sk: anim(sk)["body"][1].update(y=3), "visibly moves"),
            ("zero duration",
             lambda sk: sk["animations"]["tuvak_standing"].update(duration=0), "duration"),
            ("package sprite not set at t = 0",
             lambda sk: anim(sk, "orvel_standing")["body"][0].pop("sprite"), "t = 0"),
            ("another package's sprite",
             lambda sk: anim(sk, "orvel_standing")["body"][0].update(sprite="A/tuvak_body"),
             "not a orvel sprite"),
        ]
        for what, change, expect in cases:
            with self.subTest(what):
                problems = self.mutated(change)
                self.assertTrue(any(expect in p for p in problems), problems)

    def test_colour_animations_use_their_colour(self):
        # colour sprites are numbered (dot_0) or named (caption_word_yellow)
        for wrong, right in [("A/dot_0", "A/dot_1"),
                             ("A/caption_word_yellow", "A/caption_word_red")]:
            with self.subTest(wrong):
                sk = {"bones": [{"name": "dot", "parent": "", "sprite": wrong}],
                      "animations": {"red_tutorial": {"duration": 1, "bones": {"dot": [
                          {"t": 0, "sprite": wrong, "x": 0}, {"t": 1, "x": 50}]}}}}
                problems = check_assets.check_skeleton("Fixture", sk, fixture_atlases())
                self.assertTrue(any("not colour 1" in p for p in problems), problems)
                sk["animations"]["red_tutorial"]["bones"]["dot"][0]["sprite"] = right
                self.assertEqual(check_assets.check_skeleton("Fixture", sk, fixture_atlases()),
                                 [])

    def test_a_fade_or_a_switch_counts_as_movement(self):
        for what, keys in [
            ("fade", [{"t": 0, "alpha": 1}, {"t": 1, "alpha": 0}]),
            ("sprite switch", [{"t": 0, "sprite": "A/s"}, {"t": 0.5, "sprite": "A/dot_0"}]),
            ("turn of a child far from its parent", [{"t": 0, "rot": 0}, {"t": 1, "rot": 30}]),
        ]:
            with self.subTest(what):
                sk = {"bones": [{"name": "r", "parent": "", "sprite": ""},
                                {"name": "b", "parent": "r", "sprite": "A/s", "x": 100}],
                      "animations": {"go": {"duration": 1, "bones": {
                          ("r" if what.startswith("turn") else "b"): keys}}}}
                self.assertEqual(check_assets.check_skeleton("F", sk, fixture_atlases()), [])


def atlas_with_house(pkg, pieces, overlays, sizes=None):
    sizes = sizes or [[300, 200], [120, 120], [80, 80]] + [[80, 80]] * 2
    a = {}
    for n in range(pieces):
        a[f"{pkg}_house_{n}"] = {"size": sizes[n], "pivot": [0.5, 0.5]}
    for n in overlays:
        a[f"{pkg}_house_{n}c"] = {"size": sizes[n], "pivot": [0.5, 0.5]}
    return a


class HouseNames(unittest.TestCase):
    def problems(self, **houses):
        atl = {p: atlas_with_house(p, 5, [n for n in range(5) if check_assets.OVERLAYS[p][n]])
               for p in check_assets.PACKAGES}
        atl.update(houses)
        problems = []
        check_assets.check_names(atl, problems)
        return [p for p in problems if "missing" not in p or "_house_" in p]

    def test_complete_houses_pass(self):
        self.assertEqual(self.problems(), [])

    def test_house_faults(self):
        cases = [
            ("marked overlay missing", dict(fennik=atlas_with_house("fennik", 5, [])),
             "fennik_house_4c: missing"),
            ("overlay on an unmarked piece",
             dict(sabrel=atlas_with_house("sabrel", 5, [2, 3, 4])), "sabrel_house_2c"),
            ("too few pieces", dict(orvel=atlas_with_house("orvel", 2, [0, 1])), "2 house pieces"),
            ("overlay beyond the last piece",
             dict(orvel=atlas_with_house("orvel", 3, [0, 1, 4])), "orvel_house_4c: beyond"),
        ]
        for what, houses, expect in cases:
            with self.subTest(what):
                problems = self.problems(**houses)
                self.assertTrue(any(expect in p for p in problems), problems)

    def test_fill_pictures(self):
        def run(parts=4, stages=3, all_count=4, size=(800, 640), extra=None):
            atl = {"Fill": {s: {} for s in check_assets.FILL_SPRITES}}
            lists = {}
            for pkg, field in check_assets.FILL_LISTS.items():
                atl[pkg] = {}
                for num in range(stages):
                    for k in range(parts):
                        atl[pkg][f"{pkg}_fill_{num}_{k}"] = {"size": list(size),
                                                             "pivot": [0.5, 0.5]}
                    atl[pkg][f"{pkg}_fill_{num}_color"] = {"size": [800, 640], "pivot": [0.5, 0.5]}
                lists[field] = [{"AllCount": all_count, "ChangeCount": 1}] * stages
            if extra:
                atl["orvel"][extra] = {"size": [800, 640], "pivot": [0.5, 0.5]}
            problems = []
            check_assets.check_fill({"components": [lists]}, atl, problems)
            return problems

        self.assertEqual(run(), [])
        cases = [
            ("a part sprite missing", dict(parts=3), "orvel/orvel_fill_0_3: missing"),
            ("a part of another size", dict(size=(700, 640)), "size or pivot differs"),
            ("too few pictures", dict(stages=2), "2 pictures, expected at least 3"),
            ("too many parts", dict(parts=9, all_count=9), "9 parts, expected 4 to 8"),
            ("a sprite no stage uses", dict(extra="orvel_fill_5_color"), "no stage uses it"),
        ]
        for what, kw, expect in cases:
            with self.subTest(what):
                problems = run(**kw)
                self.assertTrue(any(expect in p for p in problems), problems)

    def test_every_size_class_must_occur(self):
        big = [[300, 300]] * 5
        atl = {p: atlas_with_house(p, 5, [n for n in range(5) if check_assets.OVERLAYS[p][n]],
                                   big) for p in check_assets.PACKAGES}
        problems = []
        check_assets.check_names(atl, problems)
        self.assertTrue(any("no medium piece" in p for p in problems))
        self.assertTrue(any("no small piece" in p for p in problems))

    def test_size_class_boundaries(self):
        for size, cls in [((250, 80), "large"), ((100, 300), "large"), ((100, 200), "small"),
                          ((101, 249), "medium"), ((249, 101), "medium"), ((249, 100), "small")]:
            with self.subTest(size=size):
                self.assertEqual(check_assets.size_class(*size), cls)


class DrawNames(unittest.TestCase):
    def test_drawing_game_faults(self):
        def entry(w=1280, h=880):
            return {"size": [w, h]}
        def pictures(pkg, count, skip=()):
            out = {}
            for i in range(count):
                for name in (f"{pkg}_draw_{i}", f"{pkg}_draw_{i}_area"):
                    if name not in skip:
                        out[name] = entry()
            return out
        pens = {f"pen_{i}": entry(260, 96) for i in range(6)}
        good = {"Draw": dict(pens, pen_rainbow=entry(), brush=entry(48, 48))}
        good.update({f"Draw_{p}": pictures(p, 3) for p in check_assets.PACKAGES})
        problems = []
        check_assets.check_draw(good, problems)
        self.assertEqual(problems, [])
        cases = [
            ("too few pictures", {"Draw_orvel": pictures("orvel", 2)}, "2 pictures"),
            ("area missing", {"Draw_tuvak": pictures("tuvak", 3, {"tuvak_draw_1_area"})},
             "tuvak_draw_1_area: missing"),
            ("area of another size",
             {"Draw_quindo": dict(pictures("quindo", 3), quindo_draw_2_area=entry(1280, 800))},
             "quindo_draw_2_area: size"),
            ("area beyond the pictures",
             {"Draw_sabrel": dict(pictures("sabrel", 3), sabrel_draw_5_area=entry())}, "beyond"),
            ("five colour pens", {"Draw": dict(good["Draw"], pen_5=None)}, "5 colour pens"),
            ("brush too narrow", {"Draw": dict(good["Draw"], brush=entry(3, 3))}, "narrower"),
        ]
        for what, change, expect in cases:
            with self.subTest(what):
                atl = dict(good, **change)
                atl["Draw"] = {k: v for k, v in atl["Draw"].items() if v is not None}
                problems = []
                check_assets.check_draw(atl, problems)
                self.assertTrue(any(expect in p for p in problems), problems)


class Pose(unittest.TestCase):
    SK = {
        "bones": [
            {"name": "arm", "parent": "", "sprite": "A/s", "x": 100, "y": 0, "rot": 90},
            {"name": "hand", "parent": "arm", "sprite": "A/s", "x": 50, "y": 0, "order": -1},
            {"name": "tip", "parent": "hand", "sprite": "", "x": 0, "y": 10, "sx": 2},
        ],
        "animations": {"a": {"duration": 2, "bones": {
            "arm": [{"t": 0.5, "x": 0}, {"t": 1.5, "x": 100}],
            "hand": [{"t": 1, "sprite": "A/dot_0"}],
        }}},
    }

    def test_numbers_interpolate_and_hold(self):
        for t, x in [(0, 0), (0.5, 0), (1.0, 50), (1.5, 100), (2, 100)]:
            with self.subTest(t=t):
                self.assertAlmostEqual(skelmath.pose(self.SK, "a", t)["arm"]["x"], x)

    def test_sprite_shows_setup_until_its_key(self):
        self.assertEqual(skelmath.pose(self.SK, "a", 0.99)["hand"]["sprite"], "A/s")
        self.assertEqual(skelmath.pose(self.SK, "a", 1.0)["hand"]["sprite"], "A/dot_0")

    def test_children_follow_parent_rotation(self):
        w = skelmath.world(self.SK, skelmath.pose(self.SK, None, 0))
        # the arm at (100, 0) turned 90 degrees counter-clockwise: the hand is above it
        self.assertAlmostEqual(w["hand"][4], 100)
        self.assertAlmostEqual(w["hand"][5], 50)
        # the tip sits 10 up in the hand's frame, which points left in the world
        self.assertAlmostEqual(w["tip"][4], 90)
        self.assertAlmostEqual(w["tip"][5], 50)

    def test_draw_order_is_order_then_file_order(self):
        names = [d[0] for d in skelmath.draw_list(self.SK, None, 0)]
        self.assertEqual(names, ["hand", "arm"])  # tip draws nothing

    def test_pivot_from_the_bottom(self):
        corners = skelmath.sprite_corners((1, 0, 0, 1, 0, 0), (100, 40), (0.5, 0.0))
        self.assertEqual(min(y for _, y in corners), 0)
        self.assertEqual(max(y for _, y in corners), 40)
        self.assertEqual(min(x for x, _ in corners), -50)


def load_json(*parts):
    with open(os.path.join(ASSETS, *parts)) as f:
        return json.load(f)


def scene_frames(node, parent=(1, 0, 0, 1, 0, 0), path=""):
    """{path: matrix (y up)} of every node of a scene file, in the frame of its root's parent."""
    x, y = node.get("position", [0, 0, 0])[:2]
    r = node.get("rotation", 0)
    rot = r if isinstance(r, (int, float)) else r[2]
    sc = node.get("scale", 1)
    sx, sy = (sc, sc) if isinstance(sc, (int, float)) else sc[:2]
    m = skelmath.mat_mul(parent, skelmath.local_matrix(dict(x=x, y=y, rot=rot, sx=sx, sy=sy)))
    path = f"{path}/{node['name']}" if path else node["name"]
    out = {path: m}
    for child in node.get("children", []):
        out.update(scene_frames(child, m, path))
    return out


def apply(m, x=0.0, y=0.0):
    return m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]


class ShapeSceneFit(unittest.TestCase):
    """The caption and the hint, drawn where the shape scene puts them."""

    COLOURS = check_assets.COLOURS

    @classmethod
    def setUpClass(cls):
        cls.frames = scene_frames(load_json("scene", "shape.json"))
        cls.tutorial = load_json("skeletons", "Tutorial.json")
        cls.caption = load_json("skeletons", "Caption.json")
        cls.shape = {s["name"]: s for s in load_json("atlas", "Shape", "index.json")["sprites"]}

    def on_screen(self, skel, anim, t, bone, object_path):
        m = skelmath.world(skel, skelmath.pose(skel, anim, t))[bone]
        return apply(skelmath.mat_mul(self.frames[object_path], m))

    def test_each_hint_drags_from_the_car_onto_its_own_pool(self):
        car = apply(self.frames["ChangeManager/Car"])
        pools = [apply(self.frames[f"ChangeManager/BGStrip/Garden/Pool_{c}"]) for c in range(5)]
        obj = "ChangeManager/Tutorial"
        for c, cname in enumerate(self.COLOURS):
            with self.subTest(cname):
                anim = f"{cname}_tutorial"
                d = self.tutorial["animations"][anim]["duration"]
                target = self.on_screen(self.tutorial, anim, 0, "target", obj)
                self.assertLess(math.dist(target, pools[c]), 5, "dot not on the pool")
                hand = [self.on_screen(self.tutorial, anim, d * i / 400, "hand", obj)
                        for i in range(401)]
                pressed = hand[[i for i in range(401) if d * i / 400 <= 0.5][-1]]
                self.assertLess(math.dist(pressed, car), 5, "the press is not on the car")
                self.assertLess(min(math.dist(h, pools[c]) for h in hand), 5,
                                "the hand never reaches the pool")
                # the trail lies on the way there, in order
                ux, uy = pools[c][0] - car[0], pools[c][1] - car[1]
                along = []
                for k in range(trail_count(self.tutorial)):
                    p = self.on_screen(self.tutorial, anim, 0, f"trail_{k}", obj)
                    vx, vy = p[0] - car[0], p[1] - car[1]
                    self.assertLess(abs(vx * uy - vy * ux) / math.hypot(ux, uy), 5)
                    along.append((vx * ux + vy * uy) / (ux * ux + uy * uy))
                self.assertEqual(along, sorted(along))
                self.assertTrue(0 < along[0] and along[-1] < 1, along)

    def test_caption_shows_its_word_inside_the_white_panel(self):
        import art_shape
        cx, cy = art_shape.lifted(art_shape.CAPTION_TEXT)
        tw, th = art_shape.CAPTION_TEXT_SIZE
        word = next(b for b in self.caption["bones"] if b["name"] == "word")
        for c, cname in enumerate(self.COLOURS):
            for anim in (f"{cname}_s", f"{cname}_n"):
                with self.subTest(anim):
                    d = self.caption["animations"][anim]["duration"]
                    ts = [d * i / 24 for i in range(25)] if anim.endswith("_n") else [d]
                    for t in ts:
                        dl = skelmath.draw_list(self.caption, anim, t)
                        names = [e[0] for e in dl]
                        self.assertLess(names.index("caption"), names.index("word"))
                        _, ref, m, alpha = dl[names.index("word")]
                        self.assertEqual(ref, f"Shape/caption_word_{cname}")
                        self.assertEqual(alpha, 1)
                        # in the blob's own frame: on the panel, no bigger than it
                        blob = dl[names.index("caption")][2]
                        inv = invert(blob)
                        meta = self.shape[ref.split("/")[1]]
                        pts = [apply(inv, *p) for p in
                               skelmath.sprite_corners(m, meta["size"], meta["pivot"])]
                        mid = (sum(p[0] for p in pts) / 4, sum(p[1] for p in pts) / 4)
                        self.assertLess(math.dist(mid, (cx, cy)), 2)
                        self.assertLessEqual(max(p[0] for p in pts) - min(p[0] for p in pts),
                                             tw)
                        self.assertLessEqual(max(p[1] for p in pts) - min(p[1] for p in pts),
                                             th)
        self.assertEqual(word["parent"], "caption")

    def test_caption_start_ends_where_the_loop_begins(self):
        for cname in self.COLOURS:
            with self.subTest(cname):
                s = f"{cname}_s"
                end = skelmath.pose(self.caption, s, self.caption["animations"][s]["duration"])
                loop = skelmath.pose(self.caption, f"{cname}_n", 0)
                for bone, p in end.items():
                    for member in skelmath.NUMBERS:
                        self.assertAlmostEqual(p[member], loop[bone][member], places=3,
                                               msg=f"{bone}.{member}")
                    self.assertEqual(p["sprite"], loop[bone]["sprite"], bone)


def trail_count(skel):
    return sum(1 for b in skel["bones"] if b["name"].startswith("trail_"))


def invert(m):
    a, b, c, d, e, f = m
    det = a * d - b * c
    return (d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det)


class ShippedArt(unittest.TestCase):
    def test_assets_pass_every_check(self):
        self.assertEqual(check_assets.check(ASSETS), [])

    def test_committed_files_match_the_generator(self):
        import build
        with tempfile.TemporaryDirectory() as tmp, redirect_stdout(io.StringIO()):
            written = build.build(tmp)
            stale = [p for p in written
                     if not os.path.isfile(os.path.join(ASSETS, p))
                     or not filecmp.cmp(os.path.join(tmp, p), os.path.join(ASSETS, p),
                                        shallow=False)]
        self.assertEqual(stale, [], "re-run tools/art/build.py")

    def test_game_rasteriser_draws_every_file(self):
        """SDL2_image (nanosvg) must read every sprite and background and draw something."""
        if not shutil.which("cc") or subprocess.run(["pkg-config", "--exists", "SDL2_image"]
                                                    ).returncode != 0:
            self.skipTest("needs a C compiler and libsdl2-image-dev")
        # clear on purpose: a touch area, and the places where the game writes the colour words
        transparent = {os.path.join(ASSETS, "atlas", "Shape", name + ".svg")
                       for name in ["hit_area"] + [f"caption_word_{c}" for c in check_assets.COLOURS]}
        jobs = []
        with tempfile.TemporaryDirectory() as tmp:
            exe = os.path.join(tmp, "sdl_render")
            flags = subprocess.run(["pkg-config", "--cflags", "--libs", "SDL2_image"],
                                   capture_output=True, text=True, check=True).stdout.split()
            subprocess.run(["cc", os.path.join(HERE, "sdl_render.c"), "-o", exe, *flags],
                           check=True)
            png = os.path.join(tmp, "out.png")
            for atlas in sorted(os.listdir(os.path.join(ASSETS, "atlas"))):
                with open(os.path.join(ASSETS, "atlas", atlas, "index.json")) as f:
                    for sp in json.load(f)["sprites"]:
                        jobs += [os.path.join(ASSETS, "atlas", atlas, sp["file"]), png,
                                 str(sp["size"][0]), str(sp["size"][1])]
            for bg in check_assets.BACKGROUNDS:
                jobs += [os.path.join(ASSETS, "BG", bg + ".svg"), png, "960", "540"]
            run = subprocess.run([exe, *jobs], capture_output=True, text=True)
        failed = [line for line in run.stderr.splitlines()
                  if line.rsplit(":", 1)[0] not in transparent]
        self.assertEqual(failed, [])


if __name__ == "__main__":
    unittest.main()
