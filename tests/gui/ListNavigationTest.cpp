/*
 * Drives a list box and a grid view with synthetic key presses, model changes and off-screen
 * painting, then checks what is selected, where things are laid out and which callbacks arrive.
 * The list fixture acts as its own model, while the grid gets a separate model that also records
 * its callbacks. Key checks are chained: a press starts from the selection the previous one left,
 * so reordering steps changes the expected values. When a row or item count changes under an
 * existing view, updateContent has to follow before the results are checked.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/lists/GridView.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct TestList : Tarq::GUI_Listbox
{
    int rows = 10;
    std::set<int> unselectable;
    TestList()
    {
        // Done in the constructor body, when rows and unselectable are already initialised and
        // virtual calls reach this class's overrides.
        setModel(this);
        setBounds(0, 0, 200, 100); // five rows visible
    }
    int getNumRows() override { return rows; }
    void paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool rowIsSelected) override
    {
        paintRowBackground(g, w, h, rowIsSelected, row == hoveredRow);
        paintRowText("ab Row " + juce::String(row), g, 0, w, h, rowIsSelected, false, false, 6, 3, 0x2000006);
    }
    bool isRowSelectable(int row) override { return unselectable.count(row) == 0; }
};

// Both callbacks append to one vector, so a test can check the order between steps and activations
// as well as their values.
struct Recorder : Tarq::GUI_ListboxListener
{
    std::vector<std::pair<std::string, int>> calls;
    void listboxStep(Tarq::GUI_Listbox&, int d) override { calls.push_back({"step", d}); }
    void listboxActivated(Tarq::GUI_Listbox&, int r) override { calls.push_back({"activated", r}); }
};

// Calls keyPressed directly, so no window or keyboard focus is needed. The result tells whether
// the component consumed the key; false means it would be passed on.
bool press(juce::Component& c, int key, juce::ModifierKeys mods = {})
{
    return c.keyPressed(juce::KeyPress(key, mods, 0));
}
} // namespace

TEST(ListboxKeys, NavigationSkipsUnselectableRowsAndStaysInRange)
{
    TestList list;
    list.unselectable = {0, 4};
    using K = juce::KeyPress;
    struct Step
    {
        int key, expected;
    };
    // Each step continues from the row before it. Home gives 1 rather than 0 because row 0 is
    // unselectable, and down on the last row, 9, stays there.
    const Step steps[] = {
        {K::downKey, 1}, // nothing selected: the first selectable row
        {K::upKey, 1},   // row 0 can't be chosen: nothing changes
        {K::downKey, 2}, {K::downKey, 3}, {K::downKey, 5}, // row 4 is skipped
        {K::endKey, 9},  {K::downKey, 9}, {K::homeKey, 1}, {K::pageDownKey, 5}, {K::pageUpKey, 1},
    };
    for (const auto& s : steps)
    {
        EXPECT_TRUE(press(list, s.key));
        EXPECT_EQ(list.getSelectedRow(), s.expected) << "key " << s.key;
    }
    // With no rows the keys are still consumed, but the old selection must be gone, which a
    // negative row shows.
    list.rows = 0;
    list.updateContent();
    EXPECT_TRUE(press(list, K::downKey));
    EXPECT_TRUE(press(list, K::endKey));
    EXPECT_LT(list.getSelectedRow(), 0);
}

TEST(ListboxKeys, ListenersGetStepsAndActivationAndReturnPassesThrough)
{
    TestList list;
    Recorder rec;
    list.addListener(&rec);
    // A null listener is registered on purpose: the calls below must still reach the recorder
    // exactly three times.
    list.addListener(nullptr);
    EXPECT_TRUE(press(list, juce::KeyPress::rightKey));
    EXPECT_TRUE(press(list, '=', juce::ModifierKeys::commandModifier));
    EXPECT_TRUE(press(list, '-', juce::ModifierKeys::commandModifier));
    EXPECT_FALSE(press(list, juce::KeyPress::returnKey));
    EXPECT_FALSE(press(list, juce::KeyPress::backspaceKey));
    ASSERT_EQ(rec.calls.size(), 3u);
    // Right activates the current row, and -1 arrives here because nothing has been selected yet.
    EXPECT_EQ(rec.calls[0], (std::pair<std::string, int>{"activated", -1}));
    EXPECT_EQ(rec.calls[1], (std::pair<std::string, int>{"step", 1}));
    EXPECT_EQ(rec.calls[2], (std::pair<std::string, int>{"step", -1}));
    list.setEnabled(false);
    EXPECT_FALSE(press(list, juce::KeyPress::downKey));
    // The recorder is declared after the list and so is destroyed first; removing it keeps the
    // list from holding a dangling pointer.
    list.removeListener(&rec);
}

TEST(ListboxKeys, ShiftExtendsOnlyWithMultipleSelection)
{
    TestList list;
    list.selectRow(2);
    // Without multiple selection, shift is ignored and the selection moves from 2 to 3. Once it is
    // enabled, the same key keeps 3 and adds 4, giving two rows.
    press(list, juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.getNumSelectedRows(), 1);
    EXPECT_EQ(list.getSelectedRow(), 3);
    list.setMultipleSelectionEnabled(true);
    press(list, juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.getNumSelectedRows(), 2);
}

TEST(ListboxPainting, RowsPaintAtOddSizes)
{
    Tarq::GUI_LookAndFeel lf;
    for (const auto& r : GuiTest::oddSizes)
    {
        TestList list;
        list.setLookAndFeel(&lf);
        list.setBounds(r);
        list.selectRow(1);
        list.hoveredRow = 2;
        const auto painted = GuiTest::paintToImage(list);
        // Below 37 by 41 there may be no room for visible text, so at those sizes the painting
        // only has to complete.
        if (r.getWidth() >= 37 && r.getHeight() >= 41)
        {
            EXPECT_TRUE(GuiTest::hasInk(painted)) << r.toString();
        }
        juce::Image row(juce::Image::ARGB, 100, 20, true);
        {
            // The width and height passed here are the odd ones, not those of the 100 by 20 image,
            // so the text layout itself meets the extreme sizes.
            juce::Graphics g(row);
            list.paintRowText("Row text", g, 0, r.getWidth(), r.getHeight(), true, true, true, 40, 9, 0x2000006);
        }
        if (r.getWidth() >= 37 && r.getHeight() >= 41)
        {
            EXPECT_TRUE(GuiTest::hasInk(row)) << r.toString();
        }
        list.setLookAndFeel(nullptr);
    }
}

TEST(ListboxHeader, TheCaptionTakesARowAboveTheRowsOnlyWhileItHasText)
{
    Tarq::GUI_LookAndFeel lf;
    lf.setColour(0x2000008, juce::Colours::white);
    TestList list;
    list.setLookAndFeel(&lf);
    // Without a caption header the call changes nothing.
    list.setHeaderText("ignored");
    EXPECT_EQ(list.getHeaderComponent(), nullptr);
    const int top = list.getOutlineThickness();
    // Asks for the position anew at each call, since the caption moves the rows during the test.
    const auto firstRowTop = [&] { return list.getRowPosition(0, true).getY(); };
    EXPECT_EQ(firstRowTop(), top);

    list.useTextHeader();
    // The text set before useTextHeader was dropped, not stored, so the new header starts out
    // empty and hidden.
    auto* header = dynamic_cast<Tarq::GUI_ListBox_header*>(list.getHeaderComponent());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(firstRowTop(), top) << "an empty caption takes no room";
    EXPECT_FALSE(header->isVisible());
    // Baseline for the pixel comparison below; it has to be painted before the caption gets its
    // text.
    const auto plain = GuiTest::paintToImage(list);

    list.setHeaderText("Mine: 3 samples");
    EXPECT_EQ(header->getText(), "MINE: 3 SAMPLES");
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->getBounds(), juce::Rectangle<int>(top, top, list.getWidth() - 2 * top, list.getRowHeight()));
    EXPECT_EQ(firstRowTop(), top + list.getRowHeight()) << "the rows start under the caption";
    const auto captioned = GuiTest::paintToImage(list);
    int changed = 0;
    for (int y = top; y < top + list.getRowHeight(); ++y)
        for (int x = 0; x < list.getWidth(); ++x)
            changed += captioned.getPixelAt(x, y) != plain.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the caption's text is drawn in its row";

    // The caption follows a new row height; clearing the text gives the room back.
    list.setRowHeight(30);
    list.setHeaderText("Mine");
    // Checked only after another setHeaderText, so this does not show whether setRowHeight alone
    // resizes the header.
    EXPECT_EQ(header->getHeight(), 30);
    list.setHeaderText({});
    EXPECT_EQ(firstRowTop(), top);
    list.setLookAndFeel(nullptr);
}

namespace
{
struct TestGrid : Tarq::GridViewModel
{
    int count = 4;
    juce::Point<int> size{100, 50};
    std::set<int> unselectable;
    std::vector<int> returned, changes;
    int getNumItems() override { return count; }
    // Reuses the component the grid hands back and creates one only when there is none. Nothing
    // here deletes it, so the grid has to own it. The size set here is what the grid's layout
    // works from.
    juce::Component* refreshComponentForItem(int, bool, juce::Component* existing) override
    {
        auto* c = existing != nullptr ? existing : new juce::Component();
        c->setSize(size.x, size.y);
        return c;
    }
    bool isItemSelectable(int i) override { return unselectable.count(i) == 0; }
    void returnKeyPressed(int i) override { returned.push_back(i); }
    void selectedItemsChanged(int last) override { changes.push_back(last); }
};
} // namespace

TEST(GridViewLayout, ItemsWrapWhenTheNextOneDoesNotFit)
{
    TestGrid model;
    Tarq::GridView grid("g", &model);
    grid.setBounds(0, 0, 308, 400); // 300 available beside the scroll bar
    // Three items of 100 fill the 300 exactly, so item 2 stays on the first line and item 3 wraps.
    // At a width of 300 the scroll bar leaves 292, and item 2 wraps already.
    EXPECT_EQ(grid.getItemComponent(2)->getY(), 0);
    EXPECT_EQ(grid.getItemComponent(3)->getPosition(), juce::Point<int>(0, 50));
    grid.setBounds(0, 0, 300, 400);
    EXPECT_EQ(grid.getItemComponent(2)->getPosition(), juce::Point<int>(0, 50));
    model.size = {500, 10}; // wider than the view: even the first item starts a new line
    grid.setGaps(0, 7);
    EXPECT_EQ(grid.getItemComponent(0)->getY(), 7);
}

TEST(GridViewKeys, NavigationByPositionWithoutWrapping)
{
    TestGrid model;
    model.count = 7;
    Tarq::GridView grid("g", &model);
    grid.setBounds(0, 0, 308, 400); // lines of three: 0 1 2 / 3 4 5 / 6
    using K = juce::KeyPress;
    // The arrow is consumed even though it selects nothing, whereas return without a selection is
    // passed on and must not reach the model.
    EXPECT_TRUE(press(grid, K::downKey)); // nothing selected: nothing to move from
    EXPECT_EQ(grid.getLastItemSelected(), -1);
    EXPECT_FALSE(press(grid, K::returnKey));
    grid.selectItem(2);
    press(grid, K::rightKey);
    EXPECT_EQ(grid.getLastItemSelected(), 2); // end of its line
    press(grid, K::downKey);
    EXPECT_EQ(grid.getLastItemSelected(), 5);
    press(grid, K::downKey);
    EXPECT_EQ(grid.getLastItemSelected(), 6); // nearest centre below, in another column
    press(grid, K::leftKey);
    EXPECT_EQ(grid.getLastItemSelected(), 6); // first of its line
    // Item 3 lies straight above 6 but can't be chosen, so up takes 4, whose centre at x 150 is
    // nearer to 50 than that of 5 at 250.
    model.unselectable = {0, 3};
    press(grid, K::upKey);
    EXPECT_EQ(grid.getLastItemSelected(), 4);
    // All three lines fit in the 400 pixel height, so a page reaches the first or last item. Item
    // 0 is expected although it is in the unselectable set, unlike with the arrow keys.
    press(grid, K::pageUpKey);
    EXPECT_EQ(grid.getLastItemSelected(), 0);
    press(grid, K::pageDownKey);
    EXPECT_EQ(grid.getLastItemSelected(), 6);
    EXPECT_TRUE(press(grid, K::returnKey));
    EXPECT_EQ(model.returned, std::vector<int>{6});
}

TEST(GridViewSelection, ShrinkingDropsSelectionBeyondTheEnd)
{
    TestGrid model;
    model.count = 10;
    Tarq::GridView grid("g", &model);
    grid.setMultipleSelectionEnabled(true);
    grid.setBounds(0, 0, 308, 400);
    grid.selectItem(2);
    grid.selectRangeOfItems(2, 8);
    EXPECT_EQ(grid.getSelectedItems().size(), 7);
    model.count = 5;
    // Drops the notifications from the selecting above, so that only those caused by the shrinking
    // are counted.
    model.changes.clear();
    grid.updateContent();
    // Of items 2 to 8 only 2, 3 and 4 still exist with a count of 5. One notification covers the
    // whole loss, and it carries 2, the lowest item left.
    EXPECT_EQ(grid.getSelectedItems().size(), 3);
    ASSERT_EQ(model.changes.size(), 1u);
    EXPECT_EQ(model.changes[0], 2);
    press(grid, 'a', juce::ModifierKeys::commandModifier);
    EXPECT_EQ(grid.getSelectedItems().size(), 5);
    model.count = 0;
    grid.updateContent();
    EXPECT_TRUE(grid.getSelectedItems().isEmpty());
    EXPECT_TRUE(press(grid, juce::KeyPress::endKey));
    EXPECT_TRUE(press(grid, juce::KeyPress::pageDownKey));
    GuiTest::paintToImage(grid);
}

TEST(GridViewSelection, AModelDestroyedFirstIsNotCalled)
{
    auto model = std::make_unique<TestGrid>();
    Tarq::GridView grid("g", model.get());
    grid.setBounds(0, 0, 308, 400);
    // The grid isn't told that its model is going. It has to notice by itself, report a null model
    // and drop its item components instead of calling a deleted object.
    model.reset();
    grid.updateContent();
    EXPECT_EQ(grid.getModel(), nullptr);
    EXPECT_EQ(grid.getItemComponent(0), nullptr);
}
