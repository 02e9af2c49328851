// Every icon the program carries, embedded and inline, painted into one gallery; a missing or empty icon
// fails. The gallery is written to the build folder for a look.
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/InlineIcons.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST(IconGallery, EveryEmbeddedAndInlineIconPaints)
{
    juce::StringArray names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (juce::String(BinaryData::originalFilenames[i]).endsWith(".svg")) names.add(BinaryData::originalFilenames[i]);
    const int embedded = names.size();
    for (const auto& key : Tarq::InlineIcons::getKeys()) names.add("inline:" + key);
    // The 31 editor icons and the shared small pictures are all there.
    for (const char* key : {"random", "undo", "redo", "lib", "rou", "mod", "lay", "arp", "set", "ret", "libHisBack", "libHisNext",
                            "libHisReset", "folder", "plus", "emptyHeart", "all", "icons", "list", "keyboard", "plusCircle", "grip",
                            "showKeyboard", "waveform", "expand", "lock", "check", "pencil", "search", "importFile", "settings",
                            "ombrel_solid_heart", "ombrel_heart", "ombrel_solid_caret_left", "ombrel_solid_caret_right",
                            "ombrel_light_ellipsis_v"})
        EXPECT_TRUE(names.contains(juce::String("inline:") + key)) << key;

    constexpr int cell = 40, columns = 12;
    juce::Image gallery(juce::Image::ARGB, columns * cell, (names.size() + columns - 1) / columns * cell, true);
    juce::Graphics g(gallery);
    g.fillAll(juce::Colours::white);
    for (int i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(names[i].upToFirstOccurrenceOf("/", false, false));
        // Inline icons name their key alone, and the full inline text must draw the same.
        if (names[i].startsWith("inline:"))
        {
            const auto text = Tarq::InlineIcons::get(names[i].substring(7));
            EXPECT_TRUE(text.startsWith(names[i] + "/<svg"));
            EXPECT_NE(Tarq::createIconDrawable(text), nullptr);
        }
        const auto& path = Tarq::getIconImage(names[i], 0, {0, 0, 32, 32}, 0.0f);
        ASSERT_FALSE(path.isEmpty()) << "missing or unreadable";
        juce::Image one(juce::Image::ARGB, 32, 32, true);
        {
            juce::Graphics ig(one);
            ig.setColour(juce::Colours::black);
            ig.fillPath(path);
        }
        const auto ink = GuiTest::inkBounds(one);
        EXPECT_FALSE(ink.isEmpty()) << "all transparent";
        EXPECT_GE(juce::jmax(ink.getWidth(), ink.getHeight()), 8) << "fills its box";
        g.drawImageAt(one, (i % columns) * cell + 4, (i / columns) * cell + 4);
    }
    EXPECT_GE(embedded, 98);
    EXPECT_TRUE(GuiTest::writeSnapshot(gallery, "icon-gallery"));
}
