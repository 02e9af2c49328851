#!/usr/bin/env python3
"""Writes the built-in Scala scales into resources/scales/ (one file per scale, plain Scala text)."""
import math
import pathlib

# name: (description, pitch lines). Ratios are written as fractions, cents with five decimals.
def cents(*values):
    return ["%.5f" % v for v in values]

SCALES = {
    "Ancient Greek Archytas Diatonic": ("Archytas' diatonic genus, both tetrachords",
        ["28/27", "32/27", "4/3", "3/2", "14/9", "16/9", "2/1"]),
    "Ancient Greek Archytas Enharmonic": ("Archytas' enharmonic genus, both tetrachords",
        ["28/27", "16/15", "4/3", "3/2", "14/9", "8/5", "2/1"]),
    "Ancient Greek Didymus Chromatic": ("Didymus' chromatic genus, both tetrachords",
        ["16/15", "10/9", "4/3", "3/2", "8/5", "5/3", "2/1"]),
    "Ancient Greek Ptolemy Diatonic Ditoniaion": ("Ptolemy's diatonic ditoniaion, both tetrachords",
        ["256/243", "32/27", "4/3", "3/2", "128/81", "16/9", "2/1"]),
    "Ancient Greek Ptolemy Diatonic Hemiolion": ("Ptolemy's diatonic hemiolion, both tetrachords",
        ["12/11", "6/5", "4/3", "3/2", "18/11", "9/5", "2/1"]),
    "Bulgarian Bagpipe": ("Bulgarian bagpipe chanter, approximate, slightly narrow octave",
        cents(66, 202, 316, 399, 509, 640, 706, 910, 1193)),
    "Chopi Xylophone": ("Chopi xylophone of Mozambique, two spans of seven near-equal steps",
        ["1400/1269", "1533/1269", "1695/1269", "1867/1269", "2056/1269", "2261/1269", "2530/1269",
         "2786/1269", "3073/1269", "3393/1269", "3727/1269", "4104/1269", "4543/1269", "5020/1269"]),
    "Indian Raga Bageshri": ("Raga Bageshri, just intonation",
        ["9/8", "6/5", "4/3", "3/2", "5/3", "16/9", "2/1"]),
    "Indian Raga Bhairavi": ("Raga Bhairavi with both seconds, just intonation",
        ["16/15", "9/8", "6/5", "4/3", "3/2", "8/5", "9/5", "2/1"]),
    "Indian Raga Kafi": ("Raga Kafi gamut, twelve just notes",
        ["256/243", "10/9", "32/27", "5/4", "4/3", "45/32", "3/2", "128/81", "27/16", "16/9", "243/128", "2/1"]),
    "Indian Raga Todi": ("Raga Todi gamut, twelve just notes",
        ["16/15", "9/8", "6/5", "5/4", "4/3", "64/45", "3/2", "8/5", "5/3", "16/9", "15/8", "2/1"]),
    "Indian Raga Yaman": ("Raga Yaman, just intonation",
        ["9/8", "5/4", "45/32", "3/2", "27/16", "15/8", "2/1"]),
    "Indian Shrutis": ("The twenty-two shrutis",
        ["256/243", "16/15", "10/9", "9/8", "32/27", "6/5", "5/4", "81/64", "4/3", "27/20", "45/32",
         "729/512", "3/2", "128/81", "8/5", "5/3", "27/16", "16/9", "9/5", "15/8", "243/128", "2/1"]),
    "Indonesian Pelog": ("Javanese pelog, averaged gamelan measurements, wide octave",
        cents(120, 258, 284, 408, 543, 568, 675, 785, 800, 943, 1083, 1215)),
    "Indonesian Slendro": ("Javanese slendro over two registers, wide octave",
        cents(110, 231, 352, 474, 590) + ["3/2"] + cents(830, 955, 1025, 1090, 1150, 1208)),
    "Japanese Hirajoshi": ("Hirajoshi gamut, twelve notes",
        ["16/15", "9/8", "6/5", "5/4", "4/3"] + cents(590) + ["3/2", "8/5", "5/3"] + cents(1000, 1100) + ["2/1"]),
    "Just Intonation": ("Five-limit just intonation",
        ["16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "9/5", "15/8", "2/1"]),
    "Macedonian Bagpipe": ("Macedonian gajda chanter, approximate, beyond one octave",
        cents(103, 221, 312, 423, 515, 672, 715, 893, 1016, 1180, 1412)),
    "Maqam Buselik": ("Maqam Buselik gamut, twelve just notes",
        ["16/15", "9/8", "6/5", "5/4", "4/3", "7/5", "3/2", "8/5", "5/3", "16/9", "15/8", "2/1"]),
    "Maqam Hijaz": ("Maqam Hijaz gamut, twelve just notes",
        ["13/12", "9/8", "7/6", "5/4", "4/3", "11/8", "3/2", "13/8", "5/3", "7/4", "15/8", "2/1"]),
    "Maqam Rast": ("Maqam Rast gamut with neutral thirds and sevenths",
        ["12/11", "9/8", "6/5", "11/9", "4/3", "11/8", "3/2", "8/5", "5/3", "16/9", "11/6", "2/1"]),
    "Maqam Saba": ("Maqam Saba gamut, twelve just notes",
        ["16/15", "12/11", "6/5", "5/4", "4/3", "27/20", "3/2", "8/5", "18/11", "9/5", "15/8", "2/1"]),
    "Pythagorean": ("Pythagorean tuning from chains of pure fifths",
        ["2187/2048", "9/8", "32/27", "81/64", "4/3", "729/512", "3/2", "6561/4096", "27/16", "16/9",
         "243/128", "2/1"]),
    "Scottish Bagpipe": ("Great Highland bagpipe chanter, approximate",
        cents(197, 341) + ["4/3", "3/2"] + cents(885, 1017) + ["2/1"]),
    "Thai Ranat": ("Thai ranat tuning, seven equal steps",
        cents(171.42857, 342.85714, 514.28571, 685.71429, 857.14286, 1028.57143, 1200)),
    "Well-temperament Werckmeister III": ("Werckmeister III, four fifths tempered by a quarter comma",
        cents(90.225, 192.18, 294.135, 390.225) + ["4/3"] + cents(588.27, 696.09, 792.18, 888.27, 996.09,
                                                                 1092.18) + ["2/1"]),
    "Well-temperament Young": ("Young's well temperament of 1799",
        cents(94.135, 196.09, 298.045, 392.18) + ["4/3"] + cents(592.18, 698.045, 796.09, 894.135, 998.045,
                                                                1094.135) + ["2/1"]),
    "Zimbabwe Mbira": ("Mbira dza vadzimu over three registers, approximate", None),
}

# Pitch counts as they ship: each file's count must match its pitch lines.
EXPECTED = {
    "Ancient Greek Archytas Diatonic": 7, "Ancient Greek Archytas Enharmonic": 7,
    "Ancient Greek Didymus Chromatic": 7, "Ancient Greek Ptolemy Diatonic Ditoniaion": 7,
    "Ancient Greek Ptolemy Diatonic Hemiolion": 7, "Bulgarian Bagpipe": 9, "Chopi Xylophone": 14,
    "Indian Raga Bageshri": 7, "Indian Raga Bhairavi": 8, "Indian Raga Kafi": 12, "Indian Raga Todi": 12,
    "Indian Raga Yaman": 7, "Indian Shrutis": 22, "Indonesian Pelog": 12, "Indonesian Slendro": 12,
    "Japanese Hirajoshi": 12, "Just Intonation": 12, "Macedonian Bagpipe": 11, "Maqam Buselik": 12,
    "Maqam Hijaz": 12, "Maqam Rast": 12, "Maqam Saba": 12, "Pythagorean": 12, "Scottish Bagpipe": 7,
    "Thai Ranat": 7, "Well-temperament Werckmeister III": 12, "Well-temperament Young": 12, "Zimbabwe Mbira": 36,
}


def mbira():
    # Near-equal steps over three registers; the pure fifth, octave and twelfth as ratios.
    pure = {702: "3/2", 1200: "2/1", 1902: "3/1"}
    lines = []
    for i in range(1, 36):
        c = i * 3629 / 36 + (7 if i % 3 == 1 else -5 if i % 3 == 2 else 0)
        ratio = next((r for target, r in pure.items() if abs(c - target) < 45), None)
        lines.append(ratio if ratio and ratio not in lines else "%.5f" % c)
    return lines + ["3629.00000"]


SCALES["Zimbabwe Mbira"] = (SCALES["Zimbabwe Mbira"][0], mbira())


def value_in_cents(line):
    if "/" in line:
        a, b = line.split("/")
        return 1200.0 * math.log2(int(a) / int(b))
    return float(line)


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "scales"
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("*.scl"):
        old.unlink()
    for name, (description, pitches) in sorted(SCALES.items()):
        assert len(pitches) == EXPECTED[name], (name, len(pitches))
        steps = [value_in_cents(p) for p in pitches]
        assert all(b > a for a, b in zip(steps, steps[1:])) and steps[0] > 0, name
        lines = ["! %s.scl" % name, "!", description, " %d" % len(pitches), "!"] + [" " + p for p in pitches]
        (folder / (name + ".scl")).write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("wrote %d scales" % len(SCALES))


if __name__ == "__main__":
    main()
