#!/usr/bin/env python3
"""Writes the effect panels' layouts: resources/layouts/insert_<container>.json for the insert-effect panel from
the control sets in gui/pages/fx/InsertControlSets.cpp, and fx_<panel>.json for the table panels listed below
(gui/pages/fx/GUI_FX_RecordPanels.cpp): picture on top, then the controls in rows. Run it again after changing a
set and commit what it writes; hand edits of a written file are lost on the next run."""
import json, pathlib, re

root = pathlib.Path(__file__).resolve().parent.parent
source = (root / "gui/pages/fx/InsertControlSets.cpp").read_text()
W = 420          # panel width inside the routing inspector
PAD = 6
CELL_W, CELL_H = 58, 58

sets = {}
blocks = re.split(r"\n\s*t\[(\d+)\] = ", source.split("return t;")[0])
for index, block in zip(blocks[1::2], blocks[2::2]):
    container = re.match(r'\{"(\w+)"', block).group(1)
    rows = re.findall(r'\{"([^"]+)", ([A-Z]),', block)
    extra = re.search(r"Extra::\w+", block)
    has_picture = re.search(r"Extra::\w+, false", block) is None
    sets[int(index)] = (container, rows, has_picture, extra.group(0) if extra else "Extra::none")
menus = {"overdrive": "type", "razor": "pattern"}

def geometry(name, x, y, w, h):
    return {"id": name, "x": x, "y": y, "w": w, "h": h}

def place_grid(entries, items, y):
    """Controls seven to a row from y on: dials centred in their cell, selectors and switches filling it.
    Returns the y below the last row."""
    for k, (name, widget) in enumerate(items):
        x, row_y = PAD + (k % 7) * CELL_W, y + (k // 7) * CELL_H
        if widget == "D":
            entries.append(geometry(name, x + (CELL_W - 28) // 2, row_y + 4, 28, 28))
        elif widget == "R":
            entries.append(geometry(name, x + 2, row_y, CELL_W - 4, 44))
        elif widget == "P":
            entries.append(geometry(name, x + (CELL_W - 20) // 2, row_y + 8, 20, 20))
        else:
            entries.append(geometry(name, x + 2, row_y + 10, CELL_W - 4, 18))
    return y + max(1, (len(items) + 6) // 7) * CELL_H

for index, (container, rows, has_picture, extra) in sorted(sets.items()):
    entries, y = [], PAD
    if container == "analyzer":
        half = (W - 3 * PAD) // 2
        entries += [geometry("scope", PAD, PAD, half, 110), geometry("vector", 2 * PAD + half, PAD, half, 110),
                    geometry("spectrum", PAD, 122, half, 110), geometry("spectrogram", 2 * PAD + half, 122, half, 110)]
        y = 238
    elif container in ("tool", "puncher"):
        entries.append(geometry("bk1", PAD, PAD, 200, 52))
        if container == "tool":
            entries += [geometry("bk2", 214, PAD, 200, 52),
                        geometry("GainL", PAD + 8, PAD + 4, 80, 16), geometry("dBL", PAD + 112, PAD + 4, 80, 16),
                        geometry("Gain", PAD + 8, PAD + 26, 184, 20),
                        geometry("PanL", 222, PAD + 4, 60, 16), geometry("LL", 222, PAD + 26, 14, 20),
                        geometry("Pan", 238, PAD + 26, 152, 20), geometry("RL", 394, PAD + 26, 14, 20)]
        else:
            entries += [geometry("IntensityL", PAD + 8, PAD + 4, 90, 16), geometry("Intensity", PAD + 8, PAD + 26, 130, 20),
                        geometry("2Pass", PAD + 142, PAD + 26, 50, 20)]
        y = PAD + 58
    else:
        if has_picture:
            if any(r[0] == "visBack" for r in rows):
                entries.append(geometry("visBack", PAD, y, W - 2 * PAD, 70))
                entries.append(geometry("vis", PAD + 3, y + 3, W - 2 * PAD - 6, 64))
            else:
                entries.append(geometry("vis", PAD, y, W - 2 * PAD, 70))
            y += 76
        if extra.startswith("Extra::histograms"):
            entries += [geometry("vis1", PAD, y, W - 2 * PAD, 60), geometry("vis2", PAD, y, W - 2 * PAD, 60)]
            y += 66
        if container == "distortion":
            entries += [geometry("bandsplitter", PAD, y, W - 2 * PAD - 60, 8), geometry("split", W - PAD - 54, y - 5, 54, 18)]
            y += 16
        if container in menus:
            entries.append(geometry(menus[container], PAD, y, 120, 20))
            y += 26
        y = place_grid(entries, [(n, w) for n, w in rows if n not in ("visBack", "bk1", "bk2")], y)
    document = {"components": [{"id": container, "x": 0, "y": 0, "w": W, "h": y, "components": entries}]}
    text = "// Written by scripts/make-fx-layouts.py from the insert control sets.\n" + json.dumps(document, indent=1) + "\n"
    (root / "resources/layouts" / f"insert_{container}.json").write_text(text)
# Table panels: file, controls in the panel's order (D dial, T toggle, P power, R selector, M menu), whether
# the picture is a pair of histories.
panels = {
    "fx_reverb": (["Mix:D", "Pre-Delay:D", "Decay:D", "Modulation:D", "Low-Cut:D", "High-Cut:D", "Damping:D",
                   "Early-Late:D", "Shimmer:P", "Feedback:D", "Shift:D", "Split:R", "type:M"], False),
    "fx_bbd": (["Mix:D", "Time:D", "High-Cut:D", "Low-Cut:D", "Feedback:D", "Drive:D", "Age:D", "Width:D", "sync:T"], False),
    "fx_ducker": (["Depth:D", "Length:D", "Shape:D"], False),
    "fx_bboost": (["Low:D", "Mid:D", "Freq:D", "High:D"], False),
    "fx_follower": (["Gain:D", "Attack:D", "Release:D", "Delay:D"], True),
    "fx_filter": (["type:M", "Cutoff:D", "Res:D"], False),
    "fx_otter": (["Dry:D", "Wet:D", "Mid-Threshold:D", "Mid-Ratio:D", "Low-Split:D", "High-Split:D", "Low-Gain:D",
                  "Mid-Gain:D", "High-Gain:D", "Env-Scale:D", "Low-Threshold:D", "High-Threshold:D", "Low-Ratio:D",
                  "High-Ratio:D"], False),
    "fx_particle": (["Mix:D", "Density:D", "Lifetime:D", "Feedback:D", "Width:D", "Low-Range:D", "High-Range:D",
                     "Low-Cut:D", "High-Cut:D", "Noise:D", "Motion:D", "Space:D", "Variation:D", "Pre-Delay:D"], False),
    "fx_tg": (["Speed:D", "Stereo:T", "Length:D", "Mix:D", "Contour:D", "Width:D", "Delay:D", "FadeIn:D", "Shuffle:D"], False),
    "fx_vowel": (["Mix:D", "Fader:D", "Vowel1:R", "Vowel2:R", "Vowel3:R", "Vowel4:R", "Vowel5:R", "Brightness:D",
                  "GainOut:D"], False),
    "fx_vinylizer": (["Mix:D", "Auto:R", "Input:R", "Hum:D", "H-typ:R", "Scra:D", "S-cut:D", "S-typ:R", "Crkl:D",
                      "C-cut:D", "C-typ:R", "Tone:D", "T-hrn:D", "Dist:D", "Vint:D", "Nois:D", "N-typ:D", "Eng:D",
                      "E-spd:R", "Age:D", "A-off:D", "Rmbl:D", "R-typ:R"], False),
}
for file, (names, histories) in panels.items():
    entries, y = [], PAD
    menus_ = [n.split(":")[0] for n in names if n.endswith(":M")]
    toggles = [n.split(":")[0] for n in names if n.endswith(":T")]
    for m in menus_:
        entries.append(geometry(m, PAD, y, 130, 20))
    for t in toggles:
        entries.append(geometry(t, W - PAD - 54, y + 1, 54, 18))
    if menus_ or toggles:
        y += 26
    entries.append(geometry("visBack", PAD, y, W - 2 * PAD, 72))
    if histories:
        entries += [geometry("vis1", PAD + 3, y + 3, W - 2 * PAD - 6, 66), geometry("vis2", PAD + 3, y + 3, W - 2 * PAD - 6, 66)]
    else:
        # The boost's and filter's pictures lie over the spectrum of what they shape.
        if file in ("fx_bboost", "fx_filter"):
            entries.append(geometry("spectrum", PAD + 3, y + 3, W - 2 * PAD - 6, 66))
        entries.append(geometry("vis", PAD + 3, y + 3, W - 2 * PAD - 6, 66))
        # The filter's picture is dragged to set its cutoff and resonance.
        if file == "fx_filter":
            entries.append(geometry("filterControl", PAD + 3, y + 3, W - 2 * PAD - 6, 66))
    y += 80
    y = place_grid(entries, [tuple(i.split(":")) for i in names if i[-2:] not in (":M", ":T")], y)
    # The reverb's shimmer mark sits over its switch.
    if file == "fx_reverb":
        shimmer = next(e for e in entries if e["id"] == "Shimmer")
        entries.append(geometry("lines", shimmer["x"] + 2, shimmer["y"] - 16, 16, 14))
    document = {"w": W, "h": y, "components": entries}
    text = "// Written by scripts/make-fx-layouts.py from the table panels.\n" + json.dumps(document, indent=1) + "\n"
    (root / "resources/layouts" / f"{file}.json").write_text(text)
print(f"{len(sets)} insert layouts and {len(panels)} panel layouts written")
