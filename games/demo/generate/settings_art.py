"""Pictures of the demo's settings screen (settings.iet): its panel, the
sliders' track and knob. Python 3 standard library only; writes into
games/demo/images (run from games/demo)."""
import math
import os

import art
from art import mix, text_mask
from pngfile import write_rgba

# The labels need two capitals the title's font does not have.
art.FONT.update({
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
})


def settings_panel():
    pw, ph = 800, 330

    labels = [(text_mask(word, 3), top) for word, top in (("MUSIC", 64), ("EFFECTS", 144), ("NAME", 228))]

    def pixel(x, y):
        edge = min(x, y, pw - 1 - x, ph - 1 - y)
        if edge < 3:
            return (220, 210, 255, 235)
        for (_, _, ink), top in labels:
            if ink(x - 60, y - top):
                return (255, 255, 255, 255)
        # Two bands where the sliders lie, one where the name is typed.
        if 54 <= y < 94 or 134 <= y < 174 or 214 <= y < 262:
            return mix((50, 40, 100), (70, 50, 120), (y % 40) / 40) + (230,)
        return mix((20, 20, 50), (40, 30, 80), y / ph) + (215,)
    write_rgba("settings_panel.png", pw, ph, pixel)


def slider_track():
    tw, th = 400, 28

    def pixel(x, y):
        # A rounded groove along the middle, transparent around it.
        if abs(y - th / 2 + 0.5) < 5 and 4 <= x < tw - 4:
            return (200, 190, 240, 255) if abs(y - th / 2 + 0.5) < 4 else (120, 110, 170, 255)
        return (0, 0, 0, 0)
    write_rgba("slider_track.png", tw, th, pixel)


def slider_knob():
    size = 28
    centre = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > size / 2:
            return (0, 0, 0, 0)
        glow = 1 - d / (size / 2)
        return mix((230, 160, 60), (255, 240, 170), glow) + (255,)
    write_rgba("slider_knob.png", size, size, pixel)


if __name__ == "__main__":
    os.makedirs("images", exist_ok=True)
    os.chdir("images")
    settings_panel()
    slider_track()
    slider_knob()
