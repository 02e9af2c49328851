/*
 * Keeps the program's built-in SVG pictures as text and hands them out by key. table() holds the
 * entries in written order, and find copies them into a hash map on its first call and answers
 * from that. getKeys walks the table itself, while get puts the key in front of the text to form a
 * full name that createIconDrawable and getIconImage accept. Nothing changes once it has been
 * built, so the references that find returns stay good while the program runs.
 */
#include "gui/toolkit/drawing/InlineIcons.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace Tarq::InlineIcons
{
namespace
{
// Our own artwork: simple geometry, line icons sized in pixels, the "ombrel_" set in 512-high boxes. Holes
// run the other way round from their outline, since icons are filled with non-zero winding.
#define SVG_OPEN(w, h) "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" #w "\" height=\"" #h "\" viewBox=\"0 0 " #w " " #h "\">"
// The # operator turns each argument into text, so SVG_BOX(448, 512) yields viewBox="0 0 448 512".
// Unlike SVG_OPEN it states no width or height, just the coordinate space. Both macros leave the
// svg element open, so an entry has to close it, with its own closing tag or with END_LINE.
#define SVG_BOX(w, h) "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " #w " " #h "\">"
// Shapes up to END_LINE inherit no fill and a round-ended stroke 1.5 units wide, so a circle
// placed inside becomes a ring, as in "rou". Where the icon is used as a path, getIconImage takes
// the outline of that stroke, which can then be filled in one colour.
#define LINE "<g fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
// Closes the group and the document together, so an entry that ends with it must not add another
// closing svg tag. "emptyHeart" and "expand" open a group of their own without a stroke width,
// which gives the SVG default of 1, and close both elements by hand.
#define END_LINE "</g></svg>"

// Pairs in a vector keep the order in which they are written, which getKeys passes on; a hash map
// would lose it. The price is that nothing here notices a key entered twice. The vector is built
// on the first call and shared by find and getKeys.
const std::vector<std::pair<const char*, const char*>>& table()
{
    // The pieces of an entry are joined with nothing between them, so a break inside path data
    // belongs before a command letter or a minus sign; between two plain numbers it would fuse
    // them, 10 and 20 into 1020. For a hole, see "keyboard": its frame runs right and then down,
    // the inner square down and then right, so the windings cancel to 0 inside. The two keys run
    // right and then down again, which makes 1, and they are filled.
    static const std::vector<std::pair<const char*, const char*>> icons{
        // The editor's own icons.
        {"routing_zoomIn", SVG_BOX(448, 512) "<path d=\"M192 80h64v144h144v64H256v144h-64V288H48v-64h144z\"/></svg>"},
        {"routing_zoomOut", SVG_BOX(448, 512) "<path d=\"M48 224h352v64H48z\"/></svg>"},
        {"routing_zoomFit", SVG_BOX(512, 512) "<path d=\"M32 32h160v64h-51l99 99-45 45-99-99v51H32zM480 480H320v-64h51l-99-99 45-45 99 99"
                            "v-51h64z\"/></svg>"},
        {"random", SVG_OPEN(21, 22) LINE "<path d=\"M2 7h4c4 0 6 8 10 8h3M2 15h4c2 0 3.2-2 4.4-4M12.6 9.2C13.8 7.6 14.6 7 16 7h3"
                   "M16.5 4.5L19 7l-2.5 2.5M16.5 12.5L19 15l-2.5 2.5\"/>" END_LINE},
        {"undo", SVG_OPEN(16, 15) LINE "<path d=\"M5 2.5L2 5.5l3 3M2.5 5.5H10a4 4 0 0 1 0 8H6\"/>" END_LINE},
        {"redo", SVG_OPEN(16, 15) LINE "<path d=\"M11 2.5l3 3-3 3M13.5 5.5H6a4 4 0 0 0 0 8h4\"/>" END_LINE},
        {"lib", SVG_OPEN(20, 16) LINE "<path d=\"M2.5 2.5h3v11h-3zM8 2.5h3v11H8zM13 3.6l2.9-.8 2.8 10.6-2.9.8z\"/>" END_LINE},
        {"rou", SVG_OPEN(20, 18) LINE "<circle cx=\"4\" cy=\"4\" r=\"2.5\"/><circle cx=\"4\" cy=\"14\" r=\"2.5\"/><circle cx=\"16\" cy=\"9\" r=\"2.5\"/>"
                "<path d=\"M7.5 4c3.5 0 2.5 5 5.3 5M7.5 14c3.5 0 2.5-5 5.3-5\"/>" END_LINE},
        {"mod", SVG_OPEN(22, 19) LINE "<path d=\"M2 12C4.5 3 8 3 11 9.5S17.5 16 20 7\"/>" END_LINE},
        {"lay", SVG_OPEN(18, 18) LINE "<path d=\"M9 2l7 4-7 4-7-4zM2 9.5l7 4 7-4M2 12.5l7 4 7-4\"/>" END_LINE},
        {"arp", SVG_OPEN(22, 14) "<path d=\"M2 10h4v3H2zM7 7h4v3H7zM12 4h4v3h-4zM17 1h4v3h-4z\"/></svg>"},
        {"set", SVG_OPEN(20, 20) LINE "<path d=\"M2 5h1.5M8.5 5H18M2 10h8.5M15.5 10H18M2 15h4.5M11.5 15H18\"/>"
                "<circle cx=\"6\" cy=\"5\" r=\"2\"/><circle cx=\"13\" cy=\"10\" r=\"2\"/><circle cx=\"9\" cy=\"15\" r=\"2\"/>" END_LINE},
        {"ret", SVG_OPEN(28, 11) "<path d=\"M3 1h22a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2V3a2 2 0 0 1 2-2zm0 1.5a.5.5 0 0 0-.5.5v5"
                "a.5.5 0 0 0 .5.5h22a.5.5 0 0 0 .5-.5V3a.5.5 0 0 0-.5-.5zM5 4h8v3H5zM17 4h2v3h-2zM21 4h2v3h-2z\"/></svg>"},
        {"libHisBack", SVG_OPEN(8, 14) LINE "<path d=\"M6 2L2 7l4 5\"/>" END_LINE},
        {"libHisNext", SVG_OPEN(8, 14) LINE "<path d=\"M2 2l4 5-4 5\"/>" END_LINE},
        {"libHisReset", SVG_OPEN(12, 14) LINE "<path d=\"M4 4.6A4 4 0 1 1 2 8M4.6 2L4 4.6l2.6.6\"/>" END_LINE},
        {"folder", SVG_BOX(512, 512) "<path d=\"M64 80h136l48 48h200c18 0 32 14 32 32v240c0 18-14 32-32 32H64c-18 0-32-14-32-32V112"
                   "c0-18 14-32 32-32z\"/></svg>"},
        // Tree rows' open and closed chevrons.
        {"itemOpen", SVG_BOX(6, 5) "<path d=\"M0 0h6L3 5z\"/></svg>"},
        {"itemClosed", SVG_BOX(4, 7) "<path d=\"M0 0l4 3.5L0 7z\"/></svg>"},
        {"plus", SVG_OPEN(16, 16) LINE "<path d=\"M8 2v12M2 8h12\"/>" END_LINE},
        {"emptyHeart", SVG_OPEN(12, 10) "<g fill=\"none\" stroke=\"#000\" stroke-linejoin=\"round\"><path d=\"M6 9L1.8 4.9C.5 3.6.9 1 3.2 1"
                       "C4.6 1 5.5 2.2 6 3c.5-.8 1.4-2 2.8-2 2.3 0 2.7 2.6 1.4 3.9z\"/></g></svg>"},
        {"all", SVG_OPEN(18, 18) "<path d=\"M2 2h6v6H2zM10 2h6v6h-6zM2 10h6v6H2zM10 10h6v6h-6z\"/></svg>"},
        {"icons", SVG_OPEN(16, 16) "<path d=\"M1 1h4v4H1zM6 1h4v4H6zM11 1h4v4h-4zM1 6h4v4H1zM6 6h4v4H6zM11 6h4v4h-4zM1 11h4v4H1zM6 11h4v4H6z"
                  "M11 11h4v4h-4z\"/></svg>"},
        {"list", SVG_OPEN(12, 8) "<path d=\"M0 0h12v1.5H0zM0 3.25h12v1.5H0zM0 6.5h12V8H0z\"/></svg>"},
        {"keyboard", SVG_OPEN(12, 12) "<path d=\"M1.5 .5h9a1 1 0 0 1 1 1v9a1 1 0 0 1-1 1h-9a1 1 0 0 1-1-1v-9a1 1 0 0 1 1-1zm0 1v9h9v-9z"
                     "M2.8 1.5h1.8v5.5H2.8zM7.4 1.5h1.8v5.5H7.4zM5.6 7h.8v3.5h-.8z\"/></svg>"},
        {"plusCircle", SVG_OPEN(13, 14) LINE "<circle cx=\"6.5\" cy=\"7\" r=\"5.5\"/><path d=\"M6.5 4.5v5M4 7h5\"/>" END_LINE},
        {"grip", SVG_OPEN(18, 16) "<circle cx=\"6\" cy=\"4\" r=\"1.5\"/><circle cx=\"12\" cy=\"4\" r=\"1.5\"/><circle cx=\"6\" cy=\"8\" r=\"1.5\"/>"
                 "<circle cx=\"12\" cy=\"8\" r=\"1.5\"/><circle cx=\"6\" cy=\"12\" r=\"1.5\"/><circle cx=\"12\" cy=\"12\" r=\"1.5\"/></svg>"},
        {"showKeyboard", SVG_BOX(400, 550) "<path fill-rule=\"evenodd\" d=\"M40 150h320a40 40 0 0 1 40 40v270a40 40 0 0 1-40 40H40"
                         "a40 40 0 0 1-40-40V190a40 40 0 0 1 40-40zm0 40v270h320V190zM100 190h44v150h-44zM256 190h44v150h-44zM194 340h12v120"
                         "h-12zM130 100l70-70 70 70-24 24-46-46-46 46z\"/></svg>"},
        {"waveform", SVG_OPEN(24, 20) LINE "<path d=\"M1 10h3l2-6 2 12 2-14 2 16 2-12 2 7 2-5 2 2h3\"/>" END_LINE},
        {"expand", SVG_OPEN(6, 11) "<g fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\"><path d=\"M1 4l2-2.5L5 4"
                   "M1 7l2 2.5L5 7\"/></g></svg>"},
        {"lock", SVG_OPEN(12, 15) "<path d=\"M2.5 6.5h7A1.5 1.5 0 0 1 11 8v5a1.5 1.5 0 0 1-1.5 1.5h-7A1.5 1.5 0 0 1 1 13V8a1.5 1.5 0 0 1 1.5-1.5z\"/>"
                 "<path fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\" d=\"M3.5 5.8V4.5a2.5 2.5 0 0 1 5 0v1.3\"/></svg>"},
        {"check", SVG_BOX(448, 512) "<path d=\"M32 272l48-48 80 80 208-208 48 48-256 256z\"/></svg>"},
        {"pencil", SVG_OPEN(10, 9) "<path d=\"M.5 8.5l.6-2.3L6.3 1 8 2.7 2.8 7.9zM7 .3l.6-.3 1.8 1.8-.3.6z\"/></svg>"},
        {"search", SVG_BOX(512, 512) "<circle cx=\"208\" cy=\"208\" r=\"144\" fill=\"none\" stroke=\"#000\" stroke-width=\"64\"/>"
                   "<path d=\"M330 368l38-38 112 112-38 38z\"/></svg>"},
        {"importFile", SVG_BOX(512, 512) "<path d=\"M128 32h176l112 112v304c0 18-14 32-32 32H128c-18 0-32-14-32-32V64c0-18 14-32 32-32z"
                       "m48 256h64v-96h64v96h64L272 400z\"/></svg>"},
        {"settings", SVG_OPEN(13, 13) "<path fill-rule=\"evenodd\" d=\"M5.5 0h2l.4 1.9 1.3.6 1.7-1 1.4 1.4-1 1.7.6 1.3 2 .4v2l-2 .4-.6 1.3 1 1.7"
                     "-1.4 1.4-1.7-1-1.3.6-.4 2h-2l-.4-2-1.3-.6-1.7 1-1.4-1.4 1-1.7-.6-1.3-2-.4v-2l2-.4.6-1.3-1-1.7 1.4-1.4 1.7 1 1.3-.6z"
                     "M6.5 4.3a2.2 2.2 0 1 0 0 4.4 2.2 2.2 0 1 0 0-4.4z\"/></svg>"},

        // Shared small pictures of lists, headers and buttons.
        {"ombrel_caretLeft", SVG_BOX(192, 512) "<path d=\"M160 128v256L32 256z\"/></svg>"},
        {"ombrel_caretRight", SVG_BOX(192, 512) "<path d=\"M32 128v256l128-128z\"/></svg>"},
        {"ombrel_power", SVG_BOX(512, 512) "<path d=\"M366.2 111.6A208 208 0 1 1 145.8 111.6L171.2 152.3A160 160 0 1 0 340.8 152.3Z"
                         "M232 32h48v240h-48z\"/></svg>"},
        {"ombrel_solid_heart", SVG_BOX(512, 512) "<path d=\"M256 464C175.4 416 32 284 32 184S121.6 44 256 152C390.4 44 480 84 480 184"
                               "S336.6 416 256 464Z\"/></svg>"},
        {"ombrel_heart", SVG_BOX(512, 512) "<path fill-rule=\"evenodd\" d=\"M256 464C175.4 416 32 284 32 184S121.6 44 256 152C390.4 44 480 84 480 184"
                         "S336.6 416 256 464ZM256 414C315 379.2 420 283.5 420 211S354.4 109.5 256 187.8C157.6 109.5 92 138.5 92 211S197 379.2 256 414Z\"/></svg>"},
        {"ombrel_light_ellipsis_v", SVG_BOX(64, 512) "<path d=\"M32 64a32 32 0 1 1 0 64 32 32 0 1 1 0-64zM32 224a32 32 0 1 1 0 64 32 32 0 1 1 0-64z"
                                    "M32 384a32 32 0 1 1 0 64 32 32 0 1 1 0-64z\"/></svg>"},
        {"ombrel_solid_dice-d6", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"14\"><path d=\"M6 1l5 2.7-5 2.7-5-2.7z"
                                 "M.8 4.5l4.8 2.7v6L.8 10.5zM11.2 4.5v6l-4.8 2.7v-6z\"/></svg>"},
        {"ombrel_solid_bookmark", SVG_BOX(384, 512) "<path d=\"M64 32h256v448L192 384 64 480z\"/></svg>"},
        {"ombrel_solid_th-list", SVG_BOX(512, 512) "<path d=\"M32 64h96v96H32zM160 64h320v96H160zM32 208h96v96H32zM160 208h320v96H160z"
                                 "M32 352h96v96H32zM160 352h320v96H160z\"/></svg>"},
        {"ombrel_solid_folder", SVG_BOX(512, 512) "<path d=\"M64 64h136l48 48h200c18 0 32 14 32 32v272c0 18-14 32-32 32H64c-18 0-32-14-32-32V96"
                                "c0-18 14-32 32-32z\"/></svg>"},
        {"ombrel_solid_ghost", SVG_BOX(384, 512) "<path fill-rule=\"evenodd\" d=\"M192 32C86 32 32 112 32 208v272l64-48 64 48 64-48 64 48 64-48V208"
                               "c0-96-54-176-160-176zM128 176a32 32 0 1 1 0 64 32 32 0 1 1 0-64zM256 176a32 32 0 1 1 0 64 32 32 0 1 1 0-64z\"/></svg>"},
        {"ombrel_solid_caret_left", SVG_BOX(192, 512) "<path d=\"M160 128v256L32 256z\"/></svg>"},
        {"ombrel_solid_caret_right", SVG_BOX(192, 512) "<path d=\"M32 128v256l128-128z\"/></svg>"},
        // The retro LCD's read-outs: a gear for the load and a keyboard for the voices, 16 by 16.
        {"retroGear", SVG_BOX(16, 16) "<path fill-rule=\"evenodd\" d=\"M7 1h2l.4 2.1 1.4.6 1.8-1.2 1.4 1.4-1.2 1.8.6 1.4L15 7v2"
                      "l-2.1.4-.6 1.4 1.2 1.8-1.4 1.4-1.8-1.2-1.4.6L9 15H7l-.4-2.1-1.4-.6-1.8 1.2-1.4-1.4 1.2-1.8-.6-1.4L1 9V7"
                      "l2.1-.4.6-1.4-1.2-1.8 1.4-1.4 1.8 1.2 1.4-.6zM8 5.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 1 0 0-5z\"/></svg>"},
        {"retroPiano", SVG_BOX(16, 16) "<path fill-rule=\"evenodd\" d=\"M1 2h14v12H1zM2.5 3.5v9h2.5V9H4V3.5zM6 3.5V9H5.5v3.5h5V9H10"
                       "V3.5zM11.5 3.5V9h-.5v3.5h2.5v-9z\"/></svg>"},
        {"ombrel_plus", SVG_BOX(448, 512) "<path fill=\"currentColor\" d=\"M192 64h64v160h160v64H256v160h-64V288H32v-64h160z\"/></svg>"},
        {"ombrel_minus", SVG_BOX(448, 512) "<path fill=\"currentColor\" d=\"M32 224h384v64H32z\"/></svg>"},
        {"ombrel_solidMicrochip", SVG_BOX(512, 512) "<path d=\"M144 128h224a16 16 0 0 1 16 16v224a16 16 0 0 1-16 16H144a16 16 0 0 1-16-16V144"
                                  "a16 16 0 0 1 16-16zM176 64h32v48h-32zM240 64h32v48h-32zM304 64h32v48h-32zM176 400h32v48h-32zM240 400h32v48h-32z"
                                  "M304 400h32v48h-32zM64 176h48v32H64zM64 240h48v32H64zM64 304h48v32H64zM400 176h48v32h-48zM400 240h48v32h-48z"
                                  "M400 304h48v32h-48z\"/></svg>"},
        {"ombrel_solidUserAstronaut", SVG_BOX(448, 512) "<path fill-rule=\"evenodd\" d=\"M224 32a144 144 0 1 1 0 288 144 144 0 1 1 0-288z"
                                      "M144 144a32 32 0 0 0-32 32v16a32 32 0 0 0 32 32h160a32 32 0 0 0 32-32v-16a32 32 0 0 0-32-32z"
                                      "M32 480c0-88 80-136 192-136s192 48 192 136z\"/></svg>"},
        {"ombrel_solidUser", SVG_BOX(448, 512) "<path d=\"M224 24a112 112 0 1 1 0 224 112 112 0 1 1 0-224zM16 480c0-112 80-184 208-184"
                             "s208 72 208 184z\"/></svg>"},
        {"chevronDown", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\" viewBox=\"0 0 8 6\" fill=\"none\">"
                        "<path fill=\"#ACBDD5\" d=\"M0 1l1-1 3 3 3-3 1 1-4 4z\"/></svg>"},
        {"chevronUp", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\" viewBox=\"0 0 8 6\" fill=\"none\">"
                      "<path fill=\"#ACBDD5\" d=\"M0 5l1 1 3-3 3 3 1-1-4-4z\"/></svg>"},
        {"ombrel_history", SVG_BOX(512, 512) "<path d=\"M61.5 179.4A224 224 0 1 1 61.5 332.6L106.6 316.2A176 176 0 1 0 106.6 195.8z"
                           "M4.1 179.6h152l-76 104zM248 128h48v120l72 72-32 32-88-88z\"/></svg>"},

        // The effect toggle's caret.
        {"icon", SVG_BOX(4, 7) "<path d=\"M0 0l4 3.5L0 7z\"/></svg>"},
    };
    return icons;
}
#undef SVG_OPEN
#undef SVG_BOX
#undef LINE
#undef END_LINE
} // namespace

// Returns the stored SVG document for a key without its "inline:" prefix, or an empty string for
// an unknown key. The match is exact, including case: "undo" is found, "Undo" is not.
// createIconDrawable strips the seven characters of "inline:" before it calls this; an empty
// result fails to parse there and ends as a null drawable, so a mistyped key shows as a missing
// icon and not as an error.
const juce::String& find(const juce::String& key)
{
    // The lambda runs once, on the first call, and C++ makes other threads wait until it has
    // finished. Later calls cost one hash lookup instead of a walk through the table and a new
    // string for each document.
    static const auto documents = []
    {
        std::unordered_map<juce::String, juce::String> map;
        // emplace leaves an existing key alone, so of two entries with the same key the first one
        // counts, though getKeys would list both. Each literal becomes a juce::String here, and
        // that constructor expects plain ASCII, so other characters in a picture have to be
        // written as XML entities.
        for (const auto& [name, svg] : table()) map.emplace(name, svg);
        return map;
    }();
    // The function returns a reference, so the answer for an unknown key must outlive the call; a
    // temporary empty string would be gone by the time the caller read it.
    static const juce::String none;
    const auto it = documents.find(key);
    return it != documents.end() ? it->second : none;
}

// Gives the bare keys in table order, from "routing_zoomIn" to "icon", as a new list that the
// caller may change. To draw one, pass it to get, or put "inline:" in front of it.
juce::StringArray getKeys()
{
    juce::StringArray keys;
    // Reading the table and not the map in find keeps the order fixed, since an unordered_map
    // promises none, and does not force the map to be built.
    for (const auto& entry : table()) keys.add(entry.first);
    return keys;
}

// Builds the full name of an icon: get("undo") gives "inline:undo/" followed by the SVG text. The
// first slash marks where the key ends, both for createIconDrawable and for the cache key in
// getIconImage, so a key in the table must not contain one. The short form "inline:undo" leads to
// the same picture and shares its cache record, since the text after the slash is not part of that
// key.
juce::String get(const juce::String& key)
{
    const auto& svg = find(key);
    // An unknown key gives an empty name and not "inline:" with nothing after the slash, so
    // callers can test the result with isEmpty. PathButton, for one, treats an empty icon name as
    // no icon and falls back to its path.
    return svg.isEmpty() ? juce::String() : "inline:" + key + "/" + svg;
}
} // namespace Tarq::InlineIcons
