"""The game's short sounds: the celebration, the button, and the effects of the three games.
Each recipe is soft and bright, for small children: no harsh buzzers, nothing loud."""

import random

import synth as s


def _bell(freq, seconds, bright=1.0):
    n = s.samples(seconds)
    return s.decay(s.additive(freq, n, [(1, 1.0, 4.0), (2.0, 0.5 * bright, 7.0), (3.0, 0.25 * bright, 10.0),
                                        (4.16, 0.15 * bright, 14.0)]), 0.0, attack=0.002)


def _brass(freq, seconds):
    # Saw-like stack with a slow attack: the fanfare's trumpets.
    n = s.samples(seconds)
    partials = [(h, 1.0 / h, 0.0) for h in range(1, 9)]
    buf = s.additive(freq, n, partials, vibrato=(5.0, 0.08))
    return s.lowpass(s.adsr(buf, a=0.03, d=0.1, s=0.75, r=0.12), 3200.0)


def _chirp(f0, f1, seconds, partials=((1, 1.0, 0.0),)):
    return s.additive(f0, s.samples(seconds), list(partials), glide_to=f1)


def button():
    # A soft pop: a round tone falling quickly in pitch, with a tiny breath of noise.
    body = s.decay(_chirp(520.0, 240.0, 0.09, ((1, 1.0, 0.0), (2, 0.2, 0.0))), 38.0, attack=0.001)
    breath = s.decay(s.bandpass(s.noise(s.samples(0.03), random.Random(2)), 2500.0, 1.0), 120.0)
    return s.normalize(s.mix_into(s.concat(body, s.silence(s.samples(0.02))), breath, 0, 0.3), 0.8)


def result1():
    # Fanfare: a rising C major arpeggio of trumpets, then the held chord.
    out = s.silence(s.samples(2.6))
    for k, note in enumerate(("C5", "E5", "G5")):
        s.mix_into(out, _brass(s.note_freq(note), 0.2), s.samples(0.16 * k), 0.5)
    for note in ("C5", "E5", "G5", "C6"):
        s.mix_into(out, _brass(s.note_freq(note), 1.9), s.samples(0.5), 0.32)
    s.mix_into(out, _bell(s.note_freq("C7"), 1.2), s.samples(0.5), 0.15)
    return s.normalize(s.fade(out, 0, 0.25), 0.85)


def result2():
    # A cheer-like burst: a swell of voiced noise through moving vowel formants, with many
    # little rising "yay" chirps scattered on top.
    rng = random.Random(21)
    n = s.samples(2.4)
    crowd = s.silence(n)
    for formant in (700.0, 1200.0, 2600.0):
        voiced = s.bandpass(s.noise(n, rng), lambda i, f=formant: f * (1.0 + 0.08 * ((i // 900) % 3 - 1)), 3.0)
        s.mix_into(crowd, voiced, 0, 1.0)
    s.shape(crowd, [(0, 0.0), (0.12, 1.0), (1.4, 0.8), (2.4, 0.0)])
    out = s.scale(crowd, 0.6)
    for _ in range(26):
        start = rng.uniform(0.0, 1.6)
        f0 = rng.uniform(260.0, 520.0)
        yay = _chirp(f0, f0 * rng.uniform(1.3, 1.7), rng.uniform(0.18, 0.32),
                     ((1, 1.0, 0.0), (2, 0.5, 0.0), (3, 0.3, 0.0), (4, 0.15, 0.0)))
        yay = s.adsr(s.bandpass(yay, rng.uniform(900.0, 1600.0), 0.8), a=0.03, d=0.05, s=0.8, r=0.08)
        s.mix_into(out, yay, s.samples(start), rng.uniform(0.15, 0.3))
    return s.normalize(out, 0.8)


def result3():
    # Twinkle: quick high bell notes from a pentatonic scale, twinkling down and up.
    rng = random.Random(33)
    scale = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"]
    out = s.silence(s.samples(2.4))
    for k in range(16):
        note = scale[rng.randrange(len(scale))]
        s.mix_into(out, _bell(s.note_freq(note), 0.8), s.samples(0.1 * k + rng.uniform(0, 0.03)), 0.3)
    return s.normalize(s.fade(out, 0, 0.3), 0.75)


def change_out():
    # A magic whoosh upwards: a rising sweep of noise and a glissando of bell sparkles.
    rng = random.Random(41)
    n = s.samples(0.8)
    sweep = s.bandpass(s.noise(n, rng), lambda i: 400.0 * (12.0 ** (i / n)), 4.0)
    s.shape(sweep, [(0, 0.0), (0.2, 1.0), (0.6, 0.7), (0.8, 0.0)])
    out = s.scale(sweep, 0.8)
    for k, note in enumerate(("C6", "E6", "G6", "C7", "E7")):
        s.mix_into(out, _bell(s.note_freq(note), 0.35), s.samples(0.08 + 0.1 * k), 0.25)
    return s.normalize(out, 0.8)


def change_drag():
    # Picking a piece up: a short rising bloop.
    body = s.adsr(_chirp(330.0, 700.0, 0.16, ((1, 1.0, 0.0), (2, 0.25, 0.0))), a=0.005, d=0.05, s=0.7, r=0.05)
    return s.normalize(body, 0.7)


def change_make_house():
    # A piece clicking into the house: a wooden knock and a small bright ding.
    knock = s.decay(s.additive(210.0, s.samples(0.12), [(1, 1.0, 0.0), (2.7, 0.4, 0.0)]), 45.0, attack=0.001)
    out = s.concat(knock, s.silence(s.samples(0.35)))
    s.mix_into(out, _bell(s.note_freq("G6"), 0.4), s.samples(0.04), 0.35)
    return s.normalize(out, 0.8)


def change_water():
    # A splash into the pool: a noise burst that darkens as it falls, then a few bubbles.
    rng = random.Random(53)
    n = s.samples(1.0)
    splash = s.lowpass(s.noise(n, rng), lambda i: 6000.0 * (0.08 ** (i / n)) + 300.0)
    s.shape(splash, [(0, 0.0), (0.01, 1.0), (0.25, 0.5), (1.0, 0.0)])
    out = s.scale(splash, 1.5)
    for _ in range(7):
        f0 = rng.uniform(500.0, 900.0)
        bubble = s.decay(_chirp(f0, f0 * 1.8, 0.06), 30.0)
        s.mix_into(out, bubble, s.samples(rng.uniform(0.2, 0.8)), 0.3)
    return s.normalize(out, 0.75)


def change_shadow_move():
    # A soft swoosh as the shadow glides: band noise sweeping down and up again.
    rng = random.Random(61)
    n = s.samples(0.6)
    swoosh = s.bandpass(s.noise(n, rng), lambda i: 600.0 + 1400.0 * abs(1.0 - 2.0 * i / n), 2.0)
    s.shape(swoosh, [(0, 0.0), (0.25, 1.0), (0.6, 0.0)])
    return s.normalize(swoosh, 0.6)


def draw_drawing():
    # Crayon scribble, 2 s, seamless: strokes of gritty band noise whose envelopes wrap round.
    rng = random.Random(71)
    n = s.samples(2.0)
    out = s.silence(n)
    t = 0.0
    while t < 2.0:
        length = rng.uniform(0.1, 0.22)
        stroke = s.bandpass(s.noise(s.samples(length), rng), rng.uniform(2200.0, 3600.0), 1.5)
        grit = s.highpass(s.noise(s.samples(length), rng), 5000.0)
        s.mix_into(stroke, grit, 0, 0.25)
        s.shape(stroke, [(0, 0.0), (length * 0.25, 1.0), (length * 0.7, 0.8), (length, 0.0)])
        s.mix_into(out, stroke, s.samples(t), rng.uniform(0.6, 1.0), wrap=True)
        t += length * rng.uniform(0.8, 1.05)
    return s.normalize(out, 0.6)


def draw_camera():
    # The shutter: two mechanical clicks with a short whir between them.
    rng = random.Random(81)
    click = lambda: s.decay(s.bandpass(s.noise(s.samples(0.03), rng), 3000.0, 0.8), 160.0, attack=0.0005)
    out = s.silence(s.samples(0.32))
    s.mix_into(out, click(), 0, 1.0)
    whir = s.bandpass(s.noise(s.samples(0.08), rng), 1200.0, 2.0)
    s.mix_into(out, s.shape(whir, [(0, 0.0), (0.02, 0.5), (0.08, 0.0)]), s.samples(0.02), 0.5)
    s.mix_into(out, click(), s.samples(0.11), 0.8)
    return s.normalize(out, 0.8)


def draw_pen():
    # A pen picked up: a light tick and a chime.
    tick = s.decay(s.highpass(s.noise(s.samples(0.015), random.Random(91)), 3000.0), 200.0, attack=0.0005)
    out = s.concat(tick, s.silence(s.samples(0.3)))
    s.mix_into(out, _bell(s.note_freq("E6"), 0.3), s.samples(0.01), 0.5)
    return s.normalize(out, 0.7)


def egg_shake():
    # The egg wobbling: hollow wooden knocks, alternating in pitch, about 1 s.
    out = s.silence(s.samples(1.0))
    for k in range(6):
        f = 420.0 if k % 2 == 0 else 360.0
        knock = s.decay(s.additive(f, s.samples(0.12), [(1, 1.0, 0.0), (2.3, 0.5, 0.0), (4.1, 0.2, 0.0)]), 40.0, attack=0.001)
        s.mix_into(out, knock, s.samples(0.15 * k), 0.8 if k % 2 == 0 else 0.6)
    return s.normalize(out, 0.8)


def egg_open():
    # The egg cracking open: a crack, a pop, and rising sparkles.
    rng = random.Random(101)
    out = s.silence(s.samples(1.2))
    crack = s.decay(s.highpass(s.noise(s.samples(0.06), rng), 1500.0), 60.0, attack=0.0005)
    s.mix_into(out, crack, 0, 0.9)
    pop = s.decay(_chirp(300.0, 700.0, 0.1, ((1, 1.0, 0.0), (2, 0.3, 0.0))), 25.0)
    s.mix_into(out, pop, s.samples(0.07), 0.8)
    for k, note in enumerate(("G5", "C6", "E6", "G6", "C7")):
        s.mix_into(out, _bell(s.note_freq(note), 0.5), s.samples(0.2 + 0.08 * k), 0.3)
    return s.normalize(out, 0.8)


def correct():
    # Right colour: two bell notes going up, a fifth apart.
    out = s.silence(s.samples(0.75))
    s.mix_into(out, _bell(s.note_freq("C6"), 0.4), 0, 0.6)
    s.mix_into(out, _bell(s.note_freq("G6"), 0.6), s.samples(0.12), 0.6)
    return s.normalize(out, 0.8)


def wrong():
    # Not this one: a gentle, round "uh-oh", two soft notes going down. Never a buzzer.
    def note(f, seconds):
        buf = s.additive(f, s.samples(seconds), [(1, 1.0, 0.0), (2, 0.3, 0.0), (3, 0.08, 0.0)], vibrato=(6.0, 0.15))
        return s.adsr(buf, a=0.02, d=0.08, s=0.7, r=0.08)
    out = s.concat(note(s.note_freq("E4"), 0.22), note(s.note_freq("C4"), 0.36))
    return s.normalize(s.lowpass(out, 2500.0), 0.65)


def fill_result():
    # The picture is finished: a little jingle up the major scale onto a bell chord.
    out = s.silence(s.samples(1.6))
    for k, note in enumerate(("C5", "D5", "E5", "G5", "A5", "C6")):
        s.mix_into(out, _bell(s.note_freq(note), 0.4), s.samples(0.08 * k), 0.35)
    for note in ("C6", "E6", "G6"):
        s.mix_into(out, _bell(s.note_freq(note), 1.1), s.samples(0.55), 0.3)
    return s.normalize(s.fade(out, 0, 0.2), 0.8)


# ID -> (recipe, what it is). Draw_Drawing loops; its catalogue entry says so.
EFFECTS = {
    "Result1": (result1, "fanfare: a rising C major arpeggio of synthesised trumpets onto the held chord, 2.6 s"),
    "Result2": (result2, "cheer-like burst: voiced noise through vowel formants with 26 rising \"yay\" chirps, 2.4 s"),
    "Result3": (result3, "twinkle: 16 quick pentatonic bell notes high up, 2.4 s"),
    "Button": (button, "soft pop: a round tone falling from 520 to 240 Hz with a breath of noise, 0.1 s"),
    "Change_Out": (change_out, "magic whoosh: rising noise sweep and an upward bell glissando, 0.8 s"),
    "Change_Drag": (change_drag, "pick-up bloop: a tone rising from 330 to 700 Hz, 0.16 s"),
    "Change_MakeHouse": (change_make_house, "wooden knock with a small G6 ding, 0.47 s"),
    "Change_Water": (change_water, "splash: darkening noise burst with a few rising bubbles, 1 s"),
    "Change_ShadowMove": (change_shadow_move, "soft swoosh: band noise sweeping down and up, 0.6 s"),
    "Draw_Drawing": (draw_drawing, "crayon scribble: gritty band-noise strokes, 2 s, seamless loop"),
    "Draw_Camera": (draw_camera, "shutter: two mechanical clicks around a short whir, 0.32 s"),
    "Draw_Pen": (draw_pen, "pen picked up: a light tick and an E6 chime, 0.3 s"),
    "Egg_Shake": (egg_shake, "egg wobble: six hollow wooden knocks alternating in pitch, 1 s"),
    "Egg_Open": (egg_open, "egg cracking open: a crack, a pop and five rising sparkles, 1.2 s"),
    "Correct": (correct, "right colour: two bell notes going up a fifth (C6, G6), 0.75 s"),
    "Wrong": (wrong, "gentle \"uh-oh\": two soft round notes going down (E4, C4), 0.6 s"),
    "Fill_Result": (fill_result, "finished picture: a bell jingle up the scale onto a C major chord, 1.6 s"),
}
