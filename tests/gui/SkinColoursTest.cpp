/*
 * Covers the path from skin text to colours. Comments and trailing commas are stripped from the
 * text, the palette is parsed, and colour references with their command chains are resolved and
 * written to the look-and-feel or to a named component. Most faulty entries are reported as errors
 * and skipped, so the tests capture the messages with errorsDuring and compare them along with the
 * resulting colours. Paths such as "hdr/text" work only once the component map has been built. The
 * last test loads a second set of definitions into another look-and-feel.
 */
#include "SkinTestSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinText.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

using SkinTest::errorsDuring;
using json = nlohmann::json;

namespace
{
// Matches part of a line, since the reported messages may carry more text than the tests name.
bool anyContains(const juce::StringArray& lines, const juce::String& part)
{
    for (auto& l : lines)
        if (l.contains(part)) return true;
    return false;
}
} // namespace

TEST(SkinColourIds, TableHoldsEveryNameAndItsKebabForm)
{
    EXPECT_EQ(Tarq::createColourIdMap().size(), 211u);
    const auto table = Tarq::createColourIdTable();
    // The table is larger than the ID map because one ID can be listed twice, as "dialRing" and
    // "dial-ring" both are.
    EXPECT_EQ(table.size(), 336u);
    const std::pair<const char*, int> cases[] = {
        {"theme", 0x2000000},        {"text", 0x2000004},          {"modulated", 0x200002b},
        {"dialRing", 0x2000036},     {"dial-ring", 0x2000036},     {"oscGranular", 0x20000a4},
        {"themeBackground", 0x200001c}, {"theme-background", 0x200001c}, {"container-b-g", 0x200000d},
        {"osc-f-m", 0x20000a3},      {"juce::ScrollBar::thumb", 0x1000400}, {"Tarq::iOSToggle::outlineInactive", 0x2000302},
        {"juce::TextEditor::focusOutline", 0x1000206}, {"GUI_Listbox::background", 0x3000400}};
    for (auto [name, id] : cases)
    {
        // Stops here when a name is missing, because at() would throw.
        ASSERT_EQ(table.count(name), 1u) << name;
        EXPECT_EQ(table.at(name), id) << name;
    }
    // An empty result means there is no separate kebab form: "line1" has no capital to split at,
    // and names with a "::" scope are left out. Otherwise each capital gets its own dash, as in
    // "osc-f-m" above.
    EXPECT_EQ(Tarq::toKebabColourName("line1"), "");
    EXPECT_EQ(Tarq::toKebabColourName("juce::ScrollBar::thumb"), "");
    EXPECT_EQ(Tarq::toKebabColourName("windowBackground"), "window-background");
}

TEST(SkinColours, DefinitionsGiveTheBuiltInScheme)
{
    SkinTest::MainSkin s;
    EXPECT_EQ(s.lfColour("windowBackground").getARGB(), 0xff090b0fu);
    EXPECT_EQ(s.lfColour("headerBackground").getARGB(), 0xff161a20u); // second assignment wins
    // The thumb is derived from the text colour at a quarter of its alpha, 255 * 0.25, rounded to
    // 64.
    EXPECT_EQ(s.lfColour("scrollbarThumb"), juce::Colour(0xffdfe9f4).withMultipliedAlpha(0.25f));
    // An index far past the fonts falls back to one with the same height as font 0.
    EXPECT_EQ(s.lf.getFont(0).getHeight(), s.lf.getFont(500, 12.0f).getHeight());
}

TEST(SkinColours, ReferencesAndCommandChains)
{
    SkinTest::MainSkin s;
    auto& lf = s.lf;
    const juce::Colour text(0xffdfe9f4), group(0xfff0f4f8);
    struct Case
    {
        const char* src;
        const char* func;
        // Empty when the reference itself cannot be resolved. A failing command still leaves a
        // colour, namely the one it was given.
        std::optional<juce::Colour> expected;
        const char* error;
    };
    // Commands are split at commas and run from left to right, each on the result of the one
    // before. One that is unknown or lacks parameters is reported and skipped, so "frobnicate 1,
    // darker 0.5" still darkens. The count in the message includes the command name, which is why
    // a bare "mulAlpha" has 1 given. Arguments are split at single spaces, and an empty one reads
    // as 0, so the doubled space makes the colour transparent. A missing component is reported,
    // but the look-and-feel's colour is still used.
    const Case cases[] = {
        {"text", "", text, nullptr},
        {"#ff0000", "mulAlpha 0.5", juce::Colour(0xffff0000).withMultipliedAlpha(0.5f), nullptr},
        {"rgba(black, 0.6)", "", juce::Colour(0xff000000).withAlpha(0.6f), nullptr},
        {"text", "mulAlpha", text, "not enough parameters for function \"mulAlpha\" 1 given"},
        {"text", "lerp groupText", text, "not enough parameters for function \"lerp\" 2 given"},
        {"text", "lerp groupText 0.2, lerp groupText 0.8",
         text.interpolatedWith(group, 0.2f).interpolatedWith(group, 0.8f), nullptr},
        {"text", "mulAlpha 0.5,", text.withMultipliedAlpha(0.5f), "not enough parameters for function \"\" 0 given"},
        {"text", "mulAlpha  0.5", text.withMultipliedAlpha(0.0f), nullptr}, // two spaces: empty argument
        {"text", "frobnicate 1, darker 0.5", text.darker(0.5f), "unknown command \"frobnicate\""},
        {"text", "contrasting 0.75", text.contrasting(0.75f), nullptr},
        {"text", "contrasting black 0.5", text.contrasting(juce::Colours::black, 0.5f), nullptr},
        {"text", "blend nosuch", text, "color not found \".nosuch\""},
        {"text", "shade 0.25, tint 0.5", text.interpolatedWith(juce::Colours::black, 0.25f).interpolatedWith(juce::Colours::white, 0.5f), nullptr},
        {"--accent", "", std::nullopt, "no palette available: --accent"},
        {"hdr/text", "", text, "source component not found \"/hdr\""},
        {"nosuchcolour", "", std::nullopt, "color not found \".nosuchcolour\""},
    };
    for (const auto& c : cases)
    {
        std::optional<juce::Colour> got;
        const auto errors = errorsDuring(
            [&]
            {
                got = s.skin->resolveColour(lf, c.src);
                // Rows without a chain do not call applyCommands, so their errors come from
                // resolving alone.
                if (got && *c.func != 0) got = s.skin->applyCommands(lf, *got, c.func);
            });
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.src << " " << c.func;
        if (got && c.expected)
        {
            EXPECT_EQ(got->getARGB(), c.expected->getARGB()) << c.src << " " << c.func;
        }
        // A row without an error text must report nothing at all; a row with one passes if any
        // reported line contains it.
        if (c.error != nullptr) EXPECT_TRUE(anyContains(errors, c.error)) << c.src << " " << c.func << ": " << errors.joinIntoString("|");
        else EXPECT_TRUE(errors.isEmpty()) << c.src << " " << c.func << ": " << errors.joinIntoString("|");
    }
}

TEST(SkinColours, ColourListsRunInOrderAndStopAtJsonErrors)
{
    SkinTest::MainSkin s;
    juce::Component hdr, label;
    hdr.setName("hdr");
    label.setName("label");
    hdr.addAndMakeVisible(label);
    s.skin->addAndMakeVisible(hdr);
    // Built after both components are in the tree, so that the path "hdr/dialRing" can be found.
    s.skin->getComponentMap().createMap({});
    // The entries share state, so their order matters: textMuted copies accent while it is blue,
    // and hdr/dialRing copies it after it has turned green. Unknown names and destinations are
    // reported and passed over, but the bare 5 is not an object and raises a JSON error that ends
    // the list, so "light" is never applied.
    const auto list = json::parse(R"([
        {"name": "textSecondary", "src": "#ff0000"},
        {"name": "bogus", "src": "#ff0000"},
        {"name": "nowhere/text", "src": "#ff0000"},
        {"name": "accent", "src": "#0000ff"},
        {"name": "textMuted", "src": "accent"},
        {"name": "accent", "src": "#00ff00"},
        {"name": "hdr/dialRing", "src": "accent", "func": "mulAlpha 0.5"},
        5,
        {"name": "light", "src": "#ff0000"}])");
    const auto before = s.lfColour("light");
    const auto errors = errorsDuring([&] { s.skin->applyColourList(s.lf, list); });
    EXPECT_EQ(s.lfColour("textSecondary"), juce::Colours::red);
    EXPECT_EQ(s.lfColour("textMuted"), juce::Colour(0xff0000ff)); // saw the earlier value
    EXPECT_EQ(s.lfColour("accent"), juce::Colour(0xff00ff00));
    // A destination with a path sets the colour on that component and not on the look-and-feel.
    EXPECT_EQ(hdr.findColour(0x2000036), juce::Colour(0xff00ff00).withMultipliedAlpha(0.5f));
    // The label finds the colour through its parent, and the next check confirms that nothing was
    // copied to the label itself.
    EXPECT_TRUE(label.findColour(0x2000036, true) == hdr.findColour(0x2000036));
    EXPECT_FALSE(label.isColourSpecified(0x2000036));
    EXPECT_EQ(s.lfColour("light"), before);
    EXPECT_TRUE(anyContains(errors, "color ID not found \"bogus\""));
    EXPECT_TRUE(anyContains(errors, "destination not found \"/nowhere\" \"text\" \"#ff0000\""));
    EXPECT_TRUE(anyContains(errors, "json error: "));

    // The resets clear only the named component's own colours.
    label.setColour(0x2000004, juce::Colours::red);
    s.skin->applyBaseColours(s.lf);
    EXPECT_FALSE(hdr.isColourSpecified(0x2000036));
    EXPECT_TRUE(label.isColourSpecified(0x2000004));
    s.skin->removeChildComponent(&hdr);
}

TEST(SkinColours, PaletteEntriesSeeOnlyKeysSortedBeforeThem)
{
    SkinTest::MainSkin s;
    const auto errors = errorsDuring([&] {
        s.skin->parsePalette(R"({"palette": {"--b": "--a", "--a": "#112233", "--c": "--d", "--d": "red", "x": "red",
                                            "--n": 5}})");
    });
    // JSON objects are walked in key order, not in the order written. "--b" can use "--a" although
    // it stands before it in the text, but "--c" is handled before "--d" exists and is left out.
    // "x" lacks the leading dashes and "--n" is not a string, so neither can become an entry.
    const auto& p = s.skin->getPalette();
    ASSERT_EQ(p.count("--b"), 1u);
    EXPECT_EQ(p.at("--b").getARGB(), 0xff112233u);
    EXPECT_EQ(p.count("--c"), 0u);
    EXPECT_EQ(p.count("--n"), 0u);
    EXPECT_TRUE(anyContains(errors, "color not found in palette: --d"));
    EXPECT_TRUE(anyContains(errors, "palette entry couldn't be parsed: x"));
}

TEST(SkinColours, SkinDocumentOverridesThemeAndDialColoursAndKeepsThem)
{
    SkinTest::MainSkin s;
    juce::Component hdr;
    hdr.setName("hdr");
    s.skin->addAndMakeVisible(hdr);
    s.skin->getComponentMap().createMap({});
    // The document also tests the text clean-up: both comment styles, and commas whose closing
    // bracket stands on the next line.
    const auto errors = errorsDuring([&] {
        s.skin->parsePalette(R"(// a skin
            { /* palette first */
              "palette": {"--main": "#204080"},
              "colors": {
                "accent": "--main",
                "modulated": "deeppink", // a value of its own
                "groupText": 7,
                "dials": {"top": "red", "ring": "lime"},
                "dials-header": {"top": "blue", "bottom": "yellow"},
              },
            })");
    });
    // Only the footer entries of the definitions miss their component here.
    for (auto& e : errors)
        EXPECT_TRUE(e.contains("/footer")) << e;
    EXPECT_EQ(s.lfColour("accent").getARGB(), 0xff204080u);
    EXPECT_EQ(s.lfColour("scopeLine").getARGB(), 0xff204080u);  // derived again from the new accent
    EXPECT_EQ(s.lfColour("modulated"), juce::Colour(0xffff1493)); // not rebuilt from the accent
    // No entry names eventSelected; it follows modulated, just as scopeLine follows accent.
    EXPECT_EQ(s.lfColour("eventSelected"), juce::Colour(0xffff1493));
    EXPECT_EQ(s.lfColour("dialTop"), juce::Colours::red);
    // The "dials" group gives no bottom colour, so the bottom takes over the top's red.
    EXPECT_EQ(s.lfColour("dialBottom"), juce::Colours::red);
    EXPECT_EQ(s.lfColour("dialRing"), juce::Colour(0xff00ff00));
    // The "dials-header" group writes to the hdr component itself, so the shared dial colours stay
    // red.
    EXPECT_EQ(hdr.findColour(0x2000039), juce::Colours::blue);
    EXPECT_EQ(hdr.findColour(0x200003a), juce::Colour(0xffffff00));
    EXPECT_EQ(s.lfColour("groupText").getARGB(), 0xfff0f4f8u); // not a string: ignored
    s.skin->removeChildComponent(&hdr);

    // A comma before its bracket on the same line is a syntax error.
    const auto bad = errorsDuring([&] { s.skin->parsePalette(R"({"colors": {"accent": "red",}})"); });
    EXPECT_TRUE(anyContains(bad, "can't parse: "));
}

TEST(SkinText, CommentScannerMatchesThePatternItReplaces)
{
    // Serves as the reference for the scanner. A line comment is removed together with one
    // line-end character, so "//\n//\r\n" leaves a single "\n", and without a line end it is not
    // removed at all. An unclosed block stays, although a line comment inside it still goes.
    // Quotes mean nothing to it, so the text after "http:" is cut as well.
    const std::regex pattern(R"((\/\*(.|\n|\r)*?\*\/|\/\/.*?[\n\r]))");
    const char* cases[] = {
        "{\"a\": 1} // note\n{}",  "/* block */x",        "a/* multi\nline\r\n */b", "x // last line without end",
        "a /* open forever",        "a /* open // but line\nb", "\"http://host/x\"\n1", "/*/ still open */ tail",
        "//\n//\r\n", "a/**/b/***/c", "/*a*//*b*/c", "",
    };
    // Both sides get the same text, so a change in the scanner's rules has to match the pattern in
    // every row.
    for (const char* text : cases)
        EXPECT_EQ(Tarq::stripSkinComments(text), std::regex_replace(std::string(text), pattern, "")) << text;

    // A comment far longer than the regex engine's stack allows.
    std::string big = "{\"a\": 1 /*";
    big.append(4u << 20, 'x');
    big += "*/}";
    EXPECT_EQ(Tarq::stripSkinComments(big), "{\"a\": 1 }");
    // Two million slashes with a star in second place: a block that never closes and no line end,
    // so nothing may be removed. Searching for an end anew from each slash would need up to two
    // million scans of the whole rest, so the scanner has to remember that there is none.
    std::string unterminated(2u << 20, '/');
    unterminated[1] = '*';
    EXPECT_EQ(Tarq::stripSkinComments(unterminated).size(), unterminated.size());
}

TEST(SkinText, TrailingCommasGoOnlyBeforeABracketOnALaterLine)
{
    // The comma goes but the white space and line breaks after it stay. A bracket on the same
    // line, another value, or the end of the text keeps the comma in place.
    const std::pair<const char*, const char*> cases[] = {
        {"[1,\n]", "[1\n]"},
        {"{\"a\": 1,  \r\n\n  }", "{\"a\": 1  \r\n\n  }"},
        {"[1,]", "[1,]"},
        {"[1, \n 2]", "[1, \n 2]"},
        {"[1,\n", "[1,\n"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(Tarq::removeTrailingCommas(in), out) << in;
}

TEST(SkinColours, RetroDefinitionsLoad)
{
    // The smallest support object that can load definitions: it supplies the content folder and a
    // name limit, and leaves activity display and screenshots empty.
    struct RetroSkin : Tarq::SkinSupport
    {
        RetroSkin() : SkinSupport("O5 Retro", 1693, 960) {}
        void showActivity(int) override {}
        juce::File getContentFolder() override { return Tarq::Paths::contentRootFolder(); }
        int getMaxSkinNameLength() override { return 64; }
        juce::String getScreenshotName() override { return {}; }
    };
    GUI_RetroLookAndFeel lf;
    RetroSkin skin;
    skin.setLookAndFeel(&lf);
    const auto errors = errorsDuring([&] {
        // The order counts: the definitions must be loaded before the steps that apply them, and
        // the derived colours come after the base colours they are calculated from. Loading "---"
        // last runs the built-in skin over the finished setup.
        skin.loadDefinitions("retro-skin-definitions.json");
        skin.applyDefaults(lf);
        skin.applyBaseColours(lf);
        skin.applyDerivedColours(lf);
        skin.loadSkin("---");
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.joinIntoString("|");
    EXPECT_FLOAT_EQ(lf.cornerSizes[Tarq::LookAndFeel::cornerDialBack], 0.0f);
    EXPECT_FLOAT_EQ(lf.getDialStyle("retro").lightAngleMin, -5.0f);
    // Minimum and maximum are equal, so the light angle is fixed in this style.
    EXPECT_FLOAT_EQ(lf.getDialStyle("retro").lightAngleMax, -5.0f);
    EXPECT_EQ(lf.findColour(skin.getColourIds().at("browserSelected")).getARGB(), 0xff13365du);
    // The selection colour also reaches JUCE's own text editor ID, so plain text fields match the
    // browser.
    EXPECT_EQ(lf.findColour(juce::TextEditor::highlightColourId).getARGB(), 0xff13365du);
    skin.setLookAndFeel(nullptr);
}
