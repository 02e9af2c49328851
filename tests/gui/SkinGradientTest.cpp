/*
 * Checks how gradient texts and style defaults are turned into values. Two tables drive the
 * gradient tests: one pairs a text with its expected geometry and colour stops, the other pairs a
 * rejected text with the error line it should log. The last test reads dial styles from small JSON
 * fragments, then looks at whole definitions applied to a look-and-feel through
 * SkinTest::MainSkin.
 */
#include "SkinTestSupport.h"
#include "gui/skin/SkinDefaults.h"
#include "gui/skin/SkinGradient.h"

#include <gtest/gtest.h>

using SkinTest::errorsDuring;

namespace
{
struct Stop
{
    double position;
    juce::uint32 argb;
};
} // namespace

TEST(SkinGradient, ParsesTheCssForms)
{
    struct Case
    {
        const char* text;
        bool radial;
        // For a linear gradient p1.x is an angle in degrees and the other three numbers stay 0.
        // The CSS angle is turned by 270: 45deg gives 315, and the default downward 180deg gives
        // 450, which wraps to 90. The -45deg row expects that same 90. For a radial gradient p1 is
        // the centre as a fraction of the area.
        juce::Point<float> p1, p2;
        // These are the stops after filling in. An end without a stop repeats the nearest colour,
        // so blue at 90% adds blue at 1. Stops without a position are spread evenly: between 0 and
        // 0.9, green and yellow land on 0.3 and 0.6. Two positions on one colour make two stops,
        // and a bare 0.5 counts as 0.5 percent, so 0.005.
        std::vector<Stop> stops;
    };
    const juce::uint32 red = 0xffff0000, blue = 0xff0000ff, green = 0xff008000, yellow = 0xffffff00;
    const Case cases[] = {
        {"linear-gradient(red, blue)", false, {90, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(to right, red, blue)", false, {0, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(45deg, red, blue)", false, {315, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(45, red, blue)", false, {315, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(0deg, red, blue)", false, {270, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(to top right, red, blue)", false, {315, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(to right top, red, blue)", false, {315, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"linear-gradient(-45deg, red, blue)", false, {90, 0}, {0, 0}, {{0, red}, {1, blue}}},
        {"radial-gradient(circle at 30% 70%, red, blue)", true, {0.3f, 0.7f}, {1, 0}, {{0, red}, {1, blue}}},
        {"radial-gradient(red, blue)", true, {0.5f, 0.5f}, {1, 1}, {{0, red}, {1, blue}}},
        {"linear-gradient(red, rgba(0, 0, 0, 0.5) 40%, blue)", false, {90, 0}, {0, 0},
         {{0, red}, {0.4, 0x80000000}, {1, blue}}},
        {"linear-gradient(red 20%, blue)", false, {90, 0}, {0, 0}, {{0, red}, {0.2, red}, {1, blue}}},
        {"linear-gradient(red, green, yellow, blue 90%)", false, {90, 0}, {0, 0},
         {{0, red}, {0.3, green}, {0.6, yellow}, {0.9, blue}, {1, blue}}},
        {"linear-gradient(red 10% 30%, blue)", false, {90, 0}, {0, 0}, {{0, red}, {0.1, red}, {0.3, red}, {1, blue}}},
        {"linear-gradient(red 0.5, blue)", false, {90, 0}, {0, 0}, {{0, red}, {0.005, red}, {1, blue}}},
    };
    for (const auto& c : cases)
    {
        const auto g = Tarq::parseGradient(c.text, nullptr);
        // A failure has to end the test here, since the lines below dereference g.
        ASSERT_TRUE(g.has_value()) << c.text;
        EXPECT_EQ(g->isRadial, c.radial) << c.text;
        EXPECT_NEAR(g->point1.x, c.p1.x, 1e-4) << c.text;
        EXPECT_NEAR(g->point1.y, c.p1.y, 1e-4) << c.text;
        EXPECT_NEAR(g->point2.x, c.p2.x, 1e-4) << c.text;
        EXPECT_NEAR(g->point2.y, c.p2.y, 1e-4) << c.text;
        // The loop indexes c.stops by the gradient's own count, so unequal counts must not get
        // past this line.
        ASSERT_EQ(g->getNumColours(), int(c.stops.size())) << c.text;
        for (int i = 0; i < g->getNumColours(); ++i)
        {
            EXPECT_NEAR(g->getColourPosition(i), c.stops[size_t(i)].position, 1e-4) << c.text << " stop " << i;
            EXPECT_EQ(g->getColour(i).getARGB(), c.stops[size_t(i)].argb) << c.text << " stop " << i;
        }
    }
}

TEST(SkinGradient, FailuresGiveNothing)
{
    // A null message means the text is turned down without an error in the log. Otherwise one
    // logged line must equal the message in full, with the bracketed arguments.
    const std::pair<const char*, const char*> cases[] = {
        {"conic-gradient(red, blue)", nullptr},
        {"linear-gradient(red)", "gradient too small (at least two colors required):  [red]"},
        {"linear-gradient(red, nocolour)", "unknown color: nocolour [red, nocolour]"},
        {"linear-gradient(red 1% 2% 3%, blue)", "can't parse colors: red 1% 2% 3% [red 1% 2% 3%, blue]"},
    };
    for (auto [text, message] : cases)
    {
        std::optional<juce::ColourGradient> g;
        // C++17 does not let a lambda capture the structured binding itself, hence the copy in the
        // capture list.
        const auto errors = errorsDuring([&, text = text] { g = Tarq::parseGradient(text, nullptr); });
        EXPECT_FALSE(g.has_value()) << text;
        if (message == nullptr) EXPECT_TRUE(errors.isEmpty()) << text;
        else EXPECT_TRUE(errors.contains(message)) << text << ": " << errors.joinIntoString("|");
    }
    // A bad radial position still centres the gradient.
    std::optional<juce::ColourGradient> g;
    const auto errors = errorsDuring([&] { g = Tarq::parseGradient("radial-gradient(at 1 2 3, red, blue)", nullptr); });
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->point1, juce::Point<float>(0.5f, 0.5f));
    EXPECT_EQ(errors.size(), 1);
}

TEST(SkinDefaults, DialStylesFollowTheirBaseAndExceptions)
{
    using json = nlohmann::json;
    Tarq::DialStyle base;
    Tarq::readDialStyle(base, json::parse(R"({"ring-width": 1.5})"));
    EXPECT_FLOAT_EQ(base.modRingWidth, 1.5f);
    Tarq::DialStyle a;
    Tarq::readDialStyle(a, json::parse(R"({"light-angle": 0})"));
    EXPECT_FLOAT_EQ(a.lightAngleMin, 0.0f);
    EXPECT_FLOAT_EQ(a.lightAngleMax, 0.0f);
    Tarq::DialStyle b;
    // Given the maximum alone, the minimum becomes its negative.
    Tarq::readDialStyle(b, json::parse(R"({"light-angle-max": 5})"));
    EXPECT_FLOAT_EQ(b.lightAngleMin, -5.0f);
    EXPECT_FLOAT_EQ(b.lightAngleMax, 5.0f);
    Tarq::DialStyle c;
    Tarq::readDialStyle(c, json::object());
    EXPECT_FLOAT_EQ(c.lightAngleMax, -5.0f);
    // A style that is not an object makes the JSON library throw, and readDialStyle passes that on
    // to its caller.
    EXPECT_THROW(Tarq::readDialStyle(c, json(3)), json::exception);

    // The built-in definitions: fonts, corners and named styles.
    SkinTest::MainSkin s;
    EXPECT_FLOAT_EQ(s.lf.cornerSizes[Tarq::LookAndFeel::cornerWidget], 5.0f);
    EXPECT_FLOAT_EQ(s.lf.cornerSizes[Tarq::LookAndFeel::cornerPage], 15.0f);
    const auto& macros = s.lf.getDialStyle("macros");
    EXPECT_FLOAT_EQ(macros.ringWidth, 1.5f);
    EXPECT_FLOAT_EQ(macros.modRingWidth, 1.5f);
    EXPECT_FLOAT_EQ(macros.labelSize, 0.0f);
    EXPECT_FLOAT_EQ(s.lf.getDialStyle("header").modRingWidth, 0.0f);
    EXPECT_NEAR(s.lf.getFont(3).getExtraKerningFactor(), 0.08f, 1e-5); // -0.02 of the typeface + 0.1

    // Styles written as an object of styles: a type error, no named style stored.
    const auto errors = errorsDuring([&] {
        s.skin->setDefinitions("t", R"({"defaults": {"corners": {}, "dial-style": {"styles": {"odd": {"ring-width": 3}}}}})");
        s.skin->applyDefaults(s.lf);
    });
    EXPECT_TRUE(errors.contains("json error: cannot use value() with number")) << errors.joinIntoString("|");
    EXPECT_FLOAT_EQ(s.lf.getDialStyle("odd").ringWidth, Tarq::DialStyle().ringWidth);
    // The empty corners object takes this corner from 5 down to 0, although the dial styles beside
    // it failed.
    EXPECT_FLOAT_EQ(s.lf.cornerSizes[Tarq::LookAndFeel::cornerWidget], 0.0f);
}
