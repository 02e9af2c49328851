/*
 * Turns a skin's colour text into a colour. The text is trimmed and lower-cased, then tried in
 * turn as a palette reference, a bare name, a hex value and a function call; the first form that
 * fits decides, with no falling back to a later one. Names come from a table built on first use,
 * and function arguments are brought to four tokens with alpha last, apart from rgba around a
 * name. A failure logs an error and gives no colour, except that "inherit" stays silent.
 */
#include "gui/toolkit/lookandfeel/ColourText.h"

#include "foundation/Logging.h"

#include <cmath>
#include <cstdlib>

namespace Tarq
{
namespace
{
void logError(const juce::String& text) { Logging::logMessage(text, LogLevel::error); }

const char* const cssNames[] = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black", "blanchedalmond", "blue",
    "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral", "cornflowerblue", "cornsilk",
    "crimson", "cyan", "darkblue", "darkcyan", "darkgoldenrod", "darkgray", "darkgreen", "darkgrey", "darkkhaki",
    "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred", "darksalmon", "darkseagreen",
    "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise", "darkviolet", "deeppink", "deepskyblue",
    "dimgray", "dimgrey", "dodgerblue", "firebrick", "floralwhite", "forestgreen", "fuchsia", "gainsboro",
    "ghostwhite", "gold", "goldenrod", "gray", "green", "greenyellow", "grey", "honeydew", "hotpink", "indianred",
    "indigo", "ivory", "khaki", "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue", "lightcoral",
    "lightcyan", "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey", "lightpink", "lightsalmon",
    "lightseagreen", "lightskyblue", "lightslategray", "lightslategrey", "lightsteelblue", "lightyellow", "lime",
    "limegreen", "linen", "magenta", "maroon", "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple",
    "mediumseagreen", "mediumslateblue", "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue",
    "mintcream", "mistyrose", "moccasin", "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange",
    "orangered", "orchid", "palegoldenrod", "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff",
    "peru", "pink", "plum", "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon",
    "sandybrown", "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey",
    "snow", "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "white",
    "whitesmoke", "yellow", "yellowgreen"};

const std::unordered_map<juce::String, juce::Colour>& namedColours()
{
    static const std::unordered_map<juce::String, juce::Colour> table = []
    {
        std::unordered_map<juce::String, juce::Colour> t;
        t["transparent"] = juce::Colour(0x00000000);
        // A name JUCE doesn't know is stored as black, so a new entry in cssNames needs a matching
        // JUCE colour or a line of its own below, as rebeccapurple has.
        for (auto* name : cssNames)
            t[name] = juce::Colours::findColourForName(name, juce::Colours::black);
        // These assignments follow the loop because darkgray and darkgrey are also in cssNames,
        // and the later value has to win.
        t["rebeccapurple"] = juce::Colour(0xff663399);
        // The built-in skin's darker grey.
        t["darkgray"] = t["darkgrey"] = juce::Colour(0xff555555);
        return t;
    }();
    return table;
}

// A percentage becomes a fraction: "50%" reads as 50 and gives 0.5, while "0.5" stays 0.5. atof
// stops at the percent sign and gives 0 for text that isn't a number.
double number(const juce::String& token)
{
    const double v = std::atof(token.toRawUTF8());
    return token.containsChar('%') ? v / 100.0 : v;
}
} // namespace

std::optional<juce::Colour> findCssColourByName(const juce::String& name)
{
    const auto& table = namedColours();
    if (auto it = table.find(name); it != table.end()) return it->second;
    if (name != "inherit") logError("unknown color name: " + name);
    return std::nullopt;
}

std::optional<juce::Colour> parseCssColour(const juce::String& text, const ColourPalette* palette)
{
    const auto s = text.trim().toLowerCase().removeCharacters("'");
    if (s.startsWith("--"))
    {
        if (palette == nullptr)
        {
            logError("no palette available: " + s);
            return std::nullopt;
        }
        // The lookup uses the lower-cased text with its two dashes, so a palette key written with
        // capitals would never match.
        if (auto it = palette->find(s); it != palette->end()) return it->second;
        logError("color not found in palette: " + s);
        return std::nullopt;
    }
    if (s.containsOnly("abcdefghijklmnopqrstuvwxyz")) return findCssColourByName(s);
    if (s.startsWithChar('#'))
    {
        auto h = s.substring(1);
        // Short forms double each digit: "#f80" becomes ff8800 and then gains the alpha ff below.
        if (h.length() == 3 || h.length() == 4)
        {
            juce::String doubled;
            for (auto c : h)
                doubled << juce::String::charToString(c) << juce::String::charToString(c);
            h = doubled;
        }
        if (h.length() == 6) h << "ff";
        if (h.length() != 8)
        {
            logError("color couldn't be parsed: " + s);
            return std::nullopt;
        }
        // The text has alpha last but fromString reads it first, so the last pair moves to the
        // front: ff880080 becomes 80ff8800.
        return juce::Colour::fromString(h.substring(6, 8) + h.substring(0, 6));
    }
    const int open = s.indexOfChar('(');
    auto name = open < 0 ? s : s.substring(0, open);
    juce::String arguments;
    if (open >= 0)
    {
        const int close = s.lastIndexOfChar(')');
        arguments = close > open ? s.substring(open + 1, close) : s.substring(open + 1);
    }
    // Commas, spaces and slashes all separate, so "255, 128, 0" and "255 128 0 / 0.5" both work;
    // the empty pieces between neighbouring separators are dropped.
    auto tokens = juce::StringArray::fromTokens(arguments, ", /", "");
    tokens.removeEmptyStrings();
    // "rgba(red, 0.5)" is red at half alpha. The first token is looked up only as a colour name,
    // not as a hex value or palette reference.
    if (name == "rgba" && tokens.size() == 2)
    {
        auto base = findCssColourByName(tokens[0]);
        if (!base) return std::nullopt;
        return base->withAlpha(float(juce::jlimit(0.0, 1.0, number(tokens[1]))));
    }
    // Three values get full alpha if the name has no trailing a. With it, as in "rgba(1, 2, 3)",
    // the count stays at three and the text is refused below.
    if (tokens.size() == 3 && !name.endsWithChar('a')) tokens.add("1.0");
    while (name.endsWithChar('a'))
        name = name.dropLastCharacters(1);
    if (tokens.size() != 4)
    {
        logError("invalid number of parameters");
        logError("color couldn't be parsed: " + s);
        return std::nullopt;
    }
    const float alpha = float(juce::jlimit(0.0, 1.0, number(tokens[3])));
    if (name == "rgb")
    {
        if (arguments.containsChar('%'))
        {
            auto share = [&](int i) { return float(juce::jlimit(0.0, 1.0, std::atof(tokens[i].toRawUTF8()) / 100.0)); };
            return juce::Colour::fromFloatRGBA(share(0), share(1), share(2), alpha);
        }
        auto byte = [&](int i) { return juce::uint8(std::atoi(tokens[i].toRawUTF8()) & 0xff); };
        return juce::Colour(byte(0), byte(1), byte(2), alpha);
    }
    // atof ignores a trailing percent sign, so a saturation of "50%" over 100 gives 0.5, as does a
    // hue of 180 over 360. A non-finite number becomes 0.
    auto value = [&](int i, double scale)
    {
        const double v = std::atof(tokens[i].toRawUTF8()) / scale;
        return std::isfinite(v) ? float(v) : 0.0f;
    };
    if (name == "hsv" || name == "hsb")
        return juce::Colour(value(0, 360.0), juce::jlimit(0.0f, 1.0f, value(1, 100.0)),
                            juce::jlimit(0.0f, 1.0f, value(2, 100.0)), alpha);
    if (name == "hsl")
        return juce::Colour::fromHSL(value(0, 360.0), juce::jlimit(0.0f, 1.0f, value(1, 100.0)),
                                     juce::jlimit(0.0f, 1.0f, value(2, 100.0)), alpha);
    logError("color couldn't be parsed: " + s);
    return std::nullopt;
}
} // namespace Tarq
