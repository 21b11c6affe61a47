"""The look of Mirelux in one place: colours, strokes, fonts and the shared canvas sizes.

Change a value here and every picture that uses it follows at the next build.
"""

# Canvas
CANVAS_W = 750
CANVAS_H = 1334

# Strokes and shapes
OUTLINE = 4            # outline width of every object, in points
CORNER = 18            # corner radius of panels and buttons
SHADOW_OPACITY = 0.15  # the flat ground shadow under standing things
BUTTON_MIN = 88        # the smallest side of a button

# Palette
SEA = "#5EC8E5"
DEEP_SEA = "#2E8FC0"
FOAM = "#E8F8FF"
SAND = "#F6E3B4"
WET_SAND = "#E3C98F"
GRASS = "#8BD17C"
DARK_GRASS = "#5FAE55"
WOOD = "#C98B4F"
DARK_WOOD = "#8A5A2E"
OUTLINE_BROWN = "#5A3E2B"
PANEL = "#FFF6E5"
PANEL_BORDER = "#E7C9A0"
ACCENT = "#FF8A5B"
ACCENT_PRESSED = "#E06A3B"
GOLD = "#FFC83D"
GOLD_OUTLINE = "#C8901A"
TEXT = "#4A3428"
TEXT_ON_ACCENT = "#FFFFFF"
DIM = "#000000"
DIM_OPACITY = 0.45

# A few supporting tones, all kept close to the palette above
SKY = "#BFEAF5"
SKY_HIGH = "#A9E0F0"
CLOUD = "#FFFFFF"
LEAF = "#6CC06A"
ROOF_RED = "#F07A5A"
ROOF_BLUE = "#6FB6E0"
DISABLED = "#CFC3B3"
DISABLED_TEXT = "#8E8276"
PINK = "#F6A8B4"
BLUSH = "#FFB3A7"

# Fonts (found through fontconfig)
FONT_FAMILY = "Comfortaa"
FONT_WEIGHT = "bold"
CJK_FAMILY = "WenQuanYi Micro Hei"


def _rgb(hexcolour):
    h = hexcolour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(c))) for c in rgb)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def darker(colour, amount=0.38):
    """The darker tone of a fill used for its outline: toward outline brown, never black."""
    r, g, b = _rgb(colour)
    dark = [c * (1 - amount) for c in (r, g, b)]
    # a very dark fill still gets a visible, warm outline
    if sum(dark) < 90:
        dark = [c + 18 for c in dark]
    return _hex(dark)


def lighter(colour, amount=0.35):
    """The highlight tone of a fill."""
    return mix(colour, "#FFFFFF", amount)
