/*
 * Resets a skin's state and fills the look-and-feel with the defaults found in the skin's JSON
 * document. applyDefaults works in a fixed order: typefaces and stored state, gradients, fonts,
 * corner sizes, then dial styles, each style starting from a common base. The reading helpers let
 * JSON errors escape, and applyDefaults catches and logs them, so an error ends the pass and what
 * was set before it stays in force.
 */
#include "gui/skin/SkinDefaults.h"

#include "foundation/Logging.h"
#include "gui/skin/SkinGradient.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace Tarq
{
using json = nlohmann::json;

std::string jsonErrorText(const std::exception& e)
{
    const std::string what = e.what();
    // A message without "] " is returned whole.
    const auto p = what.find("] ");
    return p == std::string::npos ? what : what.substr(p + 2);
}

void readDialStyle(DialStyle& s, const json& o)
{
    s.shapeBody = o.value("shape-body", s.shapeBody);
    s.shapeTop = o.value("shape-top", s.shapeTop);
    s.ringWidth = o.value("ring-width", s.ringWidth);
    s.ringSpace = o.value("ring-space", s.ringSpace);
    s.tickWidth = o.value("tick-width", s.tickWidth);
    s.tickSpace = o.value("tick-space", s.tickSpace);
    s.tickLength = o.value("tick-length", s.tickLength);
    // The ring width is copied first so that it becomes the default for the next line. A style
    // laid over a base with ring width 4 and modulation ring width 2 ends with 4 for both if it
    // names neither key.
    s.modRingWidth = s.ringWidth;
    s.modRingWidth = o.value("mod-ring-width", s.modRingWidth);
    s.modRingSpace = o.value("mod-ring-space", s.modRingSpace);
    s.labelWidth = o.value("label-width", s.labelWidth);
    s.labelSize = o.value("label-size", s.labelSize);
    s.labelOffsetX = o.value("label-offset-x", s.labelOffsetX);
    s.labelOffsetY = o.value("label-offset-y", s.labelOffsetY);
    s.shadowSize = o.value("shadow-size", s.shadowSize);
    s.shadowBlur = o.value("shadow-blur", s.shadowBlur);
    s.shadowDistanceX = o.value("shadow-distance-x", s.shadowDistanceX);
    s.shadowDistanceY = o.value("shadow-distance-y", s.shadowDistanceY);
    s.outline = o.value("outline", s.outline);
    s.topBevel = o.value("top-bevel", s.topBevel);
    s.pointerWidth = o.value("pointer-width", s.pointerWidth);
    s.pointerLength = o.value("pointer-length", s.pointerLength);
    s.pointerSpace = o.value("pointer-space", s.pointerSpace);
    s.hoverBrightness = o.value("hover-brightness", s.hoverBrightness);
    // One "light-angle" sets both ends, which the two specific keys may then move: 45 with a
    // "light-angle-max" of 60 gives 45 to 60. With none of the keys, the maximum takes the value
    // of the minimum, so a range in the base narrows to a single angle.
    const float angle = o.value("light-angle", s.lightAngleMin);
    s.lightAngleMin = s.lightAngleMax = angle;
    s.lightAngleMin = o.value("light-angle-min", s.lightAngleMin);
    s.lightAngleMax = o.value("light-angle-max", s.lightAngleMax);
}

void SkinSupport::loadGradientList(const json& document, const std::string& pointer, int list)
{
    const json::json_pointer ptr(pointer);
    if (!document.contains(ptr)) return;
    for (const auto& element : document.at(ptr))
    {
        const auto text = juce::String::fromUTF8(element.get<std::string>().c_str()).trim().toLowerCase();
        // The mask keeps the index from 0 to 3. A gradient that can't be read is left out, so
        // those after it move up one place in the list.
        if (auto gradient = parseGradient(text, &palette)) gradients[size_t(list & 3)].push_back(*gradient);
    }
}

void SkinSupport::applyDefaults(GUI_LookAndFeel& lf)
{
    lf.addDefaultTypefaces();
    typefaceRecords = {};
    skinOverrides.clear();
    try
    {
        for (auto& list : gradients)
            list.clear();
        loadGradientList(definitions, "/gradients", 0);
        palette.clear();
        background = {};
        overlay = {};
        backgroundOpacity = overlayOpacity = 1.0f;
        lf.clearShadowCache();

        for (int role = 0; role < LookAndFeel::numFonts; ++role)
        {
            const json::json_pointer ptr(std::string("/defaults/fonts/") + LookAndFeel::fontRoleNames[role]);
            // A role missing from the document still gets a font, from the fallback values below,
            // so no role keeps the font of the previous skin.
            const json entry = definitions.contains(ptr) ? definitions.at(ptr) : json::object();
            lf.setFont(role, entry.value("weight", 500), entry.value("size", 12.0f), entry.value("kerning", 0.0f),
                       entry.value("hstretch", 1.0f));
        }

        // A document without corners fails here, as the lookups below meet null.
        json& corners = definitions["defaults"]["corners"];
        for (int index = LookAndFeel::cornerHeaderGroups; index < LookAndFeel::numCornerSizes; ++index)
            lf.cornerSizes[size_t(index)] = corners.value(LookAndFeel::cornerRoleNames[index], 0.0f);

        if (!definitions.contains(json::json_pointer("/defaults/dial-style"))) return;
        DialStyle base;
        readDialStyle(base, definitions["defaults"]["dial-style"].value("defaults", json::object()));
        const json::json_pointer stylesPointer("/defaults/dial-style/styles");
        if (!definitions.contains(stylesPointer)) return;
        const json& styles = definitions.at(stylesPointer);
        // The styles are a list of objects whose keys are style names, hence the two loops. Each
        // style starts from a fresh copy of the base, so the keys of one don't leak into the next.
        for (const auto& element : styles)
        {
            for (const auto& member : element.items())
            {
                DialStyle style = base;
                readDialStyle(style, member.value());
                lf.setDialStyle(juce::String::fromUTF8(member.key().c_str()), style);
            }
        }
    }
    catch (const json::exception& e)
    {
        Logging::logMessage("json error: " + juce::String(jsonErrorText(e)), LogLevel::error);
    }
}
} // namespace Tarq
