"""The demo's interlude movie: a moon rising over a night sea while the sky
turns from dusk to night, with a soft three-note chime. The frames and the
sound are made here; the Debian `ffmpeg` program (scripts/install-deps.sh)
encodes them as H.264 with AAC sound. Writes games/demo/movies/interlude.mp4."""
import math
import os
import struct
import subprocess

WIDTH, HEIGHT, RATE, SECONDS = 640, 360, 30, 3
HORIZON = 250
SOUND_RATE = 44100


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def frame(index):
    t = index / (RATE * SECONDS - 1)
    top = mix((70, 40, 110), (8, 10, 40), t)
    low = mix((230, 130, 90), (30, 40, 90), t)
    moon_x, moon_y, radius = 420, int(230 - 140 * t), 34
    rows = []
    for y in range(HEIGHT):
        if y < HORIZON:
            colour = mix(top, low, y / HORIZON)
        else:
            colour = mix((20, 30, 70), (5, 8, 25), (y - HORIZON) / (HEIGHT - HORIZON))
        row = bytearray(bytes(colour) * WIDTH)
        dy = y - moon_y
        if abs(dy) < radius and y < HORIZON:
            half = int(math.sqrt(radius * radius - dy * dy))
            row[(moon_x - half) * 3:(moon_x + half) * 3] = bytes((250, 240, 200)) * (2 * half)
        if y >= HORIZON:
            # The moon's path on the water: a shimmering band.
            width = 6 + int(4 * math.sin(y * 0.7 + index * 0.4))
            row[(moon_x - width) * 3:(moon_x + width) * 3] = bytes(mix(colour, (220, 210, 170), 1 - t * 0.4)) * (2 * width)
        rows.append(bytes(row))
    return b"".join(rows)


def chime():
    out = bytearray()
    notes = [(0.2, 659.25), (0.9, 783.99), (1.6, 987.77)]
    for i in range(SOUND_RATE * SECONDS):
        s = i / SOUND_RATE
        value = 0.0
        for start, frequency in notes:
            if s >= start:
                age = s - start
                value += 0.25 * math.exp(-age * 2.5) * math.sin(2 * math.pi * frequency * age)
        sample = max(-32767, min(32767, int(value * 32767)))
        out += struct.pack("<hh", sample, sample)
    return bytes(out)


here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "movies")
os.makedirs(target, exist_ok=True)
with open(os.path.join(target, "frames.rgb"), "wb") as out:
    for index in range(RATE * SECONDS):
        out.write(frame(index))
with open(os.path.join(target, "chime.raw"), "wb") as out:
    out.write(chime())
subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{WIDTH}x{HEIGHT}", "-r", str(RATE), "-i", "frames.rgb",
                "-f", "s16le", "-ar", str(SOUND_RATE), "-ac", "2", "-i", "chime.raw",
                "-c:v", "libx264", "-preset", "slow", "-crf", "26", "-pix_fmt", "yuv420p",
                "-c:a", "aac", "-b:a", "64k", "-bitexact", "-map_metadata", "-1", "-movflags", "+faststart",
                "interlude.mp4"], check=True, cwd=target)
for name in ("frames.rgb", "chime.raw"):
    os.remove(os.path.join(target, name))
