/*
 * Checks which colour `parseCssColour` reads from a text and what it logs when it finds none.
 * Tables pair each text with its ARGB value or its error messages, and a last test looks names up
 * in a palette. The messages come from the shared log, so `errorsDuring` brackets a call and picks
 * out what that call added.
 */
#include "foundation/Logging.h"
#include "gui/toolkit/lookandfeel/ColourText.h"

#include <gtest/gtest.h>

using Tarq::parseCssColour;

namespace
{
// Remembers the log's size, runs `f` and returns the error messages from that index on, in order;
// earlier entries and other levels are left out. It relies on the log only growing meanwhile.
juce::StringArray errorsDuring(const std::function<void()>& f)
{
    auto* log = Tarq::Logging::getInstance();
    const int before = log->getEntries().size();
    f();
    juce::StringArray out;
    const auto entries = log->getEntries();
    for (int i = before; i < entries.size(); ++i)
        if (entries[i].level == Tarq::LogLevel::error) out.add(entries[i].message);
    return out;
}
} // namespace

TEST(ColourText, ReadsEveryFormTheSkinsUse)
{
    // Alpha comes last in the text but first in the expected value: #f008 gives 0x88ff0000.
    // Fractions are rounded, 0.66 * 255 = 168.3 giving 0xa8, and out-of-range numbers wrap rather
    // than clamp, 256 to 0 and -1 to 255.
    const std::pair<const char*, juce::uint32> cases[] = {
        {"  Red ", 0xffff0000},          {"'red'", 0xffff0000},           {"#FFF", 0xffffffff},
        {"#f008", 0x88ff0000},           {"#ff000080", 0x80ff0000},       {"#0g0", 0x00ff0000},
        {"rgb(252, 130, 84)", 0xfffc8254}, {"rgb(252 130 84)", 0xfffc8254}, {"rgb(252/130/84)", 0xfffc8254},
        {"rgb(100%, 50%, 0%)", 0xffff8000}, {"rgba(255, 0, 0, 0.5)", 0x80ff0000}, {"rgba(255, 0, 0, 50%)", 0x80ff0000},
        {"rgba(black, 0.66)", 0xa8000000}, {"rgba(black, 50%)", 0x80000000}, {"hsv(0, 100, 100)", 0xffff0000},
        {"hsl(120, 100%, 50%)", 0xff00ff00}, {"darkgrey", 0xff555555},     {"transparent", 0x00000000},
        {"rebeccapurple", 0xff663399},   {"rgb(256, -1, 0)", 0xff00ff00},
    };
    for (auto [text, argb] : cases)
    {
        const auto c = parseCssColour(text, nullptr);
        ASSERT_TRUE(c.has_value()) << text;
        EXPECT_EQ(c->getARGB(), argb) << text;
    }
}

TEST(ColourText, BadTextsGiveNoColourAndSayWhy)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"#12345", {"color couldn't be parsed: #12345"}},
        {"rgba(255, 0, 0)", {"invalid number of parameters", "color couldn't be parsed: rgba(255, 0, 0)"}},
        {"rgba(#000, 0.5)", {"unknown color name: #000"}},
        {"--accent", {"no palette available: --accent"}},
        {"", {"unknown color name: "}},
        {"inherit", {}},
        {"dark-gray", {"invalid number of parameters", "color couldn't be parsed: dark-gray"}},
        {"rgb(1,2,3", {}}, // an unclosed list still reads
        {"cmyk(1, 2, 3, 4)", {"color couldn't be parsed: cmyk(1, 2, 3, 4)"}},
    };
    for (const auto& [text, expected] : cases)
    {
        std::optional<juce::Colour> c;
        // The init-capture is needed because a C++17 lambda cannot capture a structured binding by
        // name.
        const auto errors = errorsDuring([&, text = text] { c = parseCssColour(text, nullptr); });
        // The one text here that does give a colour; its messages are not compared.
        if (juce::String(text) == "rgb(1,2,3")
        {
            EXPECT_TRUE(c.has_value());
            continue;
        }
        EXPECT_FALSE(c.has_value()) << text;
        EXPECT_EQ(errors, expected) << text;
    }
}

TEST(ColourText, PaletteReferences)
{
    Tarq::ColourPalette palette{{"--accent", juce::Colour(0xff123456)}};
    // Surrounding spaces and letter case do not matter in the lookup.
    EXPECT_EQ(parseCssColour(" --ACCENT ", &palette)->getARGB(), 0xff123456u);
    const auto errors = errorsDuring([&] { EXPECT_FALSE(parseCssColour("--other", &palette).has_value()); });
    EXPECT_EQ(errors, juce::StringArray{"color not found in palette: --other"});
}
