"""Buttons of the save and load menu (saveload.iet), in the style of the
title's. Python 3 standard library only; run from games/demo:

    python3 generate/saveload_art.py
"""
import os

import art

# The capitals the title does not use.
art.FONT.update({
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
})


if __name__ == "__main__":
    os.makedirs("images", exist_ok=True)
    os.chdir("images")
    art.button("save.png", "SAVE", (40, 90, 170), False)
    art.button("load.png", "LOAD", (40, 130, 100), False)
    art.button("back.png", "BACK", (120, 60, 80), False)
    # Nothing to load yet.
    art.button("load_off.png", "LOAD", (45, 50, 55), False)
