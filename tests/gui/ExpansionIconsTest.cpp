// Content-pack icons: the pack's downloaded logo, the folder's own icon files, the default box, the outline.
#include "tests/gui/GuiTestSupport.h"

#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"

#include <gtest/gtest.h>

namespace
{
// Draws the icons of eight folder names through Tarq::ExpansionIcons and judges each by the colour
// of a single pixel. Before each test the fixture writes a small library to disk in which the SVG
// squares are red and the real PNGs blue, so the pixel tells which file was used. The test's
// findPack supplies a logo name for two of the folders and nothing for the others, which leaves
// those to their own files. A second pass over the same folders checks that nothing is rendered
// again.
const char* const squareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff0000"/></svg>)";

struct PackIcons : testing::Test
{
    void SetUp() override
    {
        images = Tarq::Paths::applicationDataFolder().getChildFile("Tarq/cloud/cache/images");
        images.createDirectory();
        // Stored in lower case while the pack below names "RedPack.svg": where file names are
        // case-sensitive, the logo turns up only if the lookup lowers the name.
        images.getChildFile("redpack.svg").replaceWithText(squareSvg);
        library = Tarq::Paths::homeOverride().getChildFile("icon-library");
        // Clears what an earlier run left. writePng relies on this too, as juce::FileOutputStream
        // appends to a file that already exists.
        library.deleteRecursively();
        Tarq::setLibraryFolder(library);
        const auto withBoth = library.getChildFile("Presets/Both");
        withBoth.createDirectory();
        withBoth.getChildFile("icon.svg").replaceWithText(squareSvg);
        writePng(withBoth.getChildFile("icon.png"), juce::Colours::blue);
        const auto emptySvg = library.getChildFile("Presets/EmptySvg");
        emptySvg.createDirectory();
        emptySvg.getChildFile("icon.svg").replaceWithText("");
        writePng(emptySvg.getChildFile("icon.png"), juce::Colours::blue);
        const auto png = library.getChildFile("Presets/Png");
        png.createDirectory();
        writePng(png.getChildFile("icon.png"), juce::Colours::blue);
        // One red pixel as a GIF, under the PNG's name.
        const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0, 0, 0, 0, 0,
                                     0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b};
        const auto gifFolder = library.getChildFile("Presets/Gif");
        gifFolder.createDirectory();
        gifFolder.getChildFile("icon.png").replaceWithData(gif, sizeof gif);
    }
    // The library folder is held outside the fixture, so it is reset here to keep this test's
    // folder from reaching the next one.
    void TearDown() override { Tarq::setLibraryFolder({}); }
    static void writePng(const juce::File& f, juce::Colour c)
    {
        juce::Image image(juce::Image::ARGB, 16, 16, true);
        image.clear(image.getBounds(), c);
        juce::FileOutputStream out(f);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // The image starts fully transparent, so an icon that paints nothing leaves alpha 0. Lime is
    // handed in as the outline colour and occurs in no icon file, which lets a case recognise the
    // outline by exact comparison.
    juce::Colour centre(Tarq::ExpansionIcons& icons, const juce::String& folder)
    {
        juce::Image image(juce::Image::ARGB, 64, 64, true);
        juce::Graphics g(image);
        icons.drawIcon(g, folder, {0, 0, 64, 64}, false, juce::Colours::lime);
        return image.getPixelAt(30, 34);
    }
    juce::File images, library;
};
} // namespace

TEST_F(PackIcons, EachFolderGetsTheIconItsContentGives)
{
    Tarq::ExpansionIcons icons;
    icons.findPack = [](const juce::String& folder) -> std::optional<Tarq::ContentProperties> {
        Tarq::ContentProperties pack;
        if (folder == "Red Pack") pack.logo = "RedPack.svg";
        else if (folder == "Unknown Logo") pack.logo = "missing.svg";
        else return std::nullopt;
        return pack;
    };
    // The limits leave room for shading and smoothing. Pure red (255, 0, 0) passes isRed, while
    // for isGrey its red and blue differ by 255, far over the 60 allowed.
    const auto isRed = [](juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 90; };
    const auto isBlue = [](juce::Colour c) { return c.getBlue() > 150 && c.getRed() < 90; };
    const auto isGrey = [](juce::Colour c) { return c.getAlpha() > 0 && std::abs(int(c.getRed()) - int(c.getBlue())) < 60 && c.getGreen() > 40; };
    struct Case
    {
        const char* folder;
        std::function<bool(juce::Colour)> looks;
        const char* what;
    };
    const Case cases[] = {
        {"Red Pack", isRed, "the pack's downloaded logo (names compared in lower case)"},
        {"Unknown Logo", isGrey, "a pack logo that was not downloaded: the default box"},
        {"Both", isRed, "icon.svg before icon.png"},
        {"EmptySvg", isGrey, "an empty icon.svg: the default box, not the png"},
        {"Png", isBlue, "icon.png"},
        {"Gif", [&](juce::Colour c) { return !isRed(c); }, "an icon.png that is no PNG or JPEG is not decoded"},
        {"Nothing", [](juce::Colour c) { return c == juce::Colours::lime; }, "the folder outline in the given colour"},
        {"../Both", [](juce::Colour c) { return c == juce::Colours::lime; }, "a folder name leaving the presets folder"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.looks(centre(icons, c.folder))) << c.what << " " << centre(icons, c.folder).toString();
    // The loop above has drawn every folder once at this size, so the count taken here must not
    // move during the second pass.
    const int rendered = icons.getNumRendered();
    for (const auto& c : cases) centre(icons, c.folder);
    EXPECT_EQ(icons.getNumRendered(), rendered) << "rendered once, then drawn from the cache";
    EXPECT_NEAR(Tarq::ExpansionIcons::defaultTint().getHue(), juce::Colour(0xFFACBDD5).getHue(), 0.01f);
}
