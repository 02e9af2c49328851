/*
 * Exercises a search field that unfolds a list of earlier terms beneath itself while it has
 * keyboard focus. The fixture keeps the terms in its own string array and connects it through two
 * callbacks, one that supplies terms and one that removes a term, so a test can change the array
 * and check the rows built from it. Focus changes, typing and button clicks take effect through
 * the message loop, hence the waits with runUntil before rows are read.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/toolkit/text/SearchEditor.h"

#include <gtest/gtest.h>

namespace
{
struct SearchFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the look-and-feel handed to the window by pointer
    // outlives the window and the field.
    Tarq::LookAndFeel lf;
    GuiTest::Window window{&lf, 400, 600};
    Tarq::SearchEditor search{"inline:none/"};
    juce::StringArray stored{"Bass", "bright pad", "Brass", "keys"};

    void SetUp() override
    {
        search.setBounds(10, 10, 200, 24);
        search.getHistory = [this] { return stored; };
        search.onDeleteHistoryItem = [this](const juce::String& t) { stored.removeString(t); };
        search.setShowHistory(true);
        search.historyBackground = juce::Colours::red;
        window.content.addAndMakeVisible(search);
    }
};

bool press(Tarq::SearchEditor& s, int key) { return s.handleHistoryKey(juce::KeyPress(key)); }
} // namespace

TEST_F(SearchFixture, OpensOnFocusFiltersCaseInsensitivelyAndKeepsTen)
{
    const auto before = search.editor.findColour(juce::TextEditor::backgroundColourId);
    search.editor.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return search.isHistoryOpen(); })); // focus news arrive asynchronously
    EXPECT_EQ(search.getNumRows(), 4);
    // The component grows with its list: 24 pixels for the field plus four rows of 24 make 120.
    EXPECT_EQ(search.getHeight(), 5 * 24);
    search.editor.setText("BR", true);
    ASSERT_TRUE(GuiTest::runUntil([&] { return search.getNumRows() == 2; }));
    EXPECT_EQ(search.getRow(0)->term, "bright pad");
    for (int i = 0; i < 20; ++i)
        stored.add("br" + juce::String(i));
    // The array now holds 22 terms containing "br", and the list is cut at ten.
    search.rebuildHistory();
    EXPECT_EQ(search.getNumRows(), 10);
    juce::Component::unfocusAllComponents();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !search.isHistoryOpen(); }));
    EXPECT_EQ(search.getHeight(), 24);
    EXPECT_EQ(search.editor.findColour(juce::TextEditor::backgroundColourId), before);
}

TEST_F(SearchFixture, ArrowsWrapAndReturnTakesTheChosenTerm)
{
    search.editor.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return search.getNumRows() == 4; }));
    EXPECT_FALSE(press(search, juce::KeyPress::returnKey)); // nothing chosen: the field's own Return
    // With no row chosen, Up goes to the last row, 3; Down from there wraps to row 0, "Bass".
    EXPECT_TRUE(press(search, juce::KeyPress::upKey));
    EXPECT_EQ(search.getSelectedRow(), 3);
    EXPECT_TRUE(press(search, juce::KeyPress::downKey));
    EXPECT_EQ(search.getSelectedRow(), 0);
    EXPECT_TRUE(press(search, juce::KeyPress::returnKey));
    EXPECT_EQ(search.editor.getText(), "Bass");
    EXPECT_FALSE(search.isHistoryOpen());
}

TEST_F(SearchFixture, DeletingATermFromItsOwnRowButton)
{
    search.editor.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return search.getNumRows() == 4; }));
    auto* row = const_cast<Tarq::SearchEditor::HistoryRow*>(search.getRow(1));
    row->deleteButton.triggerClick(); // the row that holds the button goes away with the rebuild
    ASSERT_TRUE(GuiTest::runUntil([&] { return search.getNumRows() == 3; }));
    EXPECT_FALSE(stored.contains("bright pad"));
    for (const auto& r : GuiTest::oddSizes)
    {
        search.setBounds(r);
        GuiTest::paintToImage(search);
    }
}
