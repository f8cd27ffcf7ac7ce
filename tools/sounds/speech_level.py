"""The level of a spoken line: the mean power of its voiced 20 ms frames (those within 30 dB of
its loudest frame), in dB of full scale. The pauses between words and the breath of silence
around a line do not pull the figure down, so short and long lines compare fairly."""

import array
import math

FRAME_SECONDS = 0.02
VOICED_WITHIN_DB = 30.0


def level_db(pcm, sample_width, channels, rate):
    if sample_width != 2:
        raise ValueError("16-bit samples only")
    samples = array.array("h", pcm)
    if channels > 1:
        samples = array.array("h", samples[::channels])
    step = max(1, int(rate * FRAME_SECONDS))
    powers = []
    for start in range(0, len(samples) - step + 1, step):
        frame = samples[start:start + step]
        powers.append(sum(x * x for x in frame) / (len(frame) * 32768.0 * 32768.0))
    if not powers or max(powers) == 0:
        return -math.inf
    floor = max(powers) * 10 ** (-VOICED_WITHIN_DB / 10)
    voiced = [p for p in powers if p >= floor]
    return 10 * math.log10(sum(voiced) / len(voiced))
