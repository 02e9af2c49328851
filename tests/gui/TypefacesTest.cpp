// The editor's embedded typefaces: every weight registered, default-named fonts drawn in them, and text as wide
// and as tall as the typeface itself makes it.
#include "tests/gui/SkinTestSupport.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct Weight
{
    int weight;
    const char *file, *style;
};
const Weight weights[] = {{300, "Light", "Light"},
                          {400, "Regular", "Regular"},
                          {500, "Medium", "Medium"},
                          {600, "SemiBold", "Semi Bold"},
                          {700, "Bold", "Bold"}};

// The typeface straight from the installed font package, not through the look-and-feel.
juce::Typeface::Ptr packageTypeface(const char* name)
{
    juce::MemoryBlock data;
    const juce::File file("/usr/share/fonts/opentype/inter/Inter-" + juce::String(name) + ".otf");
    if (!file.loadFileAsData(data)) return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

// Height in pixels of the ink of a text drawn with the font.
int inkHeight(const juce::Font& font, const juce::String& text)
{
    juce::Image image(juce::Image::SingleChannel, 400, 200, true);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        g.drawSingleLineText(text, 10, 150);
    }
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 127)
            {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

TEST(Typefaces, EveryWeightIsTheEmbeddedInterAndDefaultFontsUseIt)
{
    Tarq::LookAndFeel lf;
    for (auto [weight, file, style] : weights)
    {
        const auto font = lf.getFont(weight, 12.0f);
        ASSERT_NE(lf.getTypefaceForWeight(weight), nullptr) << weight;
        EXPECT_EQ(font.getTypefacePtr()->getName(), "Inter") << weight;
        EXPECT_EQ(font.getTypefacePtr()->getStyle(), style) << weight;
    }
    // What the framework's own widgets ask for by placeholder name.
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font(12.0f))->getStyle(), "Regular");
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font(12.0f, juce::Font::bold))->getStyle(), "Bold");
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font(12.0f))->getName(), "Inter");
}

TEST(Typefaces, TextIsMeasuredAndDrawnAtTheTypefacesOwnSize)
{
    Tarq::LookAndFeel lf;
    const juce::String text = "Start / End Sensitivity";
    for (auto [weight, file, style] : weights)
    {
        auto own = packageTypeface(file);
        ASSERT_NE(own, nullptr) << style;
        // The asked height is the em size: the framework's font height is ascent plus descent.
        const float height = 12.0f * 1.20315f;
        const auto expected = juce::Font(own).withHeight(height).withExtraKerningFactor(-0.02f);
        EXPECT_NEAR(lf.getFont(weight, 12.0f).getStringWidthFloat(text), expected.getStringWidthFloat(text), 0.01f)
            << style;
    }
    // Inter's capitals stand 0.727 em: a 100 px font has capitals about 72 px tall (the framework's default
    // typeface at the same request draws them taller).
    EXPECT_NEAR(inkHeight(lf.getFont(500, 100.0f), "HEH"), 72, 2);
}

TEST(Typefaces, TheSkinsFontRolesKeepTheirWeights)
{
    SkinTest::MainSkin skin;
    // headerPresetName is 600, sliderText 400, normal 500 in the built-in skin.
    EXPECT_EQ(skin.lf.getFont(3).getTypefacePtr()->getStyle(), "Semi Bold");
    EXPECT_EQ(skin.lf.getFont(14).getTypefacePtr()->getStyle(), "Regular");
    EXPECT_EQ(skin.lf.getFont(0).getTypefacePtr()->getStyle(), "Medium");
    EXPECT_EQ(skin.lf.getFont(0).getTypefacePtr()->getName(), "Inter");
}
