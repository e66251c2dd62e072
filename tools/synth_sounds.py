#!/usr/bin/env python3
"""The game's sounds: the sound definitions (key, clip, loop, volume) and each clip's recipe, the
notes that the front ends synthesise into samples when the clip is first played.

A recipe is a small JSON file, Sounds/Clips/NAME.json, so the whole set costs the page a few
kilobytes instead of the hundreds that recorded samples would. A note plays a wave ("sine",
"triangle", "square", "saw" or "noise") from `at` seconds for `length` seconds, its pitch gliding
from the first frequency to the second, shaped by an attack, a decay towards `sustain`, a release
after its length, and an optional one-pole low-pass. A looping clip wraps the tails of its last
notes round to its start, so the loop has no seam. build_content.py writes them with the rest of
the content; run that from the repository root."""

import json
import os

# The keys declare no members, so a definition answers to the number its name spells; the game
# plays them by these numbers (GameSound in src/game/sounds/GameSounds.h).
SOUNDS = [  # key, clip, loop, volume
    ("0", "merge", False, 0.9),
    ("1", "hatch", False, 0.9),
    ("2", "music", True, 0.5),
    ("3", "buy", False, 0.7),
    ("4", "strike", False, 0.6),
    ("5", "death", False, 0.7),
    ("6", "coin", False, 0.6),
    ("7", "win", False, 0.9),
    ("8", "lose", False, 0.9),
    ("9", "press", False, 0.6),
]


def hz(note):
    """A note name such as "C4" or "F#3" as a frequency, with A4 at 440 Hz."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[note[0]]
    rest = note[1:]
    if rest.startswith("#"):
        semitone, rest = semitone + 1, rest[1:]
    elif rest.startswith("b"):
        semitone, rest = semitone - 1, rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return round(440.0 * 2 ** ((midi - 69) / 12), 2)


def note(at, length, wave, freq, volume=1.0, **shape):
    n = {"at": round(at, 4), "length": round(length, 4), "wave": wave, "volume": volume}
    if freq is not None:
        n["freq"] = freq if isinstance(freq, list) else [freq]
    n.update(shape)
    return n


def effects():
    clips = {}
    # A bright double blip that climbs: something was bought.
    clips["buy"] = {"gain": 0.8, "notes": [
        note(0.0, 0.05, "square", hz("E5"), 0.35, release=0.02, lowpass=5000),
        note(0.06, 0.09, "square", hz("B5"), 0.35, decay=0.08, sustain=0.3, release=0.04, lowpass=5000),
        note(0.0, 0.15, "sine", hz("E6"), 0.2, decay=0.05, release=0.03),
    ]}
    # A rising sweep with a sparkle on top: two pieces became one.
    clips["merge"] = {"gain": 0.8, "notes": [
        note(0.0, 0.2, "triangle", [hz("C4"), hz("C6")], 0.6, attack=0.01, release=0.06),
        note(0.0, 0.2, "square", [hz("G4"), hz("G6")], 0.15, attack=0.01, release=0.06, lowpass=3000),
        note(0.16, 0.14, "sine", hz("E7"), 0.25, decay=0.06, release=0.05),
        note(0.2, 0.12, "sine", hz("G7"), 0.18, decay=0.05, release=0.05),
    ]}
    # The shell cracks and something pops out.
    clips["hatch"] = {"gain": 0.9, "notes": [
        note(0.0, 0.035, "noise", None, 0.6, release=0.02, lowpass=4000),
        note(0.05, 0.025, "noise", None, 0.4, release=0.02, lowpass=2500),
        note(0.08, 0.14, "sine", [hz("G4"), hz("D5")], 0.6, attack=0.005, decay=0.1, sustain=0.2, release=0.05),
        note(0.1, 0.12, "square", [hz("G5"), hz("D6")], 0.12, decay=0.08, release=0.04, lowpass=4000),
    ]}
    # A short thump with a bit of crunch: one blow.
    clips["strike"] = {"gain": 0.9, "notes": [
        note(0.0, 0.05, "noise", None, 0.5, decay=0.03, release=0.02, lowpass=1800),
        note(0.0, 0.1, "sine", [180, 60], 0.8, decay=0.06, release=0.03),
    ]}
    # A falling, fading groan: a fighter is down.
    clips["death"] = {"gain": 1.4, "notes": [
        note(0.0, 0.45, "saw", [hz("A4"), hz("A2")], 0.35, attack=0.01, decay=0.3, sustain=0.3, release=0.1,
             lowpass=1500),
        note(0.0, 0.3, "noise", None, 0.15, decay=0.1, release=0.05, lowpass=900),
    ]}
    # The classic two-note coin.
    clips["coin"] = {"gain": 0.7, "notes": [
        note(0.0, 0.06, "square", hz("B5"), 0.3, release=0.01, lowpass=6000),
        note(0.06, 0.22, "square", hz("E6"), 0.3, decay=0.12, sustain=0.0, release=0.05, lowpass=6000),
    ]}
    # A rising fanfare on the major chord, the last note held.
    win = []
    for i, n in enumerate(["C5", "E5", "G5"]):
        win.append(note(0.12 * i, 0.11, "square", hz(n), 0.3, release=0.03, lowpass=4000))
        win.append(note(0.12 * i, 0.11, "triangle", hz(n) / 2, 0.4, release=0.03))
    for n, v in (("C6", 0.28), ("E5", 0.2), ("G5", 0.2)):
        win.append(note(0.36, 0.5, "square", hz(n), v, decay=0.35, sustain=0.4, release=0.25, lowpass=4000))
    win.append(note(0.36, 0.5, "triangle", hz("C4"), 0.5, release=0.25))
    clips["win"] = {"gain": 0.55, "notes": win}
    # A slow slide down by semitones: the enemy got through.
    lose = []
    for i, n in enumerate(["G4", "F#4", "F4"]):
        lose.append(note(0.28 * i, 0.24, "saw", hz(n), 0.3, attack=0.01, release=0.04, lowpass=1800))
    lose.append(note(0.84, 0.5, "saw", [hz("E4"), hz("D#4")], 0.3, attack=0.01, decay=0.4, sustain=0.4,
                     release=0.3, lowpass=1400))
    lose.append(note(0.84, 0.5, "triangle", hz("E2"), 0.5, release=0.3))
    clips["lose"] = {"gain": 0.8, "notes": lose}
    # A soft tick under the finger.
    clips["press"] = {"gain": 0.8, "notes": [
        note(0.0, 0.03, "square", [1400, 900], 0.3, decay=0.015, release=0.01, lowpass=3500),
        note(0.0, 0.015, "noise", None, 0.15, release=0.01, lowpass=5000),
    ]}
    return clips


def music():
    """Eight bars at 120 beats a minute: bass, a plucked arpeggio, a little tune, kick and hat."""
    beat = 0.5
    bar = 4 * beat
    chords = [("C", ["C", "E", "G"]), ("G", ["G", "B", "D"]), ("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]),
              ("C", ["C", "E", "G"]), ("G", ["G", "B", "D"]), ("F", ["F", "A", "C"]), ("G", ["G", "B", "D"])]
    notes = []
    for b, (root, tones) in enumerate(chords):
        start = b * bar
        # The bass: root on the beat, its fifth between.
        fifth = tones[2]
        for k, n in enumerate([root + "2", fifth + "2", root + "2", fifth + "2"]):
            notes.append(note(start + k * beat, 0.4, "triangle", hz(n), 0.55, attack=0.005, decay=0.3,
                              sustain=0.5, release=0.08))
        # The arpeggio in eighths, up and back down.
        pattern = [tones[0] + "4", tones[1] + "4", tones[2] + "4", tones[0] + "5",
                   tones[2] + "4", tones[1] + "4", tones[0] + "4", tones[1] + "4"]
        for k, n in enumerate(pattern):
            notes.append(note(start + k * beat / 2, 0.18, "square", hz(n), 0.11, decay=0.1, sustain=0.2,
                              release=0.06, lowpass=2200))
        # A kick on one and three, a hat on every off-beat.
        for k in (0, 2):
            notes.append(note(start + k * beat, 0.12, "sine", [130, 45], 0.7, decay=0.08, release=0.03))
        for k in range(4):
            notes.append(note(start + k * beat + beat / 2, 0.02, "noise", None, 0.08, release=0.02))
    # The tune: a bar of it to each chord, answered the second time round.
    tune = [
        [("E5", 0, 1), ("G5", 1, 1), ("C6", 2, 1.5), ("B5", 3.5, 0.5)],
        [("D5", 0, 1), ("G5", 1, 1), ("B5", 2, 2)],
        [("C5", 0, 1), ("E5", 1, 1), ("A5", 2, 1.5), ("G5", 3.5, 0.5)],
        [("F5", 0, 1), ("E5", 1, 0.5), ("D5", 1.5, 0.5), ("C5", 2, 2)],
        [("E5", 0, 1), ("G5", 1, 1), ("C6", 2, 1.5), ("D6", 3.5, 0.5)],
        [("B5", 0, 1), ("G5", 1, 1), ("D5", 2, 2)],
        [("C5", 0, 1), ("F5", 1, 1), ("A5", 2, 1), ("G5", 3, 1)],
        [("F5", 0, 1), ("D5", 1, 1), ("B4", 2, 1), ("D5", 3, 1)],
    ]
    for b, phrase in enumerate(tune):
        for n, at, beats in phrase:
            notes.append(note(b * bar + at * beat, beats * beat - 0.06, "triangle", hz(n), 0.3, attack=0.01,
                              decay=0.25, sustain=0.6, release=0.08))
    return {"seconds": len(chords) * bar, "loop": True, "gain": 0.6, "notes": notes}


def write_clips(root):
    folder = os.path.join(root, "Sounds", "Clips")
    if os.path.isdir(folder):
        for f in os.listdir(folder):
            os.remove(os.path.join(folder, f))
    os.makedirs(folder, exist_ok=True)
    clips = effects()
    clips["music"] = music()
    assert sorted(clips) == sorted(clip for _, clip, _, _ in SOUNDS), "a recipe for every sound"
    for name, recipe in clips.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            # One note a line: small, and a change to one note is one line of a diff.
            f.write("{\n")
            for key in ("seconds", "loop", "gain"):
                if key in recipe:
                    f.write(f'  "{key}": {json.dumps(recipe[key])},\n')
            f.write('  "notes": [\n')
            f.write(",\n".join("    " + json.dumps(n, separators=(",", ":")) for n in recipe["notes"]))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    write_clips(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets"))
