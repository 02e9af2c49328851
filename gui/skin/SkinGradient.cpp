/*
 * Reads CSS-like gradient texts into a form without a rectangle, and later fits that form to the
 * area being painted. parseGradient takes off the direction or shape, splits the rest into colour
 * stops, fills in missing positions and adds the stops to the gradient. placeGradient must run
 * before the result is drawn, because until then point1 and point2 hold an angle or fractions and
 * not coordinates. The colours and their positions pass through it unchanged.
 */
#include "gui/skin/SkinGradient.h"

#include "foundation/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Tarq
{
namespace
{
void logError(const juce::String& text) { Logging::logMessage(text, LogLevel::error); }

double leadingNumber(const juce::String& text) { return std::strtod(text.toRawUTF8(), nullptr); }

// Splits at the separator where it stands outside a pair of double quotes; pieces trimmed, empty ones dropped.
juce::StringArray splitOutsideQuotes(const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray parts;
    juce::String current;
    bool quoted = false;
    for (auto c : text)
    {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted)
        {
            parts.add(current.trim());
            current.clear();
            continue;
        }
        current << c;
    }
    parts.add(current.trim());
    parts.removeEmptyStrings();
    return parts;
}

struct Stop
{
    juce::Colour colour;
    std::optional<double> first, second;
};

std::optional<double> readPosition(const juce::String& part)
{
    // "30%" gives 0.3 and "150%" is held at 1. Text without a leading number reads as 0, so this
    // returns a position for whatever it is given.
    return juce::jlimit(0.0, 1.0, leadingNumber(part.removeCharacters("%")) * 0.01);
}

int angleOfDirection(const juce::String& words)
{
    auto list = juce::StringArray::fromTokens(words, " \t\r\n", "");
    list.removeEmptyStrings();
    // Sorting makes the word order irrelevant: "top right" and "right top" both become the key
    // "right top", which gives 45. The keys in the table must therefore have their words in
    // alphabetical order. Other words give 180, top to bottom.
    std::vector<juce::String> sorted(list.begin(), list.end());
    std::sort(sorted.begin(), sorted.end(), [](const juce::String& a, const juce::String& b) { return a.compare(b) < 0; });
    juce::String key;
    for (auto& w : sorted)
        key << (key.isEmpty() ? "" : " ") << w;
    static const std::pair<const char*, int> table[] = {{"top", 0},          {"right top", 45}, {"right", 90},
                                                        {"bottom right", 135}, {"bottom", 180},   {"bottom left", 225},
                                                        {"left", 270},        {"left top", 315}};
    for (auto& [name, angle] : table)
        if (key == name) return angle;
    return 180;
}
} // namespace

std::optional<juce::ColourGradient> parseGradient(const juce::String& text, const ColourPalette* palette)
{
    const int open = text.indexOfChar('(');
    if (open < 0) return std::nullopt;
    const auto name = text.substring(0, open).trim();
    const bool linear = name == "linear-gradient";
    if (!linear && name != "radial-gradient") return std::nullopt;
    const int close = text.lastIndexOfChar(')');
    // Without a closing bracket the rest of the text is taken as the body.
    auto body = (close > open ? text.substring(open + 1, close) : text.substring(open + 1)).trim();

    auto first = body.upToFirstOccurrenceOf(",", false, false).trim();
    bool consumed = false;
    juce::ColourGradient gradient;
    gradient.isRadial = !linear;
    if (linear)
    {
        double angle = 180.0;
        if (first.startsWith("to "))
        {
            angle = angleOfDirection(first.substring(3));
            consumed = true;
        }
        else
        {
            if (first.endsWith("deg"))
            {
                first = first.dropLastCharacters(3);
                consumed = true;
            }
            if (first.isNotEmpty() && first.containsOnly("0123456789."))
            {
                angle = leadingNumber(first);
                consumed = true;
            }
        }
        // CSS counts 0 as up and 90 as right, while the stored direction counts from +x with y
        // down. So 180 becomes 450 mod 360 = 90, which is down, and 90 becomes 0, which is right.
        double direction = std::fmod(angle + 270.0, 360.0);
        if (direction < 0) direction += 360.0;
        gradient.point1 = {float(direction), 0.0f};
        gradient.point2 = {0.0f, 0.0f};
    }
    else
    {
        juce::Point<float> centre(0.5f, 0.5f), corner(1.0f, 1.0f);
        if (first.startsWith("circle"))
        {
            first = first.substring(6).trim();
            consumed = true;
        }
        if (first.contains(" at ") || first.startsWith("at "))
        {
            auto position = first.fromFirstOccurrenceOf("at", false, false).trim();
            consumed = true;
            if (position.isNotEmpty())
            {
                auto parts = juce::StringArray::fromTokens(position, " ", "");
                parts.trim();
                parts.removeEmptyStrings();
                if (parts.size() == 2)
                    centre = {float(leadingNumber(parts[0]) * 0.01), float(leadingNumber(parts[1]) * 0.01)};
                else if (parts.size() == 1)
                    centre = {float(leadingNumber(parts[0]) * 0.01), 0.5f};
                else
                    logError("need to provide X and Y positions: [" + body + "]");
            }
        }
        // The farthest corner lies opposite the centre on each axis: a centre at 0.7, 0.2 gives
        // the corner 0, 1.
        if (centre.x > 0.5f) corner.x = 0.0f;
        if (centre.y > 0.5f) corner.y = 0.0f;
        gradient.point1 = centre;
        gradient.point2 = corner;
    }
    // The first piece is dropped only if it was read as a direction or shape. Otherwise it is
    // already the first colour and has to stay.
    if (consumed) body = body.fromFirstOccurrenceOf(",", false, false).trim();

    // Brackets become quotes so that the splitter leaves the commas and spaces of a colour
    // function alone: "rgba(0, 0, 0, 0.5) 20%" stays one piece and then splits into colour and
    // position. The brackets are put back before the colour is parsed.
    const auto quotedBody = body.replaceCharacters("()", "\"\"");
    const auto pieces = splitOutsideQuotes(quotedBody, ',');
    if (pieces.size() < 2)
    {
        logError("gradient too small (at least two colors required):  [" + body + "]");
        return std::nullopt;
    }
    std::vector<Stop> stops;
    for (const auto& piece : pieces)
    {
        const auto parts = splitOutsideQuotes(piece, ' ');
        // A piece is a colour with up to two positions, the second marking where a solid band
        // ends.
        if (parts.size() > 3)
        {
            logError("can't parse colors: " + piece + " [" + body + "]");
            return std::nullopt;
        }
        auto colourText = parts[0];
        if (const int q = colourText.indexOfChar('"'); q >= 0)
        {
            colourText = colourText.replaceSection(q, 1, "(");
            if (const int q2 = colourText.indexOfChar(q + 1, '"'); q2 >= 0) colourText = colourText.replaceSection(q2, 1, ")");
        }
        auto colour = parseCssColour(colourText, palette);
        if (!colour)
        {
            logError("unknown color: " + colourText + " [" + body + "]");
            return std::nullopt;
        }
        Stop stop{*colour, {}, {}};
        if (parts.size() > 1) stop.first = readPosition(parts[1]);
        if (parts.size() > 2) stop.second = readPosition(parts[2]);
        stops.push_back(stop);
    }

    // A gradient that starts late or ends early is extended with its outer colour: "red 20%, blue"
    // becomes red at 0, red at 0.2 and blue at 1. Afterwards both ends have a position, which the
    // loop below needs in order to stop.
    if (stops.front().first && *stops.front().first > 0.0) stops.insert(stops.begin(), Stop{stops.front().colour, 0.0, {}});
    if (stops.back().first && *stops.back().first < 1.0) stops.push_back(Stop{stops.back().colour, 1.0, {}});
    stops.front().first = 0.0;
    stops.back().first = 1.0;

    for (size_t i = 1; i + 1 < stops.size(); ++i)
    {
        if (stops[i].first) continue;
        size_t end = i;
        while (!stops[end].first)
            ++end;
        const auto& before = stops[i - 1];
        const double p = before.second ? *before.second : *before.first;
        const double q = *stops[end].first;
        const size_t m = end - i;
        // Spreads the m stops without a position evenly between their neighbours. Four colours
        // without positions land on 0, 1/3, 2/3 and 1. If the stop before has a band, the run
        // starts at the band's end: "red 0% 20%, green, blue" puts green at 0.2 + 0.8 / 2 = 0.6.
        for (size_t k = 1; k <= m; ++k)
            stops[i + k - 1].first = p + (q - p) * double(k) / double(m + 1);
        i = end;
    }

    for (const auto& stop : stops)
    {
        gradient.addColour(*stop.first, stop.colour);
        if (stop.second) gradient.addColour(*stop.second, stop.colour);
    }
    return gradient;
}

juce::ColourGradient placeGradient(const juce::ColourGradient& normalised, juce::Rectangle<float> area)
{
    auto placed = normalised;
    if (normalised.isRadial)
    {
        // JUCE takes the distance between the two points as the radius, so the last colour is
        // reached at the farthest corner.
        placed.point1 = {area.getX() + normalised.point1.x * area.getWidth(),
                         area.getY() + normalised.point1.y * area.getHeight()};
        placed.point2 = {area.getX() + normalised.point2.x * area.getWidth(),
                         area.getY() + normalised.point2.y * area.getHeight()};
        return placed;
    }
    // A line through the centre, long enough that both ends reach the rectangle's corners.
    const float radians = juce::degreesToRadians(normalised.point1.x);
    const juce::Point<float> dir(std::cos(radians), std::sin(radians));
    // On an area of 200 by 100, direction 0 gives a half length of 100, direction 90 gives 50 and
    // direction 45 about 106.
    const float half = 0.5f * (std::abs(dir.x) * area.getWidth() + std::abs(dir.y) * area.getHeight());
    placed.point1 = area.getCentre() - dir * half;
    placed.point2 = area.getCentre() + dir * half;
    return placed;
}
} // namespace Tarq
