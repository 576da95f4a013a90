"""Sounds of the demo game: two music loops, two effects and a voice-like
glide, as 16-bit PCM WAVE files. Python 3 standard library only; writes
into games/demo/sound."""
import math
import os
import struct
import wave

RATE = 22050


def write(name, samples, channels=1):
    with wave.open(name, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def note(frequency, seconds, volume, shape=lambda p: math.sin(p)):
    count = int(seconds * RATE)
    attack, release = int(0.01 * RATE), int(0.08 * RATE)
    out = []
    for i in range(count):
        envelope = min(1.0, i / attack, (count - i) / release)
        out.append(volume * envelope * shape(2 * math.pi * frequency * i / RATE))
    return out


def mixdown(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def tune(melody, bass, beat, shape):
    lead = [s for f in melody for s in note(f, beat, 0.25, shape)]
    low = [s for f in bass for s in note(f, beat * 2, 0.18)]
    return mixdown(lead, low)


def hertz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def day_music():
    melody = [hertz(n) for n in (72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 71)]
    bass = [hertz(n) for n in (48, 53, 48, 55, 48, 53, 55, 43)]
    write("day.wav", tune(melody, bass, 0.25, math.sin))


def night_music():
    triangle = lambda p: 2 / math.pi * math.asin(math.sin(p))
    melody = [hertz(n) for n in (69, 72, 76, 72, 67, 71, 74, 71, 65, 69, 72, 69, 64, 68, 71, 76)]
    bass = [hertz(n) for n in (45, 43, 41, 40, 45, 43, 41, 40)]
    write("night.wav", tune(melody, bass, 0.3, triangle))


def click():
    write("click.wav", [s * math.exp(-i / 300) for i, s in enumerate(note(1500, 0.06, 0.5))])


def chime():
    bell = mixdown(note(880, 0.9, 0.3), note(1320, 0.9, 0.15), note(1760, 0.6, 0.08))
    write("chime.wav", [s * math.exp(-i / (0.3 * RATE)) for i, s in enumerate(bell)])


def voice():
    # A vowel-like glide: a falling buzz with two formant-ish partials.
    count = int(0.8 * RATE)
    out, phase = [], 0.0
    for i in range(count):
        t = i / count
        frequency = 260 - 80 * t + 20 * math.sin(t * 12)
        phase += 2 * math.pi * frequency / RATE
        envelope = math.sin(math.pi * t) ** 0.5
        out.append(envelope * 0.3 * (math.sin(phase) + 0.5 * math.sin(3 * phase) + 0.25 * math.sin(5 * phase)))
    write("hello.wav", out)


if __name__ == "__main__":
    os.makedirs("sound", exist_ok=True)
    os.chdir("sound")
    day_music()
    night_music()
    click()
    chime()
    voice()
