// Layer buttons: titles, the layer menu and its "Name" submenu, renaming, mute and solo rules.
#include "GuiTestSupport.h"

#include "engine/LayerClipboard.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/GUI_LayerButtonBar.h"
#include "gui/editor/OrvelEditor.h"

#include <gtest/gtest.h>

namespace
{
// Runs against a real processor and editor. The bar is not made in SetUp, because each test picks
// the page it belongs to with makeBar.
struct BarFixture : testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<OrvelAudioProcessor>();
        // Has to come before the editor is built, so that the editor already finds a last run of
        // just now.
        if (auto& settings = processor->getEngine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        editor = std::make_unique<OrvelEditor>(*processor);
        // The clipboard is shared by the whole process, so a layer copied in one test would
        // otherwise make canPaste true in the next.
        LayerClipboard::get().clear();
    }
    void TearDown() override
    {
        // Taken down in reverse order of use: the bar refers to the editor, and the editor to the
        // processor. JUCE expects the processor to be told before its editor is destroyed.
        bar.reset();
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
    }
    GUI_LayerButtonBar& makeBar(int page)
    {
        // A second call destroys the bar before it, so references to that bar or its buttons must
        // not be used afterwards.
        bar = std::make_unique<GUI_LayerButtonBar>(*editor, 0, page);
        return *bar;
    }
    OS_PRESET& preset() { return *processor->getEngine().currentPreset; }
    // Flattens a menu to strings. A separator becomes "-", and a column break adds an entry "^" of
    // its own after the item that carries it, so breaks count towards the size.
    static juce::StringArray texts(const juce::PopupMenu& menu)
    {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto& item = it.getItem();
            out.add(item.isSeparator ? juce::String("-") : item.text);
            if (item.shouldBreakAfter) out.add("^");
        }
        return out;
    }
    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<GUI_LayerButtonBar> bar;
};
} // namespace

TEST_F(BarFixture, NameMenuAndRename)
{
    auto& b = makeBar(5);
    EXPECT_EQ(b.getButton(0).getButtonText(), "Main");
    std::strcpy(preset().layers[2].properties.name, "layer3");
    // The strcpy goes straight into the record and tells nobody; this announcement is what lets
    // the button pick up the new name.
    editor->directMemory.fieldChanged(preset().layers[2].properties.name);
    // Button 0 is Main, so button 3 shows layers[2].
    auto& button = b.getButton(3);
    EXPECT_TRUE(button.getButtonText().endsWith("Layer"));
    EXPECT_TRUE(button.getButtonText().startsWith("3"));

    const auto names = texts(button.buildNameMenu(2));
    // The layer's own default name, a separator, eleven names, the column break and sixteen more
    // names: 30 entries, with the break at index 1 + 1 + 11 = 13.
    ASSERT_EQ(names.size(), 1 + 1 + 11 + 1 + 16);
    EXPECT_EQ(names[0], "Layer3");
    EXPECT_EQ(names[1], "-");
    EXPECT_EQ(names[13], "^");
    EXPECT_EQ(names[names.size() - 1], "Vocal");
    EXPECT_TRUE(names.contains("Hi-Hats"));
    // Kept in a variable because the iterators refer to the menu and would outlive a temporary.
    const auto nameMenu = button.buildNameMenu(2);
    juce::PopupMenu::MenuItemIterator it(nameMenu);
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isTicked);
    // Every name carries its layer type's icon.
    for (juce::PopupMenu::MenuItemIterator item(nameMenu); item.next();)
        if (item.getItem().text.isNotEmpty() && !item.getItem().isSeparator)
        {
            EXPECT_NE(item.getItem().image, nullptr) << item.getItem().text;
        }

    // The record stores the short key "hihats", while the button shows its display name. No
    // fieldChanged is needed here, unlike after the strcpy above.
    button.onRename("hihats");
    EXPECT_STREQ(preset().layers[2].properties.name, "hihats");
    EXPECT_TRUE(button.getButtonText().endsWith("Hi-Hats"));
}

TEST_F(BarFixture, MenuEntriesFollowTheCallbacksAndTheClipboard)
{
    auto& layers = makeBar(5);
    auto menu = texts(layers.getButton(1).buildMenu());
    EXPECT_EQ(menu[0], "Copy Layer");
    EXPECT_EQ(menu[1], "Paste Layer");
    EXPECT_FALSE(layers.getButton(1).canPaste());
    layers.getButton(1).onCopy();
    EXPECT_TRUE(layers.getButton(4).canPaste());
    // Looks at the texts gathered before onDelete was set; the entry depends on that callback
    // being there.
    EXPECT_FALSE(menu.contains("Delete Layer"));
    layers.getButton(1).onDelete = [] {};
    // A canDelete that says no still leaves the entry in the menu.
    layers.getButton(1).canDelete = [] { return false; };
    EXPECT_TRUE(texts(layers.getButton(1).buildMenu()).contains("Delete Layer"));

    // Replaces the layer bar, so the reference layers is dead from here on. The copied layer stays
    // on the clipboard, which the last check relies on.
    auto& arp = makeBar(GUI_LayerButtonBar::arpeggiatorPage);
    EXPECT_EQ(texts(arp.getButton(2).buildMenu())[0], "Copy Arp");
    EXPECT_FALSE(arp.getButton(2).canPaste()); // a copied layer is no arpeggiator
}

TEST_F(BarFixture, MuteAndSoloRules)
{
    auto& b = makeBar(5);
    // Mutes and solos start from zero, whatever the loaded preset holds.
    for (auto& l : preset().layers)
        l.properties.mute = 0;
    preset().layerSoloMask = 0;

    b.getButton(1).clickSolo(false, false);
    EXPECT_EQ(preset().layerSoloMask, 1u);
    // Bit n - 1 of the mask stands for button n. With either flag set a click adds to the solos:
    // button 3 adds 0b100 and button 4 adds 0b1000.
    b.getButton(3).clickSolo(true, false);
    EXPECT_EQ(preset().layerSoloMask, 0b101u);
    b.getButton(4).clickSolo(false, true);
    EXPECT_EQ(preset().layerSoloMask, 0b1101u);
    b.getButton(1).clickSolo(false, false); // plain click on a soloed layer clears all
    EXPECT_EQ(preset().layerSoloMask, 0u);
    EXPECT_FALSE(b.getButton(1).solo.getToggleState());

    preset().layers[5].properties.mute = 1;
    // With true the mute is exclusive: layer 1 is muted and layer 5 released. With false, as for
    // button 3 below, it is added and layer 1 stays muted.
    b.getButton(2).clickMute(true);
    EXPECT_EQ(preset().layers[1].properties.mute, 1);
    EXPECT_EQ(preset().layers[5].properties.mute, 0);
    EXPECT_TRUE(b.getButton(2).mute.getToggleState());
    b.getButton(3).clickMute(false);
    EXPECT_EQ(preset().layers[1].properties.mute, 1);
    EXPECT_EQ(preset().layers[2].properties.mute, 1);
}

// The toggles sit square at the top right, solo outermost; a button too low or too narrow gives them no room.
// The menu entry for assistive technology takes no pointer clicks.
TEST_F(BarFixture, ToggleGeometryFollowsTheButtonsSize)
{
    auto& button = makeBar(5).getButton(1);
    struct Case
    {
        int w, h;
        juce::Rectangle<int> solo, mute;
    };
    // In these cases the side is the height less 25, or 0, with a margin of 5 and a gap of 1. At
    // 120 by 45 solo starts at 120 - 5 - 20 = 95 and mute at 95 - 1 - 20 = 74. At a width of 40
    // mute would start at -6, so it is cut at the margin and keeps 14 - 5 = 9 pixels of width.
    const Case cases[] = {
        {120, 45, {95, 5, 20, 20}, {74, 5, 20, 20}},
        {120, 30, {110, 5, 5, 5}, {104, 5, 5, 5}},
        {40, 45, {15, 5, 20, 20}, {5, 5, 9, 20}},
        {120, 20, {115, 5, 0, 0}, {114, 5, 0, 0}},
    };
    for (const auto& c : cases)
    {
        button.setSize(c.w, c.h);
        EXPECT_EQ(button.solo.getBounds(), c.solo) << c.w << " x " << c.h;
        EXPECT_EQ(button.mute.getBounds(), c.mute) << c.w << " x " << c.h;
    }
    // Starts as true, so the check passes only if the call really writes false.
    bool clicks = true, childClicks = true;
    button.menuButton.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    // Fully transparent and one pixel in size, the button stays a visible component to JUCE,
    // though nobody sees it.
    EXPECT_EQ(button.menuButton.getAlpha(), 0.0f);
    EXPECT_EQ(button.menuButton.getBounds(), juce::Rectangle<int>(0, 0, 1, 1));
}
