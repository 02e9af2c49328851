/*
 * Drives modal dialogs through their whole life on a real window: shown over an owner, answered by
 * a click or a key, and closed by hand, by destruction or by the loss of the owner. Button clicks
 * arrive through the message loop, so a test waits with runUntil before it reads the result that
 * the callback stored. The list of open modals is shared by all dialogs, which is why tests end by
 * checking that no modal shows and that the owner has no children left.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

using Tarq::ModalDialog;

namespace
{
struct ModalFixture : ::testing::Test
{
    // Declared before the window, which holds a pointer to it. Members are destroyed in reverse
    // order, so the window goes first.
    Tarq::LookAndFeel lf;
    GuiTest::Window window{&lf, 1200, 900};
    // Lets messages still queued by a test run while the window and the look-and-feel exist.
    void TearDown() override { GuiTest::pump(30); }
};
} // namespace

TEST_F(ModalFixture, ACallbackHoldingTheLastReferenceReleasesTheDialogSafely)
{
    int result = -1;
    std::weak_ptr<ModalDialog> watch;
    {
        auto dialog = std::make_shared<ModalDialog>("Export", "Export *all* presets?", juce::StringArray{"Cancel", "Export"});
        watch = dialog;
        // The callback captures the shared pointer, so the dialog owns a callback that owns the
        // dialog. Answering has to break this cycle, or the weak pointer below would never expire.
        dialog->show(window.content, [dialog, &result](int r) { result = r; });
        EXPECT_TRUE(Tarq::Modal::isModalShowing());
        EXPECT_TRUE(dialog->getButton(1).getProperties()["defaultButton"]);
    }
    ASSERT_FALSE(watch.expired()); // kept alive by its own callback
    watch.lock()->getButton(1).triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return result == 1; }));
    // This is a separate wait because the result is set inside the callback, while the dialog can
    // only go once that callback has been released.
    EXPECT_TRUE(GuiTest::runUntil([&] { return watch.expired(); }));
    EXPECT_FALSE(Tarq::Modal::isModalShowing());
    EXPECT_EQ(window.content.getNumChildComponents(), 0);
}

TEST_F(ModalFixture, ReturnClicksTheLastButtonOnlyWithoutModifiers)
{
    int result = -1;
    ModalDialog dialog("Title", "Text", {"No", "Yes"});
    dialog.show(window.content, [&](int r) { result = r; });
    EXPECT_FALSE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(GuiTest::runUntil([&] { return result == 1; }));
    EXPECT_FALSE(dialog.isOpen());

    // Without buttons there is nothing for Return to click, so the key is reported as unused.
    ModalDialog bare("Busy", "", {});
    bare.show(window.content);
    EXPECT_FALSE(bare.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    bare.close();
}

TEST_F(ModalFixture, LayoutSizesAndTheButtonRow)
{
    ModalDialog none("T", "", {});
    none.show(window.content);
    EXPECT_EQ(none.getHeight(), 160 + 60 + 60);
    none.close();

    ModalDialog narrow("T", "", {"A", "B"});
    narrow.show(window.content);
    // A row of buttons takes 89 where an empty one takes 60, so the dialog grows by 29.
    EXPECT_EQ(narrow.getHeight(), 160 + 60 + 89);
    // Narrower than two buttons: the row takes the content width.
    EXPECT_EQ(narrow.getButton(1).getRight() - narrow.getButton(0).getX(), narrow.getWidth() - 120);
    narrow.close();

    ModalDialog two("T", "", {"A", "B"});
    auto* wide = new juce::Component();
    wide->setSize(400, 10);
    two.addItem(wide, false);
    two.show(window.content);
    const auto& a = two.getButton(0);
    const auto& b = two.getButton(1);
    // The item of 400 leaves room for the row's full width. With both buttons 166 wide, 343 - 2 *
    // 166 leaves a gap of 11.
    EXPECT_EQ(b.getRight() - a.getX(), 343);
    EXPECT_EQ(a.getWidth(), 166);
    two.addSpacer(50);
    two.addProgressBar("prog");
    EXPECT_NE(two.getProgressBar("prog"), nullptr);
    EXPECT_EQ(two.getProgressBar("nope"), nullptr);
    two.addComboBox("choice", {"x", "y"}, 100, 20);
    EXPECT_EQ(two.getComboBox("choice")->getSelectedId(), 1);
    window.content.setSize(1000, 800); // the open dialog lays out again, centred
    EXPECT_EQ(two.getBounds().getCentre(), two.wrapper.getLocalBounds().getCentre());
    two.close();
    two.clearItems();
}

TEST_F(ModalFixture, HighlightRunsSplitAtAsterisksOutsideQuotes)
{
    EXPECT_EQ(ModalDialog::highlightRuns("plain *marked* plain"), (juce::StringArray{"plain ", "marked", " plain"}));
    // Runs alternate between plain and marked. A lone asterisk at the end still opens a marked
    // run, which is empty.
    EXPECT_EQ(ModalDialog::highlightRuns("ends*"), (juce::StringArray{"ends", ""}));
    EXPECT_EQ(ModalDialog::highlightRuns("a \"*\" b"), (juce::StringArray{"a \"*\" b"}));
}

TEST_F(ModalFixture, ASecondModalRemembersNoFocusAndEachClosesCleanly)
{
    ModalDialog first("One", "", {"OK"});
    ModalDialog second("Two", "", {"OK"});
    first.show(window.content);
    second.show(window.content);
    EXPECT_TRUE(Tarq::Modal::isModalShowing());
    second.close();
    EXPECT_TRUE(Tarq::Modal::isModalShowing());
    first.close();
    EXPECT_FALSE(Tarq::Modal::isModalShowing());
    // Destroyed while open: leaves the owner and the open list.
    {
        ModalDialog open("Three", "Text", {"OK"});
        open.show(window.content);
    }
    EXPECT_FALSE(Tarq::Modal::isModalShowing());
    EXPECT_EQ(window.content.getNumChildComponents(), 0);
}

TEST_F(ModalFixture, PaintsOverTinyAndEmptyOwners)
{
    for (const auto& r : GuiTest::oddSizes)
    {
        juce::Component owner;
        // This owner is not inside the fixture's window, so it inherits no look-and-feel and is
        // given one directly.
        owner.setLookAndFeel(&lf);
        owner.setBounds(r);
        ModalDialog d("T", "Some *text*", {"OK"});
        d.show(owner);
        GuiTest::paintToImage(owner);
        d.close();
        owner.setLookAndFeel(nullptr);
    }
}

// The owner goes while the dialog is up and something still holds the dialog (a tool's progress callback): the
// dialog is closed, unanswered, and closing or releasing it afterwards never reaches the owner.
TEST_F(ModalFixture, ADialogOutlivingItsOwnerNeverReachesIt)
{
    // Counts over both passes, so one answer in either of them fails the test.
    int answers = 0;
    for (const bool closeAfterwards : {true, false})
    {
        auto owner = std::make_unique<juce::Component>();
        owner->setSize(600, 400);
        window.content.addAndMakeVisible(*owner);
        auto dialog = std::make_shared<ModalDialog>("Export", "Working", juce::StringArray{"Stop"});
        dialog->show(*owner, [&answers](int) { ++answers; });
        ASSERT_TRUE(dialog->isOpen());
        owner.reset();
        EXPECT_FALSE(dialog->isOpen()) << closeAfterwards;
        EXPECT_FALSE(Tarq::Modal::isModalShowing());
        if (closeAfterwards) dialog->close();
        // Runs whatever the loss of the owner left queued while the dialog is still held, before
        // the last reference goes.
        GuiTest::pump(30);
        dialog.reset();
    }
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(window.content.getNumChildComponents(), 0);
}
