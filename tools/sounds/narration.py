"""The spoken lines: colour names, the shape game's tutorial and praise, and the buses' names,
in English and in Korean (a Korean device plays audio/ko/<ID> where it exists). English is
festival's HTS voice, raised a little with sox for a bright, friendly sound; Korean is espeak-ng
(Debian has no other Korean voice)."""

COLOURS = ["yellow", "red", "blue", "green", "white"]
PACKAGES = ["tuvak", "orvel", "quindo", "sabrel", "fennik"]

# festival: the HTS voice, a touch slower than it speaks by itself, then sox lifts its pitch and
# brightens it. More lift than this makes the words harder to hear (tools/sounds/check_voice).
VOICE = "cmu_us_slt_arctic_hts"
DURATION_STRETCH = 1.1
PITCH_CENTS = 60
BRIGHTEN = ["treble", "+3", "3000"]

# Every spoken line is levelled to this speech level (dBFS over its voiced 20 ms frames), so no
# line is louder than the others.
SPEECH_LEVEL_DB = -20.0


def lines():
    """ID -> the text spoken."""
    out = {}
    for c in COLOURS:
        word = c.capitalize()
        out[c] = f"{word}!"
        out[c + "_Tutorial"] = f"{word}! Drag the bus into the {c} pool!"
        out[c + "_smile"] = f"Yay, so {c}!"
    for p in PACKAGES:
        out[p + "_Select"] = f"{p.capitalize()}!"
    return out


# Korean: espeak-ng's Korean voice with a young variant; high but not squeaky, a little slower
# than its default with a short gap between words, so a child hears each syllable.
KO_VOICE = "ko+f3"
KO_PITCH = 66
KO_SPEED = 140
KO_WORD_GAP = 2  # in 10 ms
KO_AMPLITUDE = 150

# Colour -> (the name a child says, the adjective before a noun, the "so yellow!" praise).
KO_COLOURS = {
    "yellow": ("노란색", "노란", "와, 정말 노랗다!"),
    "red": ("빨간색", "빨간", "와, 정말 빨갛다!"),
    "blue": ("파란색", "파란", "와, 정말 파랗다!"),
    "green": ("초록색", "초록색", "와, 정말 초록초록하다!"),
    "white": ("하얀색", "하얀", "와, 정말 하얗다!"),
}
# The buses' names as the Korean labels write them (assets/Texts/kor.json).
KO_PACKAGES = {"tuvak": "투박", "orvel": "오르벨", "quindo": "퀸도", "sabrel": "사브렐", "fennik": "페닉"}


def lines_ko():
    """ID -> the Korean text spoken; the same IDs as lines()."""
    out = {}
    for c in COLOURS:
        name, adjective, praise = KO_COLOURS[c]
        out[c] = f"{name}!"
        out[c + "_Tutorial"] = f"{name}! 버스를 {adjective} 수영장에 넣어 보자!"
        out[c + "_smile"] = praise
    for p in PACKAGES:
        out[p + "_Select"] = f"{KO_PACKAGES[p]}!"
    assert out.keys() == lines().keys(), "every narration ID needs its Korean line"
    return out
