#!/usr/bin/env python3
"""Synthesizes the game's small sound effects and music loops into resources/Sounds/*.wav.

Run again after changing a recipe; the output is committed. Mono 16-bit PCM keeps the files small.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sounds")


def write(name, samples, rate=RATE):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        peak = max(1e-9, max(abs(s) for s in samples))
        scale = 0.8 * 32767 / peak
        w.writeframes(b"".join(struct.pack("<h", int(s * scale)) for s in samples))


def env(i, n, attack=0.01, release=0.3):
    t = i / n
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (1.0 - t) / release) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, wave_fn=math.sin, attack=0.01, release=0.3, rate=RATE):
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        # Frequency glides through the list over the sound's length.
        pos = (i / n) * (len(freqs) - 1)
        k = min(int(pos), len(freqs) - 2) if len(freqs) > 1 else 0
        f = freqs[k] + (freqs[k + 1] - freqs[k]) * (pos - k) if len(freqs) > 1 else freqs[0]
        out.append(wave_fn(2 * math.pi * f * t) * env(i, n, attack, release))
    return out


def noise(seconds, lowpass=0.2, attack=0.005, release=0.8, seed=1):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rnd.uniform(-1, 1) - y)
        out.append(y * env(i, n, attack, release))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def seq(notes, beat, rate=RATE):
    out = []
    for f in notes:
        out += tone([f], beat, attack=0.02, release=0.5, rate=rate) if f else [0.0] * int(beat * rate)
    return out


def square(x):
    return 1.0 if math.sin(x) >= 0 else -1.0


def main():
    os.makedirs(OUT, exist_ok=True)
    write("sfx_gui_button", tone([880, 660], 0.08))
    write("sfx_gui_buttonover", tone([1200], 0.04))
    write("sfx_gui_popup", tone([440, 880], 0.15))
    write("sfx_gui_levelselect", tone([660, 990], 0.12))
    write("sfx_gui_levelunlock", seq([523, 659, 784, 1047], 0.08))
    write("sfx_gui_levelstart", seq([392, 0, 392, 0, 784], 0.12))
    write("sfx_game_checkpoint", seq([784, 1175], 0.1))
    write("sfx_game_levelcompleted", seq([523, 659, 784, 1047, 0, 1047], 0.1))
    write("sfx_game_levelfailed", seq([392, 370, 349, 330], 0.15))
    write("sfx_booster_speed", mix(tone([200, 900], 0.5, square, release=0.4), noise(0.5, 0.5)))
    write("sfx_player_ridesplashimpact", noise(0.6, 0.15, seed=2))
    write("sfx_player_ridehitimpact", mix(noise(0.25, 0.05, seed=3), tone([90, 50], 0.25)))
    # A loop: no fade at either end so that it joins without a click.
    write("sfx_player_ridewakemovement", [s * 0.6 for s in noise(1.0, 0.08, attack=0, release=0, seed=4)])
    # Pickups climb a pitch scale while they follow each other, so each is one short bright note.
    write("sfx_pickup_coin", tone([1319, 1760], 0.09, release=0.5))
    write("sfx_pickup_diamond", seq([1047, 1319, 1568, 2093], 0.06))
    write("sfx_obstacle_smash", mix(noise(0.3, 0.3, seed=5), tone([160, 70], 0.2)))
    # The prize wheel: a short wooden click per piece boundary, and a fanfare when it stops.
    write("sfx_gui_wheeltick", mix(tone([1800, 1400], 0.03, release=0.8), noise(0.03, 0.4, release=0.9, seed=6)))
    write("sfx_gui_wheelprize", seq([784, 988, 1175, 1568, 0, 1568], 0.09))
    music_rate = 16000
    theme = [523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 659, 587]
    bass = [131, 0, 131, 0, 147, 0, 147, 0, 131, 0, 131, 0, 98, 0, 98, 0]
    beat = 0.1875
    write("music_MainTheme", mix(seq(theme, beat, music_rate), [0.5 * s for s in seq(bass, beat, music_rate)]), music_rate)
    # One race loop per world ("music_World" + the world number in two digits): a sunny major tune
    # over a bass line for the first world, the same shape brighter and quicker for the later ones.
    worlds = [
        ([392, 494, 587, 494, 440, 523, 659, 523, 392, 494, 587, 784, 740, 587, 494, 440],
         [98, 0, 98, 0, 110, 0, 110, 0, 98, 0, 98, 0, 147, 0, 147, 0], beat),
        ([440, 554, 659, 554, 494, 587, 740, 587, 440, 554, 659, 880, 831, 659, 554, 494],
         [110, 0, 110, 0, 123, 0, 123, 0, 110, 0, 147, 0, 165, 0, 165, 0], beat * 0.92),
        ([523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 659, 587],
         [131, 0, 131, 0, 147, 0, 175, 0, 131, 0, 131, 0, 196, 0, 196, 0], beat * 0.85),
    ]
    for number, (tune, line, world_beat) in enumerate(worlds, start=1):
        melody = seq(tune, world_beat, music_rate) * 2
        bassline = [0.5 * s for s in seq(line, world_beat, music_rate)] * 2
        write("music_World%02d" % number, mix(melody, bassline), music_rate)
    write("music_LevelComplete", seq([523, 659, 784, 1047, 784, 1047, 1319, 0], 0.2, music_rate), music_rate)
    write("music_LevelFailed", seq([440, 415, 392, 370, 349, 0], 0.25, music_rate), music_rate)


if __name__ == "__main__":
    main()
