"""The game's five music loops: a melody over a bass line, chords and simple drums, each tune
with its own key, tempo and instruments. Every loop is an exact number of bars long and the
tails of its last notes wrap round to its start, so it repeats without a seam."""

import math
import random

import synth as s

# ---- instruments --------------------------------------------------------------------------

def chip(freq, n):
    return s.adsr(s.square_like(freq, n), a=0.008, d=0.09, s=0.55, r=0.04)


def bell(freq, n):
    # Glockenspiel: inharmonic upper partials that die away faster than the fundamental.
    tail = n + s.samples(0.7)
    return s.decay(s.additive(freq, tail, [(1, 1.0, 3.0), (2.0, 0.45, 6.0), (3.0, 0.2, 9.0), (4.16, 0.12, 13.0)]), 0.0)


def music_box(freq, n):
    tail = n + s.samples(0.9)
    return s.decay(s.additive(freq, tail, [(1, 1.0, 2.4), (3.0, 0.28, 8.0), (5.4, 0.09, 14.0)]), 0.0, attack=0.001)


def flute(freq, n):
    # Soft whistle for the calm drawing tune: nearly a sine, with breath-slow vibrato.
    buf = s.additive(freq, n, [(1, 1.0, 0.0), (2, 0.18, 0.0), (3, 0.06, 0.0)], vibrato=(4.8, 0.1))
    return s.adsr(buf, a=0.04, d=0.1, s=0.8, r=0.08)


def uke(freq, n, seed=7):
    return s.decay(s.pluck(freq, n + s.samples(0.35), brightness=0.6, rng=random.Random(seed)), 1.5)


def bass(freq, n):
    buf = s.additive(freq, n, [(1, 1.0, 1.5), (2, 0.35, 3.0), (3, 0.1, 5.0)])
    return s.adsr(buf, a=0.004, d=0.15, s=0.7, r=0.05)


def kick():
    n = s.samples(0.28)
    body = s.additive(120.0, n, [(1, 1.0, 11.0)], glide_to=42.0)
    click = s.decay(s.noise(s.samples(0.01), random.Random(3)), 300.0)
    return s.mix_into(body, s.lowpass(click, 3000), 0, 0.3)


def snare(seed=5):
    n = s.samples(0.2)
    rattle = s.decay(s.bandpass(s.noise(n, random.Random(seed)), 1900.0, 0.7), 20.0)
    tone = s.decay(s.additive(185.0, n, [(1, 1.0, 28.0)]), 0.0)
    return s.mix_into(s.scale(rattle, 1.6), tone, 0, 0.5)


def hat(seed=9):
    n = s.samples(0.05)
    return s.decay(s.highpass(s.noise(n, random.Random(seed)), 6500.0), 70.0)


def shaker(seed=11):
    buf = s.bandpass(s.noise(s.samples(0.09), random.Random(seed)), 5200.0, 1.2)
    return s.shape(buf, [(0, 0.0), (0.025, 1.0), (0.09, 0.0)])


def clap(seed=13):
    rng = random.Random(seed)
    out = s.silence(s.samples(0.15))
    for k, delay in enumerate((0.0, 0.011, 0.022)):
        burst = s.decay(s.bandpass(s.noise(s.samples(0.12), rng), 1300.0, 1.0), 30.0 if k == 2 else 90.0)
        s.mix_into(out, burst, s.samples(delay))
    return out


DRUMS = {"kick": kick, "snare": snare, "hat": hat, "shaker": shaker, "clap": clap}
LEADS = {"chip": chip, "bell": bell, "music_box": music_box, "flute": flute, "uke": uke}

# ---- tunes --------------------------------------------------------------------------------
# melody: bars separated by '|', notes as NAME:BEATS ('r' rests); chords: one per bar.
# bass: (beat, semitones above the root, beats); comp: beats on which the chord is plucked;
# drums: instrument -> beats in the bar, with a gain.

TUNES = {
    "MainBGM": dict(
        bpm=132, beats=4, lead="chip", double="bell", lead_gain=0.30, double_gain=0.10,
        chords="C G Am F C G F G F C G Am F C Dm G",
        melody="""
            E5:.5 D5:.5 C5:1 G4:1 C5:1 | D5:.5 E5:.5 D5:1 B4:1 G4:1 |
            C5:.5 D5:.5 E5:1 A5:1 E5:1 | F5:1 E5:.5 D5:.5 C5:1 A4:1 |
            E5:.5 D5:.5 C5:1 G4:1 C5:1 | D5:.5 E5:.5 D5:1 B4:.5 C5:.5 D5:1 |
            A5:1 G5:.5 F5:.5 E5:1 C5:1 | D5:1.5 E5:.5 D5:1 r:1 |
            A4:.5 C5:.5 F5:1 F5:.5 E5:.5 F5:1 | G5:1 E5:1 C5:1 E5:1 |
            D5:.5 E5:.5 F5:1 E5:.5 D5:.5 B4:1 | C5:1 A4:1 E5:1 C5:1 |
            F5:.5 G5:.5 A5:1 G5:.5 F5:.5 E5:1 | G5:1 E5:.5 D5:.5 C5:1 E5:1 |
            F5:1 E5:1 D5:1 A4:1 | B4:1 D5:1 G5:1 r:1""",
        bass=[(0, 0, 1), (1, 7, 1), (2, 12, 1), (3, 7, 1)],
        comp=[0.5, 1.5, 2.5, 3.5], comp_gain=0.10,
        drums={"kick": ([0, 2, 2.5], 0.55), "snare": ([1, 3], 0.32), "hat": ([0, .5, 1, 1.5, 2, 2.5, 3, 3.5], 0.12)},
    ),
    "SelectBGM": dict(
        bpm=104, beats=4, lead="bell", double=None, lead_gain=0.36, double_gain=0.0,
        chords="F C Dm Bb F C Bb C",
        melody="""
            A4:1 C5:1 F5:1.5 E5:.5 | D5:1 C5:1 G4:2 |
            F4:.5 A4:.5 D5:1 F5:1 E5:1 | D5:1 C5:.5 Bb4:.5 D5:2 |
            A4:1 C5:1 F5:1 A5:1 | G5:1.5 F5:.5 E5:1 C5:1 |
            D5:1 F5:1 E5:.5 D5:.5 Bb4:1 | C5:1 E5:1 G5:1 r:1""",
        bass=[(0, 0, 1.5), (1.5, 7, .5), (2, 12, 1), (3, 7, 1)],
        comp=[1, 3], comp_gain=0.13,
        drums={"kick": ([0, 2], 0.45), "shaker": ([.5, 1.5, 2.5, 3.5], 0.16), "clap": ([1, 3], 0.18)},
    ),
    "Game1BGM": dict(
        bpm=144, beats=4, lead="chip", double=None, lead_gain=0.30, double_gain=0.0,
        chords="G G C D G Em C D Em C G D C D G D",
        melody="""
            G4:.5 B4:.5 D5:.5 B4:.5 G5:1 D5:1 | E5:.5 D5:.5 B4:.5 D5:.5 G4:2 |
            C5:.5 E5:.5 G5:.5 E5:.5 C5:1 E5:1 | D5:.5 F#5:.5 A5:.5 F#5:.5 D5:2 |
            B4:.5 D5:.5 G5:1 F#5:.5 G5:.5 A5:1 | G5:1 E5:.5 D5:.5 B4:1 E5:1 |
            E5:.5 F#5:.5 G5:1 E5:.5 C5:.5 A4:1 | D5:1 F#5:1 A5:1 r:1 |
            B5:1 G5:.5 E5:.5 B4:1 G5:1 | E5:1 C5:.5 E5:.5 G5:2 |
            D5:.5 E5:.5 D5:.5 B4:.5 G4:1 B4:1 | A4:.5 B4:.5 D5:.5 E5:.5 F#5:2 |
            G5:.5 E5:.5 C5:.5 E5:.5 G5:1 A5:1 | F#5:.5 E5:.5 D5:.5 E5:.5 F#5:1 A5:1 |
            G5:1 D5:1 B4:1 G4:1 | A4:.5 B4:.5 C5:.5 D5:.5 E5:.5 F#5:.5 D5:1""",
        bass=[(0, 0, .5), (.5, 12, .5), (1, 0, .5), (1.5, 12, .5), (2, 7, .5), (2.5, 12, .5), (3, 7, .5), (3.5, 12, .5)],
        comp=[1, 3], comp_gain=0.10,
        drums={"kick": ([0, 1, 2, 3], 0.5), "snare": ([1, 3], 0.3), "hat": ([.5, 1.5, 2.5, 3.5], 0.16)},
    ),
    "Game2BGM": dict(
        bpm=138, beats=3, lead="music_box", double=None, lead_gain=0.40, double_gain=0.0,
        chords="D A Bm G D A G A Bm G D A G A D A",
        melody="""
            F#5:1 A5:1 F#5:1 | E5:2 C#5:1 | D5:1 F#5:1 B5:1 | A5:2 G5:1 |
            F#5:.5 G5:.5 A5:1 D5:1 | E5:1 C#5:1 A4:1 | B4:1 D5:1 G5:1 | E5:3 |
            F#5:1 D5:1 B4:1 | G5:1 B5:1 G5:1 | F#5:1 A5:.5 F#5:.5 D5:1 | E5:2 A4:1 |
            B4:.5 C#5:.5 D5:1 G5:1 | C#5:.5 D5:.5 E5:1 A5:1 | F#5:2 D5:1 | E5:1 C#5:1 A4:1""",
        bass=[(0, 0, 1)],
        comp=[1, 2], comp_gain=0.12,
        drums={"shaker": ([0, 1, 2], 0.14), "kick": ([0], 0.3)},
    ),
    "Game3BGM": dict(
        bpm=96, beats=4, lead="flute", double="uke", lead_gain=0.26, double_gain=0.10,
        chords="A F#m D E A F#m D E",
        melody="""
            C#5:1 E5:1 A5:1 E5:1 | F#5:1.5 E5:.5 C#5:2 |
            D5:.5 E5:.5 F#5:1 A5:1 F#5:1 | E5:2 B4:1 r:1 |
            A4:.5 C#5:.5 E5:1 C#5:.5 E5:.5 A5:1 | G#5:1 F#5:1 C#5:2 |
            B4:1 D5:1 F#5:.5 E5:.5 D5:1 | E5:1 G#4:1 B4:1 r:1""",
        bass=[(0, 0, 2), (2, 7, 1), (3, 12, 1)],
        comp=[0, 1, 2, 3], comp_gain=0.09,
        drums={"kick": ([0, 2.5], 0.35), "shaker": ([.5, 1.5, 2.5, 3.5], 0.12), "snare": ([2], 0.14)},
    ),
}

ROOTS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "D#": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
         "G": 7, "Ab": 8, "G#": 8, "A": 9, "Bb": 10, "A#": 10, "B": 11}


def parse_chord(name):
    minor = name.endswith("m")
    root = ROOTS[name[:-1] if minor else name]
    return root, [0, 3, 7] if minor else [0, 4, 7]


def parse_melody(text, beats_per_bar):
    bars = [b.split() for b in text.split("|")]
    notes = []  # (start beat, beats, note or None)
    pos = 0.0
    for number, bar in enumerate(bars, 1):
        length = 0.0
        for token in bar:
            name, beats = token.split(":")
            beats = float(beats)
            notes.append((pos + length, beats, None if name == "r" else name))
            length += beats
        if abs(length - beats_per_bar) > 1e-6:
            raise ValueError(f"bar {number} lasts {length} beats, not {beats_per_bar}")
        pos += length
    return notes, len(bars)


def render(name):
    tune = TUNES[name]
    beats_per_bar = tune["beats"]
    spb = int(round(s.SR * 60.0 / tune["bpm"]))  # whole samples per beat keep the loop exact
    notes, bars = parse_melody(tune["melody"], beats_per_bar)
    chords = [parse_chord(c) for c in tune["chords"].split()]
    if len(chords) != bars:
        raise ValueError(f"{name}: {len(chords)} chords for {bars} bars")
    total = bars * beats_per_bar * spb
    mix = s.silence(total)
    at = lambda beat: int(round(beat * spb))

    lead = LEADS[tune["lead"]]
    double = LEADS[tune["double"]] if tune["double"] else None
    for start, beats, note in notes:
        if note is None:
            continue
        f = s.note_freq(note)
        n = int(beats * spb * 0.92)
        s.mix_into(mix, lead(f, n), at(start), tune["lead_gain"], wrap=True)
        if double:
            s.mix_into(mix, double(f * 2 if tune["double"] == "bell" else f, n), at(start), tune["double_gain"], wrap=True)

    drum_cache = {k: DRUMS[k]() for k in tune["drums"]}
    for bar, (root, triad) in enumerate(chords):
        bar_start = bar * beats_per_bar
        bass_root = 36 + root if 36 + root >= 40 else 48 + root
        for beat, interval, beats in tune["bass"]:
            f = s.midi_freq(bass_root + interval)
            s.mix_into(mix, bass(f, int(beats * spb * 0.9)), at(bar_start + beat), 0.42, wrap=True)
        for k, beat in enumerate(tune["comp"]):
            for j, iv in enumerate(triad):
                f = s.midi_freq(60 + root + iv if root < 5 else 48 + root + iv)
                s.mix_into(mix, uke(f, int(0.5 * spb), seed=bar * 31 + k * 7 + j), at(bar_start + beat) + j * 40,
                           tune["comp_gain"], wrap=True)
        for drum, (beats, gain) in tune["drums"].items():
            for beat in beats:
                s.mix_into(mix, drum_cache[drum], at(bar_start + beat), gain, wrap=True)

    return s.normalize(s.soft_clip(s.normalize(mix, 1.0), 1.4), 0.85)


def length_seconds(name):
    tune = TUNES[name]
    notes, bars = parse_melody(tune["melody"], tune["beats"])
    return bars * tune["beats"] * int(round(s.SR * 60.0 / tune["bpm"])) / s.SR


def describe(name):
    tune = TUNES[name]
    lead = tune["lead"] + (" doubled by " + tune["double"] if tune["double"] else "")
    drums = ", ".join(tune["drums"])
    metre = f"{tune['beats']}/4"
    return (f"music loop, {length_seconds(name):.1f} s: {tune['bpm']} bpm in {metre}, "
            f"{lead} melody over a bass line and plucked chords ({' '.join(tune['chords'].split()[:4])} ...), "
            f"drums: {drums}")
