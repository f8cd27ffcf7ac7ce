"""The browser's cut of the label font draws every character the game can show exactly as the whole
font does: same outlines, hinting programs, advances, kerning and line metrics.

  /usr/bin/python3 -m unittest discover -s tools/web -p 'test_*.py'
"""
import json
import subprocess
import tempfile
import unittest
from pathlib import Path

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
TOOL = HERE / "subset-font"
FONT = Path("/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf")

# KS X 1001 spans 가 (0xB0A1) to 힝 (0xC8FE); 똠 and 햏 are modern syllables it lacks.
FIRST_KS, LAST_KS = "\uac00", "\ud79d"
NOT_IN_KS = ["\ub620", "\ud58f"]


def run_tool(*args):
    return subprocess.run([str(TOOL), *map(str, args)], capture_output=True, text=True, timeout=120)


def texts_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts_of(v)


def characters_of_files(paths):
    found = set()
    for path in paths:
        for text in texts_of(json.loads(path.read_text(encoding="utf-8"))):
            found.update(ch for ch in text if ord(ch) >= 0x20)
    return found


def required_characters():
    """What the cut must keep, from the rule: the language files, the scene, KS X 1001's
    syllables, printable ASCII and Latin-1."""
    assets = ROOT / "assets"
    files = list((assets / "Texts").glob("*.json")) + [assets / "scene.json"] + list((assets / "scene").rglob("*.json"))
    chars = characters_of_files(files)
    chars.update(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0xA0, 0x100))
    for lead in range(0xB0, 0xC9):
        for cell in range(0xA1, 0xFF):
            chars.add(bytes([lead, cell]).decode("euc-kr"))
    return chars


def outline(font, glyph_name):
    """The glyph as drawn (components resolved), with its own hinting program."""
    glyf = font["glyf"]
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[glyph_name].draw(pen)
    glyph = glyf[glyph_name]
    program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
    components = []
    if glyph.isComposite():
        # Component flags (ROUND_XY_TO_GRID, USE_MY_METRICS) change how the hinted glyph lands.
        components = [(c.flags & ~0x0020, c.x, c.y, getattr(c, "transform", None) and str(c.transform),
                       outline(font, c.glyphName)) for c in glyph.components]
    return pen.value, program, font["hmtx"][glyph_name], repr(components)


def kern_pairs(font):
    if "kern" not in font:
        return {}
    table = font["kern"].kernTables[0].kernTable
    by_glyph = {}
    for code, name in font.getBestCmap().items():
        by_glyph.setdefault(name, []).append(code)
    pairs = {}
    for (left, right), value in table.items():
        for lc in by_glyph.get(left, []):
            for rc in by_glyph.get(right, []):
                pairs[(lc, rc)] = value
    return pairs


def lay_out(font, text):
    """A line as SDL_ttf draws it without a shaper: advance widths plus the kern table's pairs."""
    cmap, kern = font.getBestCmap(), kern_pairs(font)
    x, drawn, previous = 0, [], None
    for ch in text:
        code = ord(ch)
        if previous is not None:
            x += kern.get((previous, code), 0)
        name = cmap.get(code, ".notdef")
        drawn.append((x, outline(font, name)[0]))
        x += font["hmtx"][name][0]
        previous = code
    return x, drawn


class SubsetFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The game draws its labels with this font: without it there is nothing to cut.
        if not FONT.is_file():
            raise AssertionError(f"{FONT} is not installed (fonts-nanum)")
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = Path(cls.tmp.name) / "labels.ttf"
        result = run_tool(cls.out)
        if result.returncode != 0:
            raise AssertionError(f"subset-font failed:\n{result.stdout}{result.stderr}")
        cls.report = result.stdout
        cls.whole, cls.cut = TTFont(FONT), TTFont(cls.out)
        cls.required = required_characters()

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_required_character_keeps_its_glyph(self):
        whole_cmap, cut_cmap = self.whole.getBestCmap(), self.cut.getBestCmap()
        drawable = sorted(ord(ch) for ch in self.required if ord(ch) in whole_cmap)
        self.assertGreater(len(drawable), 2350 + 95)
        for code in drawable:
            with self.subTest(char=f"U+{code:04X}"):
                self.assertIn(code, cut_cmap)
                self.assertEqual(outline(self.whole, whole_cmap[code]), outline(self.cut, cut_cmap[code]))

    def test_every_text_character_is_drawable(self):
        files = list((ROOT / "assets" / "Texts").glob("*.json"))
        missing = sorted(ch for ch in characters_of_files(files) if ord(ch) not in self.cut.getBestCmap())
        self.assertEqual(missing, [])

    def test_ks_x_1001_syllables_and_nothing_beyond(self):
        cut_cmap = self.cut.getBestCmap()
        syllables = [c for c in cut_cmap if 0xAC00 <= c <= 0xD7A3]
        self.assertIn(ord(FIRST_KS), cut_cmap)
        self.assertIn(ord(LAST_KS), cut_cmap)
        extra_from_texts = {ord(ch) for ch in self.required if 0xAC00 <= ord(ch) <= 0xD7A3} - {
            ord(bytes([a, b]).decode("euc-kr")) for a in range(0xB0, 0xC9) for b in range(0xA1, 0xFF)}
        self.assertEqual(len(syllables), 2350 + len(extra_from_texts))
        for ch in NOT_IN_KS:
            with self.subTest(char=ch):
                self.assertIn(ord(ch), self.whole.getBestCmap())  # the whole font has it: the cut dropped it
                self.assertNotIn(ord(ch), cut_cmap)

    def test_kerning_kept_for_every_required_pair(self):
        required = {ord(ch) for ch in self.required}
        whole, cut = kern_pairs(self.whole), kern_pairs(self.cut)
        wanted = {pair: v for pair, v in whole.items() if pair[0] in required and pair[1] in required}
        self.assertTrue(wanted, "the font kerns no required pair: the check would prove nothing")
        self.assertEqual({pair: cut.get(pair) for pair in wanted}, wanted)

    def test_strings_lay_out_the_same(self):
        kor = json.loads((ROOT / "assets/Texts/kor.json").read_text(encoding="utf-8"))
        strings = [item["value"] for item in kor["items"][:6]] + ["Wobblebus AVATAR To Ly", "Café Ünïcødé ©®"]
        for text in strings:
            with self.subTest(text=text):
                self.assertEqual(lay_out(self.whole, text), lay_out(self.cut, text))

    def test_hinting_and_line_metrics_unchanged(self):
        for tag in ["fpgm", "prep", "cvt ", "gasp"]:
            with self.subTest(table=tag):
                self.assertIn(tag, self.cut)
                self.assertEqual(self.whole[tag].compile(self.whole), self.cut[tag].compile(self.cut))
        fields = {"head": ["unitsPerEm", "flags"], "hhea": ["ascent", "descent", "lineGap"],
                  "OS/2": ["sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent"],
                  "maxp": ["maxStackElements", "maxFunctionDefs", "maxStorage", "maxTwilightPoints", "maxZones"]}
        for tag, names in fields.items():
            for name in names:
                with self.subTest(field=f"{tag}.{name}"):
                    self.assertEqual(getattr(self.whole[tag], name), getattr(self.cut[tag], name))

    def test_missing_glyph_keeps_its_outline(self):
        self.assertTrue(outline(self.cut, ".notdef")[0], "the missing glyph box is empty")
        self.assertEqual(outline(self.whole, ".notdef"), outline(self.cut, ".notdef"))

    def test_cut_is_much_smaller_and_reports_its_size(self):
        size = self.out.stat().st_size
        # About 2,500 of the font's 12,304 characters are kept.
        self.assertLess(size, FONT.stat().st_size * 0.75)
        self.assertIn(f"{size} bytes", self.report)


class AssetsFixtureTest(unittest.TestCase):
    """The tool reads captions from wherever the assets keep them."""

    def write(self, root, rel, doc):
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(doc if isinstance(doc, str) else json.dumps(doc, ensure_ascii=False), encoding="utf-8")

    def test_captions_from_texts_and_scene_are_kept(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            # Both syllables are outside KS X 1001, so only the files can bring them in.
            self.write(root, "assets/Texts/kor.json", {"items": [{"key": "k", "value": "\ub620"}]})
            self.write(root, "assets/scene.json", {"objects": [{"include": "scene/a.json"}]})
            self.write(root, "assets/scene/deep/a.json",
                       {"name": "A", "components": [{"type": "Label", "text": "\ud58f"}]})
            out = root / "out" / "f.ttf"
            result = run_tool("--assets", root / "assets", out)
            self.assertEqual(result.returncode, 0, result.stderr)
            cmap = TTFont(out).getBestCmap()
            for ch in NOT_IN_KS:
                with self.subTest(char=ch):
                    self.assertIn(ord(ch), cmap)

    def test_bad_inputs_fail_with_the_file_named(self):
        cases = [
            ("broken language file", {"assets/Texts/kor.json": "{\"items\": [", "assets/scene.json": "{}"},
             "kor.json"),
            ("no language files", {"assets/scene.json": "{}"}, "no language files"),
            ("no scene", {"assets/Texts/eng.json": "{\"items\": []}"}, "no scene files"),
        ]
        for name, files, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                root = Path(tmp)
                for rel, text in files.items():
                    self.write(root, rel, text)
                out = root / "f.ttf"
                result = run_tool("--assets", root / "assets", out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(out.exists())
                self.assertEqual(list(root.glob(".subset-*")), [])


if __name__ == "__main__":
    unittest.main()
