#!/usr/bin/env python3
"""Writes the program's own artwork and small data files into resources/: the SVG icons, cursors and logos
(resources/icons), the program's copies of the assets-folder icons (resources/assets, named by their path below
"svg/" with "/" turned into "_"), the two pictures (resources/images), the glitch patterns (resources/glitch),
the preview phrases (resources/midi) and the preview configuration (resources/config). Everything is drawn
here from simple geometry; run it again after a change and commit what it writes. The product logo
(resources/icons/o5.svg) is kept by hand."""
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "resources"


def num(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(w, h, body, size=None):
    dims = ' width="%s" height="%s"' % size if size else ""
    return '<svg xmlns="http://www.w3.org/2000/svg"%s viewBox="0 0 %s %s">%s</svg>\n' % (dims, w, h, body)


def path(d, extra=""):
    return '<path%s d="%s"/>' % (extra, d)


# Holes are cut by running their outline the other way round (the icon loader fills with non-zero winding).
EVEN = ' fill-rule="evenodd"'


def stroke(width, cap="round"):
    return ' fill="none" stroke="#000" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"' % (num(width), cap)


def circle(cx, cy, r, clockwise=True):
    s = 1 if clockwise else 0
    return "M%s %sa%s %s 0 1 %d 0 %sa%s %s 0 1 %d 0 %sZ" % (
        num(cx), num(cy - r), num(r), num(r), s, num(2 * r), num(r), num(r), s, num(-2 * r))


def rect(x, y, w, h, r=0):
    if r <= 0:
        return "M%s %sh%sv%sh%sZ" % (num(x), num(y), num(w), num(h), num(-w))
    return ("M%s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sh%sa%s %s 0 0 1 %s %sv%sa%s %s 0 0 1 %s %sZ" % (
        num(x + r), num(y), num(w - 2 * r), num(r), num(r), num(r), num(r), num(h - 2 * r), num(r), num(r),
        num(-r), num(r), num(-(w - 2 * r)), num(r), num(r), num(-r), num(-r), num(-(h - 2 * r)), num(r), num(r),
        num(r), num(-r)))


def poly(*pts):
    return "M" + "L".join("%s %s" % (num(x), num(y)) for x, y in pts) + "Z"


def hole(*pts):
    """A polygon running counter-clockwise on screen, to cut a hole into a clockwise outline."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
    return poly(*(pts if area < 0 else pts[::-1]))


def rect_hole(x, y, w, h):
    return hole((x, y), (x + w, y), (x + w, y + h), (x, y + h))


def polyline(*pts):
    return "M" + "L".join("%s %s" % (num(x), num(y)) for x, y in pts)


def ring_arc(cx, cy, r, start, end):
    """An open arc (degrees, clockwise on screen) as a path to stroke."""
    a0, a1 = math.radians(start), math.radians(end)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    large = 1 if (end - start) % 360 > 180 else 0
    return "M%s %sA%s %s 0 %d 1 %s %s" % (num(x0), num(y0), num(r), num(r), large, num(x1), num(y1))


HEART = "M256 464C175.4 416 32 284 32 184S121.6 44 256 152C390.4 44 480 84 480 184S336.6 416 256 464Z"
HEART_INNER = "M256 414C315 379.2 420 283.5 420 211S354.4 109.5 256 187.8C157.6 109.5 92 138.5 92 211S197 379.2 256 414Z"


def magnifier(sign=None):
    body = path(circle(208, 208, 144), stroke(56)) + path(poly((318, 354), (354, 318), (480, 444), (444, 480)))
    if sign:
        body += path("M144 208H272" + ("M208 144V272" if sign == "+" else ""), stroke(40, "butt"))
    return svg(512, 512, body)


def power(filled):
    body = path(ring_arc(256, 280, 176, -55, 235), stroke(56 if filled else 36)) + path("M256 48V264", stroke(56 if filled else 36))
    return svg(512, 512, body)


def wave(points):
    return svg(512, 512, path(polyline(*points), stroke(48)))


def cursor(body):
    # Cursors: black shapes with a white rim so they show on any background.
    return svg(32, 32, '<g fill="#000" stroke="#fff" stroke-width="1.5" stroke-linejoin="round">%s</g>' % body, (32, 32))


def toolbar(body):
    return svg(24, 24, body, (24, 24))


sine = [(32 + i * 4.5, 256 - 160 * math.sin(i * 4.5 / 448 * 2 * math.pi)) for i in range(0, 100)] + [(480, 256)]

ICONS = {
    # Pattern editor cursors.
    "cursor-brush.svg": cursor(path(poly((20, 4), (28, 12), (15, 21), (11, 17))) + path("M10 18l4 4c-1 5-6 7-11 6 2-2 2-4 3-6z")),
    "cursor-delete.svg": cursor(path(poly((6, 10), (10, 6), (16, 12), (22, 6), (26, 10), (20, 16), (26, 22), (22, 26),
                                          (16, 20), (10, 26), (6, 22), (12, 16)))),
    "cursor-hand-paper.svg": cursor(path(rect(8, 14, 16, 14, 4)) + path(rect(9, 5, 3.5, 12, 1.75)) + path(rect(13.5, 3, 3.5, 13, 1.75))
                                    + path(rect(18, 4, 3.5, 12, 1.75)) + path(poly((24, 16), (27.5, 11), (30, 12.5), (26.5, 19)))),
    "cursor-hand-rock.svg": cursor(path(rect(7, 10, 18, 18, 5)) + path(rect(8, 7, 16, 6, 3))),
    "cursor-pencil-alt.svg": cursor(path(poly((4, 28), (6, 21), (22, 5), (27, 10), (11, 26)))),
    "cursor-select.svg": cursor(path(poly((6, 3), (6, 25), (11.5, 20), (15, 28), (19, 26.5), (15.5, 18.5), (23, 18.5)))),
    "cursor-scissors.svg": cursor(path(circle(9, 23, 4)) + path(circle(23, 23, 4)) + path(poly((11, 19), (20, 3), (22, 4), (14, 21)))
                                  + path(poly((21, 19), (12, 3), (10, 4), (18, 21)))),
    # Light line icons.
    "light_grip-vertical.svg": svg(320, 512, path(circle(96, 128, 32) + circle(224, 128, 32) + circle(96, 256, 32) + circle(224, 256, 32)
                                                  + circle(96, 384, 32) + circle(224, 384, 32))),
    "light_plus.svg": svg(448, 512, path("M224 96V416M64 256H384", stroke(32))),
    "light_times.svg": svg(320, 512, path("M48 144L272 368M272 144L48 368", stroke(32))),
    # Regular (outlined) icons.
    "regular-eraser.svg": svg(512, 512, path(poly((272, 64), (464, 256), (256, 464), (160, 464), (48, 352)), stroke(40))
                                        + path("M160 176L352 368M256 464H464", stroke(40))),
    "regular-lasso.svg": svg(512, 512, '<ellipse cx="256" cy="192" rx="208" ry="128"%s/>' % stroke(40)
                                       + path("M136 296C104 352 136 400 192 392C232 386 232 448 192 472", stroke(40))),
    "regular-paint-brush.svg": svg(512, 512, path(poly((424, 40), (472, 88), (248, 336), (176, 264)), stroke(40))
                                             + path("M160 296C96 296 72 344 72 400C72 440 48 456 32 464C96 488 200 472 216 360Z", stroke(40))),
    "regular-pencil.svg": svg(512, 512, path(poly((64, 448), (88, 344), (368, 64), (448, 144), (168, 424)), stroke(40))
                                        + path("M312 120L392 200", stroke(40))),
    "regular-repeat.svg": svg(512, 512, path("M96 256V208C96 164 132 128 176 128H432M376 72L432 128L376 184", stroke(44))
                                        + path("M416 256V304C416 348 380 384 336 384H80M136 440L80 384L136 328", stroke(44))),
    "regular-sliders.svg": svg(512, 512, path("M48 112H176M272 112H464M48 256H304M400 256H464M48 400H112M208 400H464", stroke(40))
                                         + path(circle(224, 112, 40), stroke(40)) + path(circle(352, 256, 40), stroke(40))
                                         + path(circle(160, 400, 40), stroke(40))),
    "regular_clock.svg": svg(512, 512, path(circle(256, 256, 216), stroke(40)) + path("M256 128V256L344 320", stroke(40))),
    "regular_heart.svg": svg(512, 512, path(HEART + HEART_INNER, EVEN)),
    "regular_magnifying-glass-minus.svg": magnifier("-"),
    "regular_magnifying-glass-plus.svg": magnifier("+"),
    "regular_maximize.svg": svg(448, 512, path("M32 192V96H128M320 96H416V192M416 320V416H320M128 416H32V320", stroke(40))),
    "regular_power-off.svg": power(False),
    # Solid icons.
    "solid_arrow-right-from-arc.svg": svg(512, 512, path(ring_arc(256, 256, 208, 60, 300), stroke(56))
                                                    + path(poly((192, 224), (368, 224), (368, 144), (496, 256), (368, 368), (368, 288), (192, 288)))),
    "solid_calculator.svg": svg(384, 512, path(rect(16, 16, 352, 480, 48) + rect_hole(64, 64, 256, 96)
                                               + "".join(rect_hole(64 + c * 96, 208 + r * 96, 64, 64) for r in range(3) for c in range(3)))),
    "solid_circle-caret-down.svg": svg(512, 512, path(circle(256, 256, 240) + hole((160, 208), (256, 320), (352, 208)))),
    "solid_circle-caret-right.svg": svg(512, 512, path(circle(256, 256, 240) + hole((208, 160), (320, 256), (208, 352)))),
    "solid_heart.svg": svg(512, 512, path(HEART)),
    "solid_music-alt.svg": svg(512, 512, path(poly((176, 112), (464, 48), (464, 376), (432, 376), (432, 144), (208, 192), (208, 416), (176, 416)))
                                         + '<ellipse cx="128" cy="416" rx="80" ry="56"/><ellipse cx="384" cy="376" rx="80" ry="56"/>'),
    "solid_plus.svg": svg(448, 512, path(poly((184, 64), (264, 64), (264, 216), (416, 216), (416, 296), (264, 296), (264, 448),
                                              (184, 448), (184, 296), (32, 296), (32, 216), (184, 216)))),
    "solid_power-off.svg": power(True),
    "solid_routing_zoom.svg": svg(512, 512, path(circle(208, 208, 144), stroke(56)) + path(poly((318, 354), (354, 318), (480, 444), (444, 480)))
                                            + path(rect(136, 144, 48, 48, 8) + rect(232, 224, 48, 48, 8)) + path("M176 176L248 240", stroke(20))),
    "solid_search.svg": magnifier(),
    "solid_sigma.svg": svg(384, 512, path(poly((32, 48), (352, 48), (352, 136), (296, 136), (296, 112), (144, 112), (256, 256),
                                               (144, 400), (296, 400), (296, 376), (352, 376), (352, 464), (32, 464), (32, 416),
                                               (176, 256), (32, 96)))),
    "solid_times-circle.svg": svg(512, 512, path(circle(256, 256, 240) + hole((176, 144), (256, 224), (336, 144), (368, 176), (288, 256),
                                                                           (368, 336), (336, 368), (256, 288), (176, 368), (144, 336),
                                                                           (224, 256), (144, 176)))),
    "solid_wave-sine.svg": wave(sine),
    "solid_wave-square.svg": wave([(32, 256), (32, 96), (256, 96), (256, 416), (480, 416), (480, 256)]),
    "solid_wave-triangle.svg": wave([(32, 256), (144, 96), (368, 416), (480, 256)]),
    "mixer.svg": svg(512, 512, path("M96 48V464M256 48V464M416 48V464", stroke(24)) + path(rect(56, 288, 80, 56, 12) + rect(216, 128, 80, 56, 12)
                                                                                          + rect(376, 224, 80, 56, 12))),
    "solid_download.svg": svg(512, 512, path(poly((216, 32), (296, 32), (296, 224), (384, 224), (256, 368), (128, 224), (216, 224)))
                                        + path(rect(32, 352, 448, 128, 32))),
    "solid_play.svg": svg(384, 512, path(poly((48, 48), (352, 256), (48, 464)))),
    "solid_stop.svg": svg(448, 512, path(rect(48, 80, 352, 352, 40))),
    "solid_triangle-exclamation.svg": svg(512, 512, path(poly((256, 32), (496, 464), (16, 464)) + rect_hole(232, 176, 48, 160)
                                                         + circle(256, 392, 28, False))),
    "solid_triangle.svg": svg(512, 512, path(poly((256, 48), (480, 448), (32, 448)))),
    # The maker's mark: a ring with a T inside.
    "tarq.svg": svg(64, 64, path(circle(32, 32, 30) + circle(32, 32, 24, False)) + path(poly((18, 18), (46, 18), (46, 25), (35.5, 25),
                                                                                               (35.5, 47), (28.5, 47), (28.5, 25), (18, 25))),
                    (64, 64)),
    # Sample editor toolbar.
    "toolbar-brush.svg": toolbar(path(poly((15, 3), (21, 9), (12, 16), (9, 13))) + path("M8 14l3 3c-1 4-5 5-8 4 1.5-1.5 1.5-3 2.2-4.5z")),
    "toolbar-delete.svg": toolbar(path(poly((4, 7), (7, 4), (12, 9), (17, 4), (20, 7), (15, 12), (20, 17), (17, 20), (12, 15), (7, 20),
                                            (4, 17), (9, 12)))),
    "toolbar-pencil.svg": toolbar(path(poly((3, 21), (4.5, 16), (16.5, 4), (20, 7.5), (8, 19.5)))),
    "toolbar-select.svg": toolbar(path(poly((5, 3), (5, 19), (9, 15.5), (11.5, 21), (14.5, 19.8), (12, 14.5), (17.5, 14.5)))),
}


LINE = ' fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"'


def px(w, h, body):
    return svg(w, h, body, (w, h))


# Icons of the assets folder ("svg/" + name + ".svg"): the header's page buttons, undo and redo, the power and
# eye symbols, the effect slider's thumb and the layer types. Menus tint the layer icons' #ACBDD5.
TINT = "#ACBDD5"
TFILL = ' fill="%s"' % TINT
TLINE = ' fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"' % TINT


def layer_icon(body):
    return px(20, 20, body)


ASSETS = {
    "main-menu/librarian": px(20, 16, path("M2.5 2.5h3v11h-3zM8 2.5h3v11H8zM13 3.6l2.9-.8 2.8 10.6-2.9.8z", LINE)),
    "main-menu/routing": px(20, 18, path(circle(4, 4, 2.5) + circle(4, 14, 2.5) + circle(16, 9, 2.5), LINE)
                            + path("M7.5 4c3.5 0 2.5 5 5.3 5M7.5 14c3.5 0 2.5-5 5.3-5", LINE)),
    "main-menu/modulation": px(22, 19, path("M2 12C4.5 3 8 3 11 9.5S17.5 16 20 7", LINE)),
    "main-menu/layers": px(18, 18, path("M9 2l7 4-7 4-7-4zM2 9.5l7 4 7-4M2 12.5l7 4 7-4", LINE)),
    "main-menu/arp": px(22, 14, path("M2 10h4v3H2zM7 7h4v3H7zM12 4h4v3h-4zM17 1h4v3h-4z")),
    "main-menu/settings": px(20, 20, path("M2 5h1.5M8.5 5H18M2 10h8.5M15.5 10H18M2 15h4.5M11.5 15H18", LINE)
                             + path(circle(6, 5, 2) + circle(13, 10, 2) + circle(9, 15, 2), LINE)),
    "main-menu/retro": px(28, 11, path(rect(1, 1, 26, 9, 2) + rect_hole(2.5, 2.5, 23, 6) + rect(5, 4, 8, 3) + rect(17, 4, 2, 3)
                                       + rect(21, 4, 2, 3))),
    "undo": px(16, 15, path("M5 2.5L2 5.5l3 3M2.5 5.5H10a4 4 0 0 1 0 8H6", LINE)),
    "redo": px(16, 15, path("M11 2.5l3 3-3 3M13.5 5.5H6a4 4 0 0 0 0 8h4", LINE)),
    "power": px(12, 12, path(ring_arc(6, 6.5, 4.5, -55, 235) + "M6 1V6", LINE)),
    "hidden": px(16, 12, path("M1.5 6C4 2 12 2 14.5 6C12 10 4 10 1.5 6Z", LINE) + path(circle(8, 6, 1.8)) + path("M2.5 11L13.5 1", LINE)),
    "unhidden": px(16, 12, path("M1.5 6C4 2 12 2 14.5 6C12 10 4 10 1.5 6Z", LINE) + path(circle(8, 6, 1.8))),
    "slider-thumb": px(7, 6, path(poly((0, 0), (7, 0), (3.5, 6)))),
    "folder": svg(512, 512, path("M64 80h136l48 48h200c18 0 32 14 32 32v240c0 18-14 32-32 32H64c-18 0-32-14-32-32V112c0-18 14-32 32-32z")),
    # Generator kinds of an oscillator slot.
    "osc/va": px(20, 20, path("M2 14L8 5V14L14 5V14L18 9", LINE)),
    "osc/sample": px(20, 20, path("M2 10h2l1-5 2 10 2-12 2 14 2-9 2 4 1-2h2", LINE)),
    "osc/ts": px(20, 20, path("M2 10h16M5 7l-3 3 3 3M15 7l3 3-3 3", LINE)),
    "osc/wavetable": px(20, 20, path("M2 16C4 8 6 8 8 16M6 12C8 4 10 4 12 12M10 8C12 0 14 0 16 8", LINE)),
    "osc/retro": px(20, 20, path("M2 14V6h4v8h4V6h4v8h4", LINE)),
    "osc/cloud": px(20, 20, path(circle(6, 12, 3) + circle(11, 8, 4) + circle(15, 12, 3))),
    "osc/fm": px(20, 20, path(circle(5, 10, 3), LINE) + path(circle(15, 10, 3), LINE) + path("M8 10h4", LINE)),
    "osc/grain": px(20, 20, path(circle(4, 6, 1.5) + circle(10, 4, 1.5) + circle(15, 8, 1.5) + circle(6, 13, 1.5) + circle(12, 12, 1.5)
                                 + circle(16, 16, 1.5))),
    # Layer types.
    "layer-icons/layer": layer_icon(path("M10 3l7 4-7 4-7-4zM3 10.5l7 4 7-4M3 13.5l7 4 7-4", TLINE)),
    "layer-icons/claps": layer_icon('<ellipse cx="7.5" cy="10" rx="3.5" ry="6" transform="rotate(-20 7.5 10)"%s/>' % TFILL
                                    + '<ellipse cx="13" cy="10" rx="3.5" ry="6" transform="rotate(20 13 10)"%s/>' % TLINE),
    "layer-icons/crash": layer_icon('<ellipse cx="10" cy="7" rx="8" ry="2.5"%s/>' % TFILL + path("M10 9.5V18M7 18h6", TLINE)),
    "layer-icons/drums": layer_icon('<ellipse cx="10" cy="6" rx="7" ry="2.5"%s/>' % TLINE + path("M3 6v8c0 3.3 14 3.3 14 0V6", TLINE)),
    "layer-icons/fx": layer_icon(path(poly((10, 1.5), (12.2, 7.8), (18.5, 10), (12.2, 12.2), (10, 18.5), (7.8, 12.2), (1.5, 10),
                                           (7.8, 7.8)), TFILL)),
    "layer-icons/hihats": layer_icon('<ellipse cx="10" cy="6" rx="7" ry="1.8"%s/><ellipse cx="10" cy="9" rx="7" ry="1.8"%s/>' % (TFILL, TFILL)
                                     + path("M10 11V18", TLINE)),
    "layer-icons/kick": layer_icon(path(circle(10, 10, 7.5), TLINE) + path(circle(10, 10, 3), TFILL)),
    "layer-icons/noise": layer_icon(path("M3 12V8M6 15V5M9 11V9M12 17V3M15 13V7M18 11V9", TLINE)),
    "layer-icons/percussion": layer_icon(path("M3 7h6l-1 10H4zM11 9h6l-1 8h-4z", TLINE)),
    "layer-icons/ride": layer_icon('<ellipse cx="10" cy="8" rx="8.5" ry="2"%s/>' % TFILL + path(circle(10, 6, 1.2), TFILL)
                                   + path("M10 10V18", TLINE)),
    "layer-icons/snaps": layer_icon(path("M6 18V9a2 2 0 0 1 4 0v4M10 11a2 2 0 0 1 4 0v2M14 12l3-4M12 4l1-2M15 5l2-1.5", TLINE)),
    "layer-icons/snare": layer_icon(path("M3 9h14v5H3z", TLINE) + path("M5 2l5 6M15 2l-5 6", TLINE)),
    "layer-icons/arp": layer_icon(path("M2 15h4v3H2zM6.5 11h4v3h-4zM11 7h4v3h-4zM15.5 3h3v3h-3z", TFILL)),
    "layer-icons/bass": layer_icon(path("M2 10C4 2 7 2 9 10S14 18 16 10", TLINE) + path("M18 4v12", TLINE)),
    "layer-icons/bells": layer_icon(path("M10 2.5c3.5 0 5 3 5 6.5v3.5l2 2.5H3l2-2.5V9c0-3.5 1.5-6.5 5-6.5z", TLINE) + path(circle(10, 17, 1.5), TFILL)),
    "layer-icons/brass": layer_icon(path("M2 8.5h8l6-5v13l-6-5H2z", TLINE)),
    "layer-icons/chords": layer_icon(path(circle(6, 15, 2.2) + circle(10, 10, 2.2) + circle(14, 5, 2.2), TFILL)),
    "layer-icons/flute": layer_icon(path("M2 8h16v4H2z", TLINE) + path(circle(7, 10, 0.9) + circle(10, 10, 0.9) + circle(13, 10, 0.9), TFILL)),
    "layer-icons/guitar": layer_icon(path(circle(7, 13, 4.5), TLINE) + path("M10 10L17 3M15.5 2l2.5 2.5", TLINE)),
    "layer-icons/lead": layer_icon(path("M2 15L8 5v10l6-10v10l4-6", TLINE)),
    "layer-icons/organ": layer_icon(path("M3 18V8M7 18V4M11 18V6M15 18V2", TLINE) + path("M2 18h16", TLINE)),
    "layer-icons/pads": layer_icon(path("M2 13C4 7 7 7 10 10S16 13 18 7", TLINE) + path("M2 17C4 11 7 11 10 14S16 17 18 11", TLINE)),
    "layer-icons/piano": layer_icon(path("M2 3h16v14H2z", TLINE) + path("M6 3h2v8H6zM12 3h2v8h-2z", TFILL) + path("M10 11v6", TLINE)),
    "layer-icons/pluck": layer_icon(path("M2 10h5l3-6 3 6h5", TLINE) + path(circle(10, 15, 1.5), TFILL)),
    "layer-icons/strings": layer_icon(path("M6 2v16M10 2v16M14 2v16", TLINE) + path("M3 14l14-4", TLINE)),
    "layer-icons/sub-bass": layer_icon(path("M2 10C5 0 8 0 10 10S15 20 18 10", TLINE)),
    "layer-icons/synth": layer_icon(path(rect(2, 5, 16, 10, 2), TLINE) + path(circle(7, 10, 2) + circle(13, 10, 2), TFILL)),
    "layer-icons/vocal": layer_icon(path(rect(7, 2, 6, 10, 3), TFILL) + path("M4.5 9.5a5.5 5.5 0 0 0 11 0M10 15v3M7 18h6", TLINE)),
}


def png(width, height, pixel):
    """A plain RGBA PNG from a function (x, y) -> (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def fader(x, y):
    # The layer fader's cap: a rounded bar lit from above with a centre groove.
    w, h = 24, 40
    inside = 2 <= x < w - 2 and 1 <= y < h - 1
    if not inside:
        return (0, 0, 0, 0)
    shade = int(200 - 90 * y / h)
    if abs(y - h // 2) <= 1:
        shade = 40
    return (shade, shade, min(255, shade + 12), 255)


def logo(x, y):
    # The product picture: a dark disc with a lighter ring.
    cx = cy = 63.5
    d = math.hypot(x - cx, y - cy)
    if d > 62:
        return (0, 0, 0, 0)
    if 40 < d < 52:
        return (252, 129, 82, 255)
    return (25, 31, 38, 255)


PICTURES = {"layer-fader.png": (24, 40, fader), "Orvel.png": (128, 128, logo)}


def glitch_pattern(points):
    """One glitch pattern file: the effect's 8 setting bytes as in its default record, then one pattern: 256 points of
    (x, y, curve) floats, the point count (16 bits) and two zero bytes: 3,084 bytes."""
    head = bytes([0, 0, 127, 0, 3, 127, 0, 0])
    body = b"".join(struct.pack("<fff", *p) for p in points)
    body += b"\0" * (12 * (256 - len(points)))
    return head + body + struct.pack("<H", len(points)) + b"\0\0"


def steps(values, curve=1.0):
    n = len(values)
    return [(i / n, v, curve) for i, v in enumerate(values)]


GLITCH = {
    "init.glitch": [(0.0, 0.0, 1.0)],
    "hardscratch.glitch": steps([0.0, 0.9, 0.1, 0.8, 0.0, 1.0, 0.2, 0.7]),
    "multipitchup.glitch": [(i / 4, 0.0, 0.5) for i in range(4)] + [(i / 4 + 0.24, 1.0, 1.0) for i in range(4)],
    "pattern6.glitch": steps([0.0, 0.5, 0.0, 0.25, 0.0, 0.75]),
    "pattern15.glitch": steps([(i * 7 % 15) / 14 for i in range(15)]),
    "repeatfill.glitch": steps([0.0, 0.0, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0]),
    "reverse.glitch": [(0.0, 1.0, 0.0), (0.999, 0.0, 1.0)],
    "syncopes8.glitch": steps([0.0, 0.0, 0.6, 0.0, 0.0, 0.6, 0.0, 0.3]),
    "tapestop.glitch": [(0.0, 0.0, 0.0), (0.5, 0.2, 0.0), (0.999, 1.0, 1.0)],
    "triangle.glitch": [(0.0, 0.0, 0.0), (0.5, 1.0, 0.0)],
}
for name, pts in GLITCH.items():
    GLITCH[name] = sorted(pts)


def midi(format_, ticks, channel, notes, time_signature=False):
    """A one-track Standard MIDI File with the given notes (note, start, length), velocity 100."""
    events = []
    if time_signature:
        events.append((0, 0, b"\xff\x58\x04\x04\x02\x18\x08"))
    for note, start, length in notes:
        events.append((start, 1, bytes([0x90 | (channel - 1), note, 100])))
        events.append((start + length, 0, bytes([0x80 | (channel - 1), note, 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    def vlq(v):
        out = [v & 0x7F]
        v >>= 7
        while v:
            out.insert(0, 0x80 | (v & 0x7F))
            v >>= 7
        return bytes(out)

    track, now = b"", 0
    for t, _, data in events:
        track += vlq(t - now) + data
        now = t
    track += b"\x00\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, format_, 1, ticks) + b"MTrk" + struct.pack(">I", len(track)) + track)


QUARTERS = lambda *n: [(note, i * 192, 96) for i, note in enumerate(n)]
MIDI = {
    "C2 - 1 bar.mid": midi(1, 960, 4, [(48, 0, 3840)], True),
    "C3 - 1 bar.mid": midi(1, 960, 4, [(60, 0, 3840)], True),
    "NksDR.mid": midi(0, 96, 1, QUARTERS(48, 60, 72, 84)),
    "NksOC.mid": midi(0, 96, 1, [(48, 0, 384), (72, 0, 384)]),
    "NksDR_GM.mid": midi(0, 96, 1, QUARTERS(48, 50, 54, 58)),
    "NksCDEF1.mid": midi(0, 96, 1, QUARTERS(36, 38, 40, 41)),
    "NksCEF3.mid": midi(0, 96, 1, [(60, 0, 384), (62, 0, 384), (64, 0, 384)]),
    "NksDL_ThatHiHat.mid": midi(0, 96, 1, [(60, 0, 192), (64, 192, 72), (65, 264, 24), (60, 288, 96)]),
}


def main():
    assets = {k.replace("/", "_") + ".svg": v.encode() for k, v in ASSETS.items()}
    for folder, files in (("icons", {k: v.encode() for k, v in ICONS.items()}), ("assets", assets),
                          ("images", {k: png(*v) for k, v in PICTURES.items()}),
                          ("glitch", {k: glitch_pattern(v) for k, v in GLITCH.items()}), ("midi", MIDI)):
        out = ROOT / folder
        out.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (out / name).write_bytes(data)
    (ROOT / "config").mkdir(exist_ok=True)
    (ROOT / "config" / "PreviewConfig.json").write_text('{\n    "midi_overrides": {}\n}\n')


if __name__ == "__main__":
    main()
