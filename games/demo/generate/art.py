"""Pictures of the demo game, drawn from gradients, shapes and a tiny pixel
font. Python 3 standard library only; writes into games/demo/images."""
import math
import os
import random

from pngfile import write_grey, write_rgba

W, H = 1280, 720

# 5 x 7 capitals for the buttons and the title; '#' is ink.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    " ": ["....."] * 7,
}


def text_mask(text, scale):
    """Returns (width, height, ink(x, y)) of `text` drawn at `scale`."""
    width = (len(text) * 6 - 1) * scale
    height = 7 * scale

    def ink(x, y):
        if x < 0 or y < 0 or x >= width or y >= height:
            return False
        cell, column = divmod(x // scale, 6)
        return column < 5 and FONT[text[cell]][y // scale][column] == "#"
    return width, height, ink


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def clamp(v):
    return max(0, min(255, int(v)))


def gradient(top, bottom):
    return lambda x, y: mix(top, bottom, y / (H - 1))


def title():
    sky = gradient((18, 20, 60), (90, 40, 110))
    label_w, label_h, label = text_mask("VELMORA", 14)
    lx, ly = (W - label_w) // 2, 120
    dots = random.Random(7)
    stars = [(dots.randrange(W), dots.randrange(420), 1 + i % 3) for i in range(90)]

    def pixel(x, y):
        r, g, b = sky(x, y)
        for sx, sy, size in stars:
            if abs(x - sx) + abs(y - sy) <= size:
                r, g, b = 240, 240, 255
        if label(x - lx, y - ly):
            shade = 1 - (y - ly) / label_h * 0.4
            r, g, b = clamp(255 * shade), clamp(220 * shade), clamp(120 * shade)
        elif label(x - lx - 6, y - ly - 6):
            r, g, b = r // 3, g // 3, b // 3
        return (r, g, b, 255)
    write_rgba("title.png", W, H, pixel)


def button(name, text, colour, lit):
    bw, bh, radius = 320, 64, 24
    tw, th, ink = text_mask(text, 5)
    tx, ty = (bw - tw) // 2, (bh - th) // 2

    def pixel(x, y):
        cx = min(max(x, radius), bw - 1 - radius)
        cy = min(max(y, radius), bh - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return (0, 0, 0, 0)
        base = mix(colour, (255, 255, 255), 0.35) if lit else colour
        shade = mix(base, (0, 0, 0), y / bh * 0.35)
        if d > radius - 3:
            shade = (250, 230, 160) if lit else (200, 200, 220)
        if ink(x - tx, y - ty):
            shade = (255, 255, 255)
        alpha = clamp((radius - d) * 255) if d > radius - 1 else 255
        return shade + (alpha,)
    write_rgba(name, bw, bh, pixel)


def meadow():
    sky = gradient((110, 170, 235), (235, 225, 200))

    def pixel(x, y):
        r, g, b = sky(x, y)
        sun = math.hypot(x - 1000, y - 150)
        if sun < 70:
            r, g, b = 255, 240, 180
        elif sun < 110:
            t = (sun - 70) / 40
            r, g, b = mix((255, 230, 170), (r, g, b), t)
        hill1 = 470 + 40 * math.sin(x / 170)
        hill2 = 540 + 30 * math.sin(x / 95 + 1.3)
        if y > hill2:
            r, g, b = mix((70, 150, 60), (40, 100, 40), (y - hill2) / (H - hill2 + 1))
        elif y > hill1:
            r, g, b = mix((120, 170, 110), (90, 140, 90), (y - hill1) / 80)
        return (r, g, b, 255)
    write_rgba("meadow.png", W, H, pixel)


def night():
    sky = gradient((8, 10, 35), (40, 30, 80))
    dots = random.Random(11)
    stars = [(dots.randrange(W), dots.randrange(480), i % 2) for i in range(140)]

    def pixel(x, y):
        r, g, b = sky(x, y)
        for sx, sy, size in stars:
            if abs(x - sx) <= size and abs(y - sy) <= size:
                r, g, b = 230, 230, 255
        moon = math.hypot(x - 640, y - 120)
        if moon < 60 and math.hypot(x - 665, y - 105) >= 52:
            r, g, b = 250, 245, 210
        ground = 560 + 25 * math.sin(x / 130)
        if y > ground:
            r, g, b = 15, 25, 30
        return (r, g, b, 255)
    write_rgba("night.png", W, H, pixel)


def character(name, body, accent):
    cw, ch = 300, 520

    def pixel(x, y):
        head = math.hypot(x - 150, y - 110)
        if head < 78:
            shade = mix((250, 225, 200), (210, 170, 150), max(0, (x - 120) / 120))
            eye = (math.hypot(x - 122, y - 112) < 8) or (math.hypot(x - 178, y - 112) < 8)
            if eye:
                return (40, 40, 60, 255)
            if y < 80 - abs(x - 150) * 0.1 or head > 70:
                return accent + (255,)
            return shade + (255,)
        if 190 <= y < ch:
            half = 60 + (y - 190) * 0.28
            if abs(x - 150) <= half:
                shade = mix(body, (0, 0, 0), abs(x - 150) / half * 0.4)
                if abs(x - 150) > half - 4:
                    shade = accent
                return shade + (255,)
        return (0, 0, 0, 0)
    write_rgba(name, cw, ch, pixel)


def panel():
    pw, ph = 1200, 200

    def pixel(x, y):
        edge = min(x, y, pw - 1 - x, ph - 1 - y)
        if edge < 3:
            return (220, 210, 255, 230)
        return mix((20, 20, 50), (40, 30, 80), y / ph) + (190,)
    write_rgba("panel.png", pw, ph, pixel)


def name_plate():
    write_rgba("plate.png", 220, 44, lambda x, y: mix((90, 60, 150), (50, 30, 100), y / 44) + (220,))


def glyph():
    def pixel(x, y):
        # A downward triangle 20 wide, 14 high.
        if y < 14 and abs(x - 10) <= (14 - y) * 10 / 14:
            return (255, 230, 120, 255)
        return (0, 0, 0, 0)
    write_rgba("glyph.png", 21, 16, pixel)


def sparks():
    for frame in range(4):
        radius = 10 + frame * 8

        def pixel(x, y, radius=radius, frame=frame):
            dx, dy = x - 40, y - 40
            d = math.hypot(dx, dy)
            angle = math.atan2(dy, dx) + frame * math.pi / 8
            reach = radius * (0.55 + 0.45 * abs(math.cos(angle * 2)))
            if d <= reach:
                glow = 1 - d / (reach + 1)
                return (255, clamp(200 + 55 * glow), clamp(120 + 135 * glow), clamp(255 * (0.5 + glow / 2)))
            return (0, 0, 0, 0)
        write_rgba("spark%d.png" % (frame + 1), 80, 80, pixel)


def auto_mark():
    tw, th, ink = text_mask("AUTO", 3)

    def pixel(x, y):
        if ink(x - 8, y - 6):
            return (255, 255, 255, 255)
        return (200, 60, 60, 200)
    write_rgba("auto.png", tw + 16, th + 12, pixel)


def rule():
    # A clock wipe softened by rings: darker values change first.
    def value(x, y):
        angle = (math.atan2(y - H / 2, x - W / 2) + math.pi) / (2 * math.pi)
        ring = math.hypot(x - W / 2, y - H / 2) / 900
        return clamp(angle * 200 + ring * 55)
    write_grey("rule.png", W, H, value)


if __name__ == "__main__":
    os.makedirs("images", exist_ok=True)
    os.chdir("images")
    title()
    button("start.png", "START", (40, 90, 170), False)
    button("start_on.png", "START", (40, 90, 170), True)
    button("auto_btn.png", "AUTO", (40, 130, 100), False)
    button("auto_btn_on.png", "AUTO", (40, 130, 100), True)
    button("settings.png", "SETTINGS", (110, 90, 40), False)
    button("settings_on.png", "SETTINGS", (110, 90, 40), True)
    button("quit.png", "QUIT", (120, 60, 80), False)
    button("quit_on.png", "QUIT", (120, 60, 80), True)
    meadow()
    night()
    character("mika.png", (200, 80, 110), (90, 40, 60))
    character("ren.png", (60, 110, 190), (30, 40, 80))
    panel()
    name_plate()
    glyph()
    sparks()
    auto_mark()
    rule()
