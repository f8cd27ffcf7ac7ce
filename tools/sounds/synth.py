"""Small sound-synthesis kit: oscillators, envelopes, filters and mixing on plain lists of
floats at one sample rate. Standard library only, so the generator runs anywhere Python 3,
sox and espeak-ng do."""

import math
import random
import struct
import wave

SR = 22050
TAU = 2.0 * math.pi

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_freq(name):
    """'C4', 'F#5', 'Bb3' -> Hz (A4 = 440)."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + NOTE_INDEX[letter] + shift
    return midi_freq(midi)


def midi_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def samples(seconds):
    return max(0, int(round(seconds * SR)))


def silence(n):
    return [0.0] * n


# ---- oscillators --------------------------------------------------------------------------

def additive(freq, n, partials, vibrato=(0.0, 0.0), glide_to=None):
    """Sum of sine partials [(multiple, amplitude, decay per second)]. A partial's own decay
    makes bells and plucks; vibrato is (rate Hz, depth in semitones); glide_to sweeps the
    pitch exponentially to a second frequency over the note."""
    out = [0.0] * n
    vib_rate, vib_depth = vibrato
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / SR
        f = freq
        if glide_to is not None and n > 1:
            f = freq * (glide_to / freq) ** (i / (n - 1))
        if vib_depth:
            f *= 2.0 ** (vib_depth * math.sin(TAU * vib_rate * t) / 12.0)
        s = 0.0
        for k, (mult, amp, decay) in enumerate(partials):
            phases[k] += TAU * f * mult / SR
            if mult * f < SR / 2:
                s += amp * math.exp(-decay * t) * math.sin(phases[k])
        out[i] = s
    return out


def square_like(freq, n, harmonics=7, vibrato=(5.5, 0.12)):
    """A soft square (odd harmonics falling off faster than a real square): the chip lead."""
    partials = [(h, 1.0 / (h * h ** 0.35), 0.0) for h in range(1, harmonics + 1, 2)]
    return additive(freq, n, partials, vibrato)


def pluck(freq, n, brightness=0.5, rng=None):
    """Karplus-Strong string: a noise burst in a delay line that loses its highs each pass."""
    rng = rng or random.Random(1)
    period = max(2, int(round(SR / freq)))
    line = [rng.uniform(-1, 1) for _ in range(period)]
    # Soften the excitation so that low brightness gives a round, nylon-like pluck.
    for _ in range(int((1 - brightness) * 4)):
        line = [(line[i] + line[i - 1]) * 0.5 for i in range(period)]
    out = [0.0] * n
    idx = 0
    damp = 0.996
    for i in range(n):
        cur = line[idx]
        nxt = line[(idx + 1) % period]
        line[idx] = damp * 0.5 * (cur + nxt)
        out[i] = cur
        idx = (idx + 1) % period
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---- envelopes ----------------------------------------------------------------------------

def adsr(buf, a=0.005, d=0.1, s=0.7, r=0.08):
    """Attack, decay to sustain, release over the last r seconds; in place."""
    n = len(buf)
    na, nd, nr = samples(a), samples(d), samples(r)
    for i in range(n):
        if i < na:
            g = i / max(1, na)
        elif i < na + nd:
            g = 1.0 - (1.0 - s) * (i - na) / max(1, nd)
        else:
            g = s
        if i >= n - nr:
            g *= max(0.0, (n - i) / max(1, nr))
        buf[i] *= g
    return buf


def decay(buf, per_second, attack=0.002):
    na = samples(attack)
    for i in range(len(buf)):
        g = math.exp(-per_second * i / SR)
        if i < na:
            g *= i / max(1, na)
        buf[i] *= g
    return buf


def fade(buf, fade_in=0.0, fade_out=0.0):
    n = len(buf)
    ni, no = samples(fade_in), samples(fade_out)
    for i in range(min(ni, n)):
        buf[i] *= i / ni
    for i in range(min(no, n)):
        buf[n - 1 - i] *= i / no
    return buf


def shape(buf, points):
    """Piecewise-linear gain over [(seconds, gain), ...]; in place."""
    pts = [(samples(t), g) for t, g in points]
    j = 0
    for i in range(len(buf)):
        while j + 1 < len(pts) and i >= pts[j + 1][0]:
            j += 1
        if j + 1 < len(pts):
            (x0, g0), (x1, g1) = pts[j], pts[j + 1]
            g = g0 + (g1 - g0) * (i - x0) / max(1, x1 - x0)
        else:
            g = pts[-1][1]
        buf[i] *= g
    return buf


# ---- filters ------------------------------------------------------------------------------

def lowpass(buf, cutoff):
    """One-pole low-pass; cutoff may be a number or a function of the sample index."""
    out = [0.0] * len(buf)
    y = 0.0
    for i, x in enumerate(buf):
        fc = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * fc / SR)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(buf, cutoff):
    low = lowpass(buf, cutoff)
    return [x - l for x, l in zip(buf, low)]


def bandpass(buf, center, q=2.0):
    """RBJ biquad band-pass (constant peak gain); center may be a function of the index."""
    out = [0.0] * len(buf)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(buf):
        f0 = center(i) if callable(center) else center
        f0 = min(max(f0, 20.0), SR * 0.45)
        w = TAU * f0 / SR
        alpha = math.sin(w) / (2.0 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


# ---- mixing -------------------------------------------------------------------------------

def mix_into(dst, src, offset=0, gain=1.0, wrap=False):
    """Adds src into dst at offset; with wrap, what runs past the end comes in at the start
    (how a seamless loop keeps its tails)."""
    n = len(dst)
    for i, s in enumerate(src):
        j = offset + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += gain * s
    return dst


def scale(buf, gain):
    return [x * gain for x in buf]


def peak(buf):
    return max((abs(x) for x in buf), default=0.0)


def rms(buf):
    return math.sqrt(sum(x * x for x in buf) / max(1, len(buf)))


def normalize(buf, to_peak=0.89):
    p = peak(buf)
    return scale(buf, to_peak / p) if p > 0 else buf


def soft_clip(buf, drive=1.0):
    return [math.tanh(drive * x) / math.tanh(drive) for x in buf]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write_wav(path, buf):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        frames = bytearray()
        for x in buf:
            frames += struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767))
        w.writeframes(bytes(frames))
