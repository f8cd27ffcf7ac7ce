"""The spoken lines: colour names, the shape game's tutorial and praise, and the buses' names,
spoken in English by espeak-ng with a bright, child-friendly voice."""

COLOURS = ["yellow", "red", "blue", "green", "white"]
PACKAGES = ["tuvak", "orvel", "quindo", "sabrel", "fennik"]

# espeak-ng: a young female variant, high pitch, a little slower than normal speech.
VOICE = "en-us+f3"
PITCH = 72
SPEED = 135
AMPLITUDE = 150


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
