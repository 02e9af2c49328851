// Colour references, command chains, colour lists and skin documents of SkinSupport.
#include "foundation/Logging.h"
#include "gui/skin/SkinDefaults.h"
#include "gui/skin/SkinSupport.h"
#include "gui/skin/SkinText.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cstdlib>

namespace Tarq
{
using json = nlohmann::json;

namespace
{
void logError(const juce::String& text) { Logging::logMessage(text, LogLevel::error); }
juce::String quoted(const juce::String& text) { return "\"" + text + "\""; }
// Text that doesn't start with a number gives 0, which applyCommands relies on when the first
// argument is a colour name.
float number(const juce::String& text) { return float(std::strtod(text.toRawUTF8(), nullptr)); }

// A missing path gives a shared null value, over which a loop runs zero times, so callers need no
// check of their own. The result refers into the document and is valid only while that stays
// unchanged.
const json& atPointer(const json& document, const char* pointer)
{
    static const json null;
    const json::json_pointer ptr(pointer);
    return document.contains(ptr) ? document.at(ptr) : null;
}

// Every single space separates, so two in a row give an empty part; an empty text has no parts.
juce::StringArray splitAtSpaces(const juce::String& text)
{
    juce::StringArray parts;
    if (text.isEmpty()) return parts;
    int start = 0;
    // The loop runs one step past the last character so that the final part is added too: "lerp
    // accent 0.25" gives three parts, and a trailing space gives an empty last one.
    for (int i = 0;; ++i)
        if (i == text.length() || text[i] == ' ')
        {
            parts.add(text.substring(start, i).trim());
            if (i == text.length()) break;
            start = i + 1;
        }
    return parts;
}

const char* const themeColourNames[] = {
    "theme-background", "theme-primary", "theme-secondary", "theme-text-primary", "theme-text-secondary",
    "theme-selected", "theme-text-selected", "accent", "modulated", "header-background", "header-text-primary",
    "header-text-secondary", "header-primary", "header-secondary", "header-selected", "header-text-selected",
    "primary", "secondary", "textOnSecondary", "selected", "text-selected", "groupBackground", "groupText", "logo",
    "text", "containerBG", "containerFG", "display", "modal", "red", "orange", "yellow", "neonYellow", "green",
    "blue", "purple"};

// Order matters: "top" fills both dialTop and dialBottom, then "bottom" replaces dialBottom if the
// skin has it. Each name on the right needs a row in the colour-id table, since applyDialColours
// looks it up with at(), which throws otherwise.
const std::pair<const char*, const char*> dialColourKeys[] = {
    {"ring", "dialRing"},          {"outline", "dialOutline"},           {"top", "dialTop"},
    {"top", "dialBottom"},         {"bottom", "dialBottom"},             {"line", "dialLine"},
    {"bevel-highlight", "dialTopHighlight"}, {"bevel-middle", "dialTopMiddle"}, {"bevel-shadow", "dialTopShadow"},
    {"value", "dialValue"},        {"modulated", "dialModulated"}};
} // namespace

// Turns a reference into a colour: an id name, an id name behind a component path, or a CSS
// colour. "hdr/dialRing" splits into path "/hdr" and name "dialRing".
std::optional<juce::Colour> SkinSupport::resolveColour(juce::LookAndFeel& lf, const juce::String& reference)
{
    juce::String path, name = reference;
    // A slash inside a CSS function, as in "rgb(0 0 0 / 50%)", is part of the colour and not a
    // path.
    if (reference.containsChar('/') && !reference.containsChar('('))
    {
        path = "/" + reference.upToLastOccurrenceOf("/", false, false);
        name = reference.fromLastOccurrenceOf("/", false, false);
    }
    // Id names come first, so a CSS colour spelled like an id is never parsed as CSS. An id that
    // has no colour yet is an error; it does not fall back to the CSS meaning.
    if (const auto it = colourIds.find(name); it != colourIds.end())
    {
        const int id = it->second;
        if (path.isNotEmpty())
        {
            if (auto* c = componentMap.findComponent(path.toStdString()))
            {
                // A component without its own colour for this id falls through to the
                // look-and-feel below.
                if (c->isColourSpecified(id)) return c->findColour(id);
            }
            else if (componentsPending)
            {
                // Before the front-end's components exist (the definitions applied at construction) only
                // the look-and-feel takes colours; the lists run again once the components are there.
                if (lf.isColourSpecified(id)) return lf.findColour(id);
                return std::nullopt;
            }
            else
            {
                logError("source component not found " + quoted(path));
            }
        }
        if (lf.isColourSpecified(id)) return lf.findColour(id);
    }
    else if (auto colour = parseCssColour(name, nullptr))
    {
        return colour;
    }
    logError("color not found " + quoted(path + "." + name));
    return std::nullopt;
}

// Runs the commands from left to right, each on the result of the one before. Commas separate
// commands, so an argument can't contain one. A bad command is logged and skipped, and the rest
// still run.
juce::Colour SkinSupport::applyCommands(juce::LookAndFeel& lf, juce::Colour c, const juce::String& chain)
{
    for (auto piece : juce::StringArray::fromTokens(chain, ",", ""))
    {
        auto parts = splitAtSpaces(piece.trim());
        if (parts.size() < 2)
        {
            logError("not enough parameters for function " + quoted(parts.isEmpty() ? juce::String() : parts[0]) + " " +
                     juce::String(parts.size()) + " given");
            continue;
        }
        const auto& cmd = parts[0];
        // Read up front for the numeric commands; those that take a colour name resolve parts[1]
        // themselves and ignore this value.
        const float f = number(parts[1]);
        // The "mul" forms scale what is there, the plain ones replace it: at alpha 0.5, "mulAlpha
        // 0.5" gives 0.25 while "alpha 0.5" leaves 0.5.
        if (cmd == "mulAlpha") c = c.withMultipliedAlpha(f);
        else if (cmd == "mulSat") c = c.withMultipliedSaturation(f);
        else if (cmd == "mulBrightness") c = c.withMultipliedBrightness(f);
        else if (cmd == "rotateHue") c = c.withRotatedHue(f);
        else if (cmd == "alpha") c = c.withAlpha(f);
        else if (cmd == "darker") c = c.darker(f);
        else if (cmd == "brighter") c = c.brighter(f);
        else if (cmd == "saturation") c = c.withSaturation(f);
        else if (cmd == "brightness") c = c.withBrightness(f);
        else if (cmd == "shade") c = c.interpolatedWith(juce::Colour(0xff000000), f);
        else if (cmd == "tint") c = c.interpolatedWith(juce::Colour(0xffffffff), f);
        else if (cmd == "perceivedBrightness") c = withPerceivedBrightness(c, f);
        else if (cmd == "blend")
        {
            // Lays the other colour over this one, so an opaque one replaces it entirely. If it
            // can't be resolved, the colour stays as it was.
            if (auto other = resolveColour(lf, parts[1])) c = c.overlaidWith(*other);
        }
        else if (cmd == "contrasting")
        {
            // "contrasting accent 0.5" has three parts and contrasts with a named colour;
            // "contrasting 0.5" has two, and the number is the amount.
            if (parts.size() == 3)
            {
                if (auto other = resolveColour(lf, parts[1])) c = c.contrasting(*other, number(parts[2]));
            }
            else
            {
                c = c.contrasting(f);
            }
        }
        else if (cmd == "lerp")
        {
            if (parts.size() != 3)
                logError("not enough parameters for function " + quoted(cmd) + " " + juce::String(parts.size()) + " given");
            else if (auto other = resolveColour(lf, parts[1]))
                c = c.interpolatedWith(*other, number(parts[2]));
        }
        else
        {
            logError("unknown command " + quoted(cmd));
        }
    }
    return c;
}

// Entries run in list order and write at once, so a later entry can use a colour that an earlier
// one has set; reordering a list can change its result.
void SkinSupport::applyColourList(juce::LookAndFeel& lf, const json& list)
{
    try
    {
        for (const auto& entry : list)
        {
            // A missing "name" or "src" throws and ends the list, with the entries before it
            // already applied. An unknown id or colour further down skips just its own entry.
            const auto fullName = juce::String::fromUTF8(entry.at("name").get<std::string>().c_str());
            const auto src = juce::String::fromUTF8(entry.at("src").get<std::string>().c_str());
            const auto func = juce::String::fromUTF8(entry.value("func", std::string()).c_str());

            juce::String path, name = fullName;
            if (fullName.containsChar('/'))
            {
                path = "/" + fullName.upToLastOccurrenceOf("/", false, false);
                name = fullName.fromLastOccurrenceOf("/", false, false);
            }
            const auto it = colourIds.find(name);
            if (it == colourIds.end())
            {
                logError("color ID not found " + quoted(name));
                continue;
            }
            auto colour = resolveColour(lf, src);
            if (!colour) continue;
            if (func.isNotEmpty()) colour = applyCommands(lf, *colour, func);

            juce::Component* target = nullptr;
            if (path.isNotEmpty())
            {
                target = componentMap.findComponent(path.toStdString());
                if (target == nullptr)
                {
                    // With an empty map no component could be found, so logging each entry would
                    // only be noise.
                    if (!componentMap.empty())
                        logError("destination not found " + quoted(path) + " " + quoted(name) + " " + quoted(src));
                    continue;
                }
            }
            // A null target stands for the look-and-feel, the same key that applySkinColour
            // stores.
            if (skippingOverrides && skinOverrides.count({target, it->second}) != 0) continue;
            if (target != nullptr) target->setColour(it->second, *colour);
            else lf.setColour(it->second, *colour);
        }
    }
    catch (const json::exception& e)
    {
        logError("json error: " + juce::String(jsonErrorText(e)));
    }
}

// applyColourList catches json errors itself, so the flag is cleared again even when the list is
// malformed.
void SkinSupport::applyColourListSkipping(juce::LookAndFeel& lf, const json& list)
{
    skippingOverrides = true;
    applyColourList(lf, list);
    skippingOverrides = false;
}

// Rebuilds the component map first, because both the resets and the list entries look components
// up by path.
void SkinSupport::applyBaseColours(juce::LookAndFeel& lf)
{
    componentMap.createMap({});
    try
    {
        for (const auto& path : atPointer(definitions, "/colors/resets"))
        {
            auto* c = componentMap.findComponent(path.get<std::string>());
            if (c == nullptr) continue;
            auto& props = c->getProperties();
            // JUCE keeps a component's own colours as properties with the prefix "jcclr_". The
            // names are collected first, since removing a property while looping over the set
            // would upset the loop.
            juce::StringArray names;
            for (const auto& p : props)
                if (p.name.toString().startsWith("jcclr_")) names.add(p.name.toString());
            for (const auto& n : names)
                props.remove(n);
        }
    }
    catch (const json::exception& e)
    {
        logError("json error: " + juce::String(jsonErrorText(e)));
    }
    // Outside the try block, so a malformed reset list doesn't keep the base colours from being
    // applied.
    applyColourList(lf, atPointer(definitions, "/colors/base"));
}

// Runs before a skin is read, with nothing skipped; parsePalette runs the same list again to
// follow the skin's colours.
void SkinSupport::applyDerivedColours(juce::LookAndFeel& lf)
{
    applyColourList(lf, atPointer(definitions, "/colors/derived"));
}

void SkinSupport::applyCopyColours(juce::LookAndFeel& lf)
{
    applyColourList(lf, atPointer(definitions, "/colors/copy"));
}

// Takes one colour from "/colors/" plus the key, so "dials-header/ring" reads
// "/colors/dials-header/ring". A missing, non-string or unreadable value leaves the colour from
// the definitions in place.
void SkinSupport::applySkinColour(int colourId, const std::string& key, const std::string& componentId)
{
    const json::json_pointer ptr("/colors/" + key);
    if (!skinDocument.contains(ptr)) return;
    const auto& value = skinDocument.at(ptr);
    if (!value.is_string()) return;
    // Parsed against the palette, which is why parsePalette fills that first.
    auto colour = parseCssColour(juce::String::fromUTF8(value.get<std::string>().c_str()), &palette);
    if (!colour) return;
    auto* target = componentId.empty() ? nullptr : componentMap.findComponent("/" + componentId);
    if (target != nullptr) target->setColour(colourId, *colour);
    else if (auto* lf = getSkinLookAndFeel()) lf->setColour(colourId, *colour);
    // Recorded only after a colour was really set, so derived colours still reach the ids that the
    // skin leaves out.
    skinOverrides.insert({target, colourId});
}

void SkinSupport::applyDialColours(const std::string& componentId, const std::string& suffix)
{
    for (const auto& [key, name] : dialColourKeys)
        applySkinColour(colourIds.at(name), "dials" + suffix + "/" + key, componentId);
}

// Applies a skin document over colours already set from the definitions. The steps build on each
// other: palette, gradients, theme and dial colours, then the derived list. An error part way is
// logged, and what was applied before it stays.
void SkinSupport::parsePalette(const std::string& text)
{
    auto* lf = getSkinLookAndFeel();
    if (lf == nullptr) return;
    if (text.size() > kMaxSkinDocumentSize)
    {
        logError("skin document too large: " + skinName);
        return;
    }
    // Comments and trailing commas are taken out first, since json::parse accepts neither as
    // called here.
    const auto cleaned = removeTrailingCommas(stripSkinComments(text));
    // Overrides of the previous document must go, or they would hold back derived colours that
    // this skin doesn't set.
    skinOverrides.clear();
    try
    {
        // If parsing throws, skinDocument keeps its former content.
        skinDocument = json::parse(cleaned);

        // nlohmann::json sorts object members by key, so they arrive in that order and not as
        // written: "--a" is in the palette before "--b" is parsed.
        for (const auto& member : atPointer(skinDocument, "/palette").items())
        {
            const auto key = juce::String::fromUTF8(member.key().c_str());
            if (!key.startsWith("--"))
            {
                logError("palette entry couldn't be parsed: " + key);
                continue;
            }
            if (!member.value().is_string()) continue;
            if (auto c = parseCssColour(juce::String::fromUTF8(member.value().get<std::string>().c_str()), &palette))
                palette[key] = *c;
        }

        // All four lists are emptied, though only list 0 is filled here, so no gradient of an
        // earlier skin stays behind.
        for (auto& list : gradients)
            list.clear();
        loadGradientList(skinDocument, "/gradients", 0);

        // Theme names without a row in the table have no widget reading them; they are left out.
        for (const char* name : themeColourNames)
            if (const auto it = colourIds.find(name); it != colourIds.end()) applySkinColour(it->second, name, {});

        // Empty arguments address the look-and-feel and the plain "dials" group; the next two
        // calls read "dials-header" and "dials-macros" for their own components.
        applyDialColours({}, {});
        applyDialColours("hdr", "-header");
        applyDialColours("macros", "-macros");

        // Derived colours were first worked out from the base colours. Running them again lets
        // them follow the skin: if it changes "accent", an entry with that as its source changes
        // too, unless the skin set the entry's own colour.
        applyColourListSkipping(*lf, atPointer(definitions, "/colors/derived"));
    }
    catch (const json::exception& e)
    {
        // A hostile document must not flood the log with its whole text.
        auto shown = juce::String::fromUTF8(cleaned.c_str(), int(std::min<size_t>(cleaned.size(), 512)));
        // A text of 2000 bytes is logged as its first 512 and the dots; one of 512 or fewer is
        // shown whole.
        if (cleaned.size() > 512) shown << "...";
        logError("can't parse: " + shown + ": " + juce::String(jsonErrorText(e)));
    }
}
} // namespace Tarq
