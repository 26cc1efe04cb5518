#!/usr/bin/python3
"""Draws the program's skin pictures from the description below into
assets/skin/. Run it again after changing the description; the pictures are
committed, so the build does not need this script.

Needs Debian's python3-pil (run as tools/make_skin.py, which uses /usr/bin/python3).

Every picture is drawn four times larger and scaled down, which gives smooth
rounded corners and glyphs.
"""
import os
import sys

from PIL import Image, ImageDraw

# Design colours (red, green, blue).
NAVY = (45, 56, 84)          # the main window's background
NAVY_DARK = (36, 45, 68)
NAVY_LIGHT = (60, 75, 110)
STRIP_TOP = (56, 70, 104)
ACCENT = (34, 146, 196)      # the current step, the main action
ACCENT_HOVER = (58, 168, 214)
ACCENT_DOWN = (24, 116, 160)
DISABLED = (112, 122, 144)
WHITE = (255, 255, 255)
CLOSE_RED = (214, 69, 65)

# name: (width, height, kind, options). Kinds:
#   fill      plain colour with an optional vertical gradient
#   button    rounded rectangle, with an optional 1-pixel outline
#   step      a step of the wizard: left bar and soft highlight
#   glyph     a title-strip button: a glyph on a hover background
#   frame     a preview window's skin: title row, body and control row
#   media     a round playback button with a glyph (disabled: dimmed)
#   bar       a flat bar of one colour (seek and volume tracks, knobs)
#   broken    a picture frame torn across (the image viewer's error picture)
SKIN = {
    "bg_main": (824, 600, "fill", {"top": NAVY, "bottom": NAVY_DARK}),
    "title_strip": (824, 40, "fill", {"top": STRIP_TOP, "bottom": NAVY, "line": (74, 92, 132)}),
    "logo": (24, 24, "logo", {}),
    # Step buttons: normal, hover, and pressed, which is also the look of the current step.
    "nav_normal": (166, 34, "step", {"fill": None, "bar": None}),
    "nav_hover": (166, 34, "step", {"fill": NAVY_LIGHT, "bar": None}),
    "nav_down": (166, 34, "step", {"fill": ACCENT, "bar": WHITE}),  # also the current step
    # Next and Back: normal, mouse on, mouse down, disabled.
    "wizard_normal": (110, 32, "button", {"fill": ACCENT}),
    "wizard_hover": (110, 32, "button", {"fill": ACCENT_HOVER}),
    "wizard_down": (110, 32, "button", {"fill": ACCENT_DOWN}),
    "wizard_disabled": (110, 32, "button", {"fill": DISABLED}),
    # Tool buttons under the steps: outlined.
    "tool_normal": (140, 30, "button", {"fill": NAVY, "outline": (120, 140, 180)}),
    "tool_hover": (140, 30, "button", {"fill": NAVY_LIGHT, "outline": (160, 180, 220)}),
    "tool_down": (140, 30, "button", {"fill": NAVY_DARK, "outline": (160, 180, 220)}),
    "tool_disabled": (140, 30, "button", {"fill": NAVY, "outline": DISABLED}),
    # Light buttons of the pages (add files, browse ...).
    "page_normal": (100, 28, "button", {"fill": (236, 241, 248), "outline": (196, 206, 222)}),
    "page_hover": (100, 28, "button", {"fill": (222, 236, 248), "outline": ACCENT}),
    "page_down": (100, 28, "button", {"fill": (206, 224, 242), "outline": ACCENT_DOWN}),
    "page_disabled": (100, 28, "button", {"fill": (240, 240, 240), "outline": (214, 214, 214)}),
    # Picture buttons of the dialogs (OK and Cancel; Browse and Refresh; Open),
    # at the size each button takes from its normal picture.
    **{f"{name}_{state}": (w, h, "button", look)
       for name, w, h in (("dlg", 110, 30), ("dlgtool", 90, 24), ("dlgwide", 110, 24))
       for state, look in (("normal", {"fill": (236, 241, 248), "outline": (196, 206, 222)}),
                           ("hover", {"fill": (222, 236, 248), "outline": ACCENT}),
                           ("down", {"fill": (206, 224, 242), "outline": ACCENT_DOWN}),
                           ("disabled", {"fill": (240, 240, 240), "outline": (214, 214, 214)}))},
    # Title strip buttons: normal, hover, down for each glyph.
    **{f"{g}_{state}": (28, 26, "glyph", {"glyph": g, "state": state})
       for g in ("help", "min", "close", "home", "max", "restore") for state in ("normal", "hover", "down")},
    # The preview windows' frame: cut into nine pieces (36-pixel title row, 56-pixel control row).
    "preview_frame": (406, 376, "frame", {}),
    # Playback buttons of the video window: large play and pause, small others.
    **{f"{g}_{state}": (78 if g in ("play", "pause") else 34, 49 if g in ("play", "pause") else 34, "media",
                        {"glyph": g, "state": state})
       for g in ("play", "pause", "stop", "last", "next", "volume", "mute", "fullscreen", "fullscreen_restore",
                 "zoom_plus", "zoom_minus", "real_size", "fit_window", "rotate_left", "rotate_right")
       for state in ("normal", "hover", "down", "disabled")},
    # The image viewer's picture for a file that is not a picture: a torn frame.
    "image_error": (267, 33, "broken", {}),
    # Seek row and volume popup.
    "seek_track": (8, 5, "bar", {"fill": (86, 92, 108)}),
    "seek_played": (8, 5, "bar", {"fill": ACCENT}),
    "seek_knob": (24, 13, "bar", {"fill": WHITE, "round": True}),
    "volume_track": (3, 86, "bar", {"fill": ACCENT}),
    "volume_knob": (9, 9, "bar", {"fill": WHITE, "round": True}),
    "volume_bk": (26, 112, "bar", {"fill": (44, 44, 44)}),
}

# Skinned scroll bars: five skins. Each skin is a grid of 17 x 17 cells
# (columns: up, down, unused, vertical track, left, right, unused, horizontal
# track, corner; rows: normal, mouse over, pressed, disabled) and a thumb
# picture (columns: vertical body, vertical grip, horizontal body, horizontal
# grip; rows: normal, mouse over, pressed).
SCROLL_CELL = 17
SCROLL_SKINS = [
    # track, arrow face per look (normal, over, pressed, disabled), glyph, thumb per look (normal, over, pressed)
    {"track": (226, 231, 240), "face": [(204, 213, 228), (178, 204, 232), ACCENT, (226, 228, 232)],
     "glyph": NAVY, "thumb": [(150, 166, 196), ACCENT_HOVER, ACCENT]},
    {"track": (236, 236, 236), "face": [(214, 214, 214), (196, 196, 196), (160, 160, 160), (232, 232, 232)],
     "glyph": (64, 64, 64), "thumb": [(176, 176, 176), (150, 150, 150), (120, 120, 120)]},
    {"track": (226, 240, 228), "face": [(190, 222, 196), (160, 210, 170), (60, 150, 84), (224, 232, 226)],
     "glyph": (28, 84, 40), "thumb": [(120, 186, 134), (88, 170, 108), (60, 150, 84)]},
    {"track": NAVY_DARK, "face": [NAVY, NAVY_LIGHT, ACCENT_DOWN, (52, 58, 72)],
     "glyph": WHITE, "thumb": [(86, 104, 148), (110, 130, 178), ACCENT]},
    {"track": (250, 238, 224), "face": [(244, 214, 178), (240, 196, 146), (214, 120, 40), (242, 236, 230)],
     "glyph": (120, 60, 10), "thumb": [(232, 168, 104), (226, 146, 70), (214, 120, 40)]},
]
for n, skin in enumerate(SCROLL_SKINS, 1):
    SKIN[f"scroll_pic{n}"] = (9 * SCROLL_CELL, 4 * SCROLL_CELL, "scrollgrid", skin)
    SKIN[f"scroll_thumb{n}"] = (4 * SCROLL_CELL, 3 * SCROLL_CELL, "scrollthumb", skin)

# The colour button over a skinned combo box's drop-down button: a face per
# colour and state with a down arrow.
DROP_COLOURS = {"blue": (34, 110, 196), "green": (44, 150, 70), "black": (40, 40, 44),
                "yellow": (222, 178, 20), "red": (200, 52, 48)}
for colour, face in DROP_COLOURS.items():
    for state in ("normal", "mouseon", "mousedown", "disabled"):
        SKIN[f"drop_{colour}_{state}"] = (18, 20, "dropbutton", {"face": face, "state": state})

SCALE = 4


def rounded(draw, box, radius, fill, outline=None, width=1):
    draw.rounded_rectangle(box, radius=radius, fill=fill, outline=outline, width=width)


def draw_picture(w, h, kind, o):
    img = Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    W, H = w * SCALE, h * SCALE
    if kind == "fill":
        top, bottom = o["top"], o["bottom"]
        for y in range(H):
            t = y / max(1, H - 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            d.line([(0, y), (W, y)], fill=c + (255,))
        if "line" in o:
            d.rectangle([0, H - SCALE, W, H], fill=o["line"] + (255,))
    elif kind == "button":
        outline = o.get("outline")
        rounded(d, [0, 0, W - 1, H - 1], 5 * SCALE, o["fill"] + (255,),
                outline + (255,) if outline else None, SCALE if outline else 0)
    elif kind == "step":
        if o["fill"]:
            rounded(d, [2 * SCALE, 0, W - 1, H - 1], 6 * SCALE, o["fill"] + (255,))
        if o["bar"]:
            rounded(d, [6 * SCALE, 8 * SCALE, 9 * SCALE, H - 8 * SCALE], SCALE, o["bar"] + (255,))
    elif kind == "glyph":
        state, glyph = o["state"], o["glyph"]
        if state != "normal":
            bg = CLOSE_RED if glyph == "close" else NAVY_LIGHT
            if state == "down":
                bg = tuple(max(0, c - 24) for c in bg)
            rounded(d, [0, 0, W - 1, H - 1], 4 * SCALE, bg + (255,))
        ink = WHITE + (255,)
        cx, cy, s = W // 2, H // 2, SCALE
        if glyph == "close":
            d.line([(cx - 5 * s, cy - 5 * s), (cx + 5 * s, cy + 5 * s)], fill=ink, width=2 * s)
            d.line([(cx - 5 * s, cy + 5 * s), (cx + 5 * s, cy - 5 * s)], fill=ink, width=2 * s)
        elif glyph == "min":
            d.line([(cx - 6 * s, cy + 4 * s), (cx + 6 * s, cy + 4 * s)], fill=ink, width=2 * s)
        elif glyph == "help":
            d.ellipse([cx - 8 * s, cy - 8 * s, cx + 8 * s, cy + 8 * s], outline=ink, width=int(1.6 * s))
            d.arc([cx - 3 * s, cy - 5 * s, cx + 3 * s, cy + 1 * s], 180, 90, fill=ink, width=int(1.6 * s))
            d.line([(cx, cy + 1 * s), (cx, cy + 2 * s)], fill=ink, width=int(1.6 * s))
            d.ellipse([cx - 1 * s, cy + 4 * s, cx + 1 * s, cy + 6 * s], fill=ink)
        elif glyph == "home":
            d.polygon([(cx, cy - 8 * s), (cx - 8 * s, cy), (cx + 8 * s, cy)], fill=ink)
            d.rectangle([cx - 5 * s, cy, cx + 5 * s, cy + 7 * s], fill=ink)
            d.rectangle([cx - 1.5 * s, cy + 2 * s, cx + 1.5 * s, cy + 7 * s], fill=(0, 0, 0, 0))
        elif glyph == "max":
            d.rectangle([cx - 6 * s, cy - 5 * s, cx + 6 * s, cy + 5 * s], outline=ink, width=2 * s)
        elif glyph == "restore":
            d.rectangle([cx - 3 * s, cy - 7 * s, cx + 7 * s, cy + 2 * s], outline=ink, width=int(1.6 * s))
            d.rectangle([cx - 7 * s, cy - 3 * s, cx + 3 * s, cy + 6 * s], fill=NAVY + (255,) if state == "normal" else bg + (255,))
            d.rectangle([cx - 7 * s, cy - 3 * s, cx + 3 * s, cy + 6 * s], outline=ink, width=int(1.6 * s))
    elif kind == "frame":
        d.rectangle([0, 0, W, H], fill=(22, 24, 30, 255))
        for y in range(36 * SCALE):
            t = y / (36 * SCALE - 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(STRIP_TOP, NAVY))
            d.line([(0, y), (W, y)], fill=c + (255,))
        d.rectangle([0, H - 56 * SCALE, W, H], fill=NAVY_DARK + (255,))
        d.rectangle([0, 0, W - 1, H - 1], outline=(74, 92, 132, 255), width=SCALE)
    elif kind == "bar":
        if o.get("round"):
            rounded(d, [0, 0, W - 1, H - 1], min(W, H) // 2, o["fill"] + (255,))
        else:
            d.rectangle([0, 0, W, H], fill=o["fill"] + (255,))
    elif kind == "media":
        state, glyph = o["state"], o["glyph"]
        big = glyph in ("play", "pause")
        if big:
            ring = {"normal": ACCENT, "hover": ACCENT_HOVER, "down": ACCENT_DOWN, "disabled": DISABLED}[state]
            r = min(W, H) // 2 - SCALE
            d.ellipse([W // 2 - r, H // 2 - r, W // 2 + r, H // 2 + r], fill=ring + (255,))
        elif state in ("hover", "down"):
            bg = NAVY_LIGHT if state == "hover" else NAVY_DARK
            rounded(d, [0, 0, W - 1, H - 1], 6 * SCALE, bg + (255,))
        ink = (WHITE if state != "disabled" or big else DISABLED) + (255,)
        cx, cy, s = W // 2, H // 2, SCALE
        if glyph == "play":
            d.polygon([(cx - 6 * s, cy - 10 * s), (cx - 6 * s, cy + 10 * s), (cx + 11 * s, cy)], fill=ink)
        elif glyph == "pause":
            d.rectangle([cx - 8 * s, cy - 9 * s, cx - 3 * s, cy + 9 * s], fill=ink)
            d.rectangle([cx + 3 * s, cy - 9 * s, cx + 8 * s, cy + 9 * s], fill=ink)
        elif glyph == "stop":
            d.rectangle([cx - 7 * s, cy - 7 * s, cx + 7 * s, cy + 7 * s], fill=ink)
        elif glyph in ("last", "next"):
            k = -1 if glyph == "last" else 1
            for off in (-6, 3):
                x0 = cx + k * off * s
                d.polygon([(x0 - k * 5 * s, cy - 7 * s), (x0 - k * 5 * s, cy + 7 * s), (x0 + k * 5 * s, cy)], fill=ink)
        elif glyph in ("volume", "mute"):
            d.polygon([(cx - 10 * s, cy - 4 * s), (cx - 5 * s, cy - 4 * s), (cx + 1 * s, cy - 10 * s),
                       (cx + 1 * s, cy + 10 * s), (cx - 5 * s, cy + 4 * s), (cx - 10 * s, cy + 4 * s)], fill=ink)
            if glyph == "volume":
                d.arc([cx - 2 * s, cy - 7 * s, cx + 9 * s, cy + 7 * s], -60, 60, fill=ink, width=2 * s)
            else:
                d.line([(cx + 4 * s, cy - 5 * s), (cx + 12 * s, cy + 5 * s)], fill=ink, width=2 * s)
                d.line([(cx + 4 * s, cy + 5 * s), (cx + 12 * s, cy - 5 * s)], fill=ink, width=2 * s)
        elif glyph in ("fullscreen", "fullscreen_restore"):
            out = glyph == "fullscreen"
            for sx in (-1, 1):
                for sy in (-1, 1):
                    tip = (cx + sx * 10 * s, cy + sy * 10 * s) if out else (cx + sx * 3 * s, cy + sy * 3 * s)
                    d.line([tip, (tip[0] - sx * 6 * s * (1 if out else -1), tip[1])], fill=ink, width=2 * s)
                    d.line([tip, (tip[0], tip[1] - sy * 6 * s * (1 if out else -1))], fill=ink, width=2 * s)
        elif glyph in ("zoom_plus", "zoom_minus"):
            d.ellipse([cx - 9 * s, cy - 9 * s, cx + 5 * s, cy + 5 * s], outline=ink, width=2 * s)
            d.line([(cx + 3 * s, cy + 3 * s), (cx + 10 * s, cy + 10 * s)], fill=ink, width=3 * s)
            d.line([(cx - 6 * s, cy - 2 * s), (cx + 2 * s, cy - 2 * s)], fill=ink, width=2 * s)
            if glyph == "zoom_plus":
                d.line([(cx - 2 * s, cy - 6 * s), (cx - 2 * s, cy + 2 * s)], fill=ink, width=2 * s)
        elif glyph == "real_size":
            for x0 in (cx - 7 * s, cx + 5 * s):
                d.line([(x0 - 2 * s, cy - 5 * s), (x0, cy - 7 * s), (x0, cy + 7 * s)], fill=ink, width=2 * s)
            for y0 in (cy - 3 * s, cy + 3 * s):
                d.ellipse([cx - 1.5 * s, y0 - 1.5 * s, cx + 1.5 * s, y0 + 1.5 * s], fill=ink)
        elif glyph == "fit_window":
            d.rectangle([cx - 10 * s, cy - 8 * s, cx + 10 * s, cy + 8 * s], outline=ink, width=2 * s)
            d.rectangle([cx - 5 * s, cy - 3 * s, cx + 5 * s, cy + 3 * s], fill=ink)
        elif glyph in ("rotate_left", "rotate_right"):
            k = 1 if glyph == "rotate_right" else -1
            d.arc([cx - 8 * s, cy - 8 * s, cx + 8 * s, cy + 8 * s], 200 if k > 0 else 20, 520 if k > 0 else 340,
                  fill=ink, width=2 * s)
            tip = (cx + k * 8 * s, cy - 2 * s)
            d.polygon([(tip[0] - 4 * s, tip[1] - 3 * s), (tip[0] + 4 * s, tip[1] - 3 * s), (tip[0], tip[1] + 3 * s)],
                      fill=ink)
    elif kind == "broken":
        ink = DISABLED + (255,)
        rounded(d, [0, 0, W - 1, H - 1], 4 * SCALE, (30, 33, 42, 255), ink, SCALE)
        # A small picture (a hill under a sun) torn by a zigzag.
        x0, y0, s = 12 * SCALE, 6 * SCALE, SCALE
        d.rectangle([x0, y0, x0 + 26 * s, y0 + 20 * s], outline=ink, width=2 * s)
        d.polygon([(x0 + 3 * s, y0 + 17 * s), (x0 + 10 * s, y0 + 8 * s), (x0 + 16 * s, y0 + 17 * s)], fill=ink)
        d.ellipse([x0 + 17 * s, y0 + 4 * s, x0 + 22 * s, y0 + 9 * s], fill=ink)
        d.line([(x0 + 13 * s, y0 - 1 * s), (x0 + 10 * s, y0 + 6 * s), (x0 + 15 * s, y0 + 12 * s),
                (x0 + 11 * s, y0 + 21 * s)], fill=CLOSE_RED + (255,), width=2 * s)
    elif kind == "logo":
        # A seal: a rounded shield in the accent colour with a white keyhole.
        rounded(d, [0, 0, W - 1, H - 1], 6 * SCALE, ACCENT + (255,))
        cx = W // 2
        d.ellipse([cx - 4 * SCALE, 5 * SCALE, cx + 4 * SCALE, 13 * SCALE], fill=WHITE + (255,))
        d.polygon([(cx - 2 * SCALE, 11 * SCALE), (cx + 2 * SCALE, 11 * SCALE),
                   (cx + 3 * SCALE, 19 * SCALE), (cx - 3 * SCALE, 19 * SCALE)], fill=WHITE + (255,))
    elif kind == "scrollgrid":
        draw_scroll_grid(d, o)
    elif kind == "scrollthumb":
        draw_scroll_thumb(d, o)
    elif kind == "dropbutton":
        face = o["face"]
        state = o["state"]
        if state == "mouseon":
            face = tuple(min(255, c + 40) for c in face)
        elif state == "mousedown":
            face = tuple(max(0, c - 40) for c in face)
        elif state == "disabled":
            grey = sum(face) // 3
            face = tuple((grey + 2 * 200) // 3 for _ in face)
        d.rectangle([0, 0, W, H], fill=face + (255,))
        cx, cy, s = W // 2, H // 2, SCALE
        d.polygon([(cx - 4 * s, cy - 2 * s), (cx + 4 * s, cy - 2 * s), (cx, cy + 3 * s)], fill=WHITE + (255,))
    return img.resize((w, h), Image.LANCZOS)


def arrow(d, box, direction, ink):
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 5
    points = {"up": [(cx, cy - r), (cx - 1.6 * r, cy + r), (cx + 1.6 * r, cy + r)],
              "down": [(cx, cy + r), (cx - 1.6 * r, cy - r), (cx + 1.6 * r, cy - r)],
              "left": [(cx - r, cy), (cx + r, cy - 1.6 * r), (cx + r, cy + 1.6 * r)],
              "right": [(cx + r, cy), (cx - r, cy - 1.6 * r), (cx - r, cy + 1.6 * r)]}[direction]
    d.polygon(points, fill=ink)


def draw_scroll_grid(d, o):
    c = SCROLL_CELL * SCALE
    for row in range(4):
        face = o["face"][row]
        ink = o["glyph"] + (255,) if row < 3 else tuple(max(0, v - 40) for v in o["face"][3]) + (255,)
        track = o["track"] if row < 2 else tuple(max(0, v - 12) for v in o["track"])
        for col in range(9):
            box = [col * c, row * c, col * c + c - 1, row * c + c - 1]
            d.rectangle(box, fill=o["track"] + (255,))
            if col in (3, 7, 2, 6, 8):
                d.rectangle(box, fill=track + (255,))
                continue
            inner = [box[0] + SCALE, box[1] + SCALE, box[2] - SCALE, box[3] - SCALE]
            rounded(d, inner, 3 * SCALE, face + (255,))
            arrow(d, inner, {0: "up", 1: "down", 4: "left", 5: "right"}[col], ink)


def draw_scroll_thumb(d, o):
    c = SCROLL_CELL * SCALE
    for row in range(3):
        face = o["thumb"][row] + (255,)
        line = tuple(min(255, v + 60) for v in o["thumb"][row]) + (255,)
        for col in range(4):
            x0, y0 = col * c, row * c
            vertical = col < 2
            if vertical:
                body = [x0 + 3 * SCALE, y0, x0 + c - 3 * SCALE - 1, y0 + c - 1]
            else:
                body = [x0, y0 + 3 * SCALE, x0 + c - 1, y0 + c - 3 * SCALE - 1]
            rounded(d, body, 2 * SCALE, face)
            if col in (1, 3):
                for k in (-3, 0, 3):
                    if vertical:
                        y = y0 + c // 2 + k * SCALE
                        d.line([(x0 + 5 * SCALE, y), (x0 + c - 5 * SCALE, y)], fill=line, width=SCALE)
                    else:
                        x = x0 + c // 2 + k * SCALE
                        d.line([(x, y0 + 5 * SCALE), (x, y0 + c - 5 * SCALE)], fill=line, width=SCALE)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "skin")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, kind, options) in SKIN.items():
        draw_picture(w, h, kind, options).save(os.path.join(out, name + ".png"), optimize=True)
    print(f"{len(SKIN)} pictures in {out}")


if __name__ == "__main__":
    main()
