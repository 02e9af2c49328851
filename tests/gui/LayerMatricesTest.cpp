// The layer page's function matrix and the row dragging of both matrices, driven through their own widgets.
#include "LayerPageFixture.h"

#include "gui/editor/GUI_Header.h"

#include <functional>

namespace
{
void name(char (&field)[16], const char* text)
{
    std::memset(field, 0, sizeof(field));
    std::strncpy(field, text, sizeof(field) - 1);
}
} // namespace

TEST_F(LayerPageFixture, FunctionMatrixRowFeedsItsResultToTheLayerMatrix)
{
    auto& lay = preset().layers[0];
    lay.lfos[0].shape = 0;
    lay.lfos[0].sync = 0;
    lay.lfos[0].speed = 20; // 2.5 Hz
    lay.lfos[0].depth = 127;
    // The layer matrix plays the first function's result on the volume.
    route(lay.modMatrix[0], "func1", "Vol", 127);
    lay.modMatrix[0].bipolar = 0;
    engine().rebuildLayerModulation(0);
    auto& section = item(0).getFuncMatrix();
    const double still = levelSpread(render(60, 1.0));

    auto& row = section.row(0);
    auto& slot = lay.funcMatrix[0];
    choose(row.src1, "LFO1");
    choose(row.src2, "vel");
    choose(row.func, "a * b");
    click(row.bipolar1);
    EXPECT_STREQ(slot.inputA, "LFO1");
    EXPECT_STREQ(slot.inputB, "vel");
    EXPECT_EQ(slot.operation, 6);
    EXPECT_EQ(slot.bipolarA, 1);
    EXPECT_EQ(slot.bipolarB, 0);
    EXPECT_EQ(slot.enable, 1);
    const double moving = levelSpread(render(60, 1.0));
    EXPECT_GT(moving, still + 0.3) << "still " << still << ", moving " << moving;

    // Switched off, the row fades and the function gives nothing.
    click(row.enabled);
    EXPECT_EQ(slot.enable, 0);
    EXPECT_FLOAT_EQ(row.wrapper.getAlpha(), 0.2f);
    EXPECT_LT(levelSpread(render(60, 1.0)), still + 0.1);
    click(row.enabled);
    EXPECT_FLOAT_EQ(row.wrapper.getAlpha(), 1.0f);

    // A function that reads its own result makes no link.
    choose(row.src2, "func1");
    EXPECT_LT(levelSpread(render(60, 1.0)), still + 0.1);

    // A slot naming a source the layer does not have (from a damaged or foreign sound) is reset by the next
    // rebuild, and its row shows the reset.
    auto& other = lay.funcMatrix[1];
    name(other.inputA, "bogus");
    name(other.inputB, "key");
    other.enable = 1;
    choose(section.row(1).func, "a - b");
    EXPECT_STREQ(other.inputA, "---");
    EXPECT_STREQ(other.inputB, "---");
    EXPECT_EQ(other.operation, 0);
    EXPECT_EQ(section.row(1).src1.getText(), "---");
    EXPECT_EQ(section.row(1).func.getText(), "a + b");
}

TEST_F(LayerPageFixture, FunctionMatrixOpensWithContentAndTheLayerMatrixGivesWay)
{
    auto& it = item(0);
    auto& section = it.getFuncMatrix();
    auto& matrix = it.getModMatrix();
    ASSERT_FALSE(section.isInUse()) << "a new layer's slots are all ---";
    EXPECT_FALSE(it.isFuncExpanded());
    EXPECT_EQ(matrix.getHeight(), 450);
    EXPECT_EQ(section.getY(), matrix.getBottom() + 3);
    EXPECT_EQ(section.getBottom(), it.getStepLFO().getBottom());

    choose(section.row(2).src2, "env3");
    it.updateAll();
    EXPECT_TRUE(it.isFuncExpanded());
    EXPECT_TRUE(section.expand.getToggleState());
    EXPECT_EQ(matrix.getHeight(), 275);
    EXPECT_EQ(section.getY(), matrix.getBottom() + 3);
    auto& viewport = matrix.getViewport();
    EXPECT_GT(viewport.getViewedComponent()->getHeight(), viewport.getHeight()) << "the rows scroll in the shorter matrix";
    // The wheel over a row's depth or menu scrolls the rows and leaves the slot alone.
    for (juce::Component* over : {static_cast<juce::Component*>(&matrix.row(0).depth),
                                  static_cast<juce::Component*>(&matrix.row(1).dst)})
    {
        viewport.setViewPosition(0, 0);
        const auto before = preset().layers[0].modMatrix[0];
        juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
        over->mouseWheelMove(GuiTest::mouseAt(*over, over->getLocalBounds().getCentre().toFloat(), {}), wheel);
        GuiTest::pump(20);
        EXPECT_GT(viewport.getViewPositionY(), 0) << over->getName();
        EXPECT_EQ(std::memcmp(&before, &preset().layers[0].modMatrix[0], sizeof(before)), 0) << over->getName();
    }

    // The user's collapse lasts until the next refresh, which opens it again.
    click(section.expand);
    EXPECT_FALSE(it.isFuncExpanded());
    EXPECT_EQ(matrix.getHeight(), 450);
    it.updateAll();
    EXPECT_TRUE(it.isFuncExpanded());

    choose(section.row(2).src2, "---");
    it.updateAll();
    EXPECT_FALSE(it.isFuncExpanded());
    EXPECT_EQ(matrix.getHeight(), 450);
}

// Row 1 dragged by its grip below row 4: the former slots 2, 3 and 4 move up, the dragged one is fourth and
// slot 5 stays; each row shows its slot at once; the move is one undo step, which puts the slots back.
TEST_F(LayerPageFixture, DraggingAMatrixRowMovesItsSlotAsOneUndoStep)
{
    static const char* const sources[] = {"vel", "key", "rnd", "alt", "env1"};
    auto& lay = preset().layers[0];
    auto& it = item(0);
    struct Case
    {
        const char* section;
        std::function<Tarq::GUI_ComponentArranger&()> list;
        std::function<juce::Component&(int)> row;
        std::function<char (&(int))[16]> slotSource;
        std::function<juce::String(int)> shown;
    };
    const Case cases[] = {
        {"function matrix", [&]() -> Tarq::GUI_ComponentArranger& { return it.getFuncMatrix().getList(); },
         [&](int i) -> juce::Component& { return it.getFuncMatrix().row(i); },
         [&](int i) -> char (&)[16] { return lay.funcMatrix[i].inputA; },
         [&](int i) { return it.getFuncMatrix().row(i).src1.getText(); }},
        {"layer matrix", [&]() -> Tarq::GUI_ComponentArranger& { return it.getModMatrix().getList(); },
         [&](int i) -> juce::Component& { return it.getModMatrix().row(i); },
         [&](int i) -> char (&)[16] { return lay.modMatrix[i].source; },
         [&](int i) { return it.getModMatrix().row(i).src.getText(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.section);
        for (int i = 0; i < 5; ++i)
            name(c.slotSource(i), sources[i]);
        editor->directMemory.updateAll();
        it.updateAll();
        editor->takeUndoSnapshotNow();
        const int entries = engine().undoManager.getNumEntries();

        // Dropped where it was: nothing moves and nothing is recorded.
        dragRow(c.list(), c.row(1), 1);
        GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); });
        EXPECT_EQ(engine().undoManager.getNumEntries(), entries);
        EXPECT_STREQ(c.slotSource(1), "key");

        dragRow(c.list(), c.row(0), 3);
        const char* const moved[] = {"key", "rnd", "alt", "vel", "env1"};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(c.slotSource(i), moved[i]) << "slot " << i;
            EXPECT_EQ(c.shown(i), moved[i]) << "row " << i;
            EXPECT_EQ(c.list().getOrder()[i], &c.row(i)) << "row " << i << " is in its place again";
        }
        GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); });
        EXPECT_EQ(engine().undoManager.getNumEntries(), entries + 1);

        auto& undo = editor->getFront().getHeader().getUndoButton();
        GuiTest::runUntil([&] { return undo.isEnabled(); });
        undo.triggerClick();
        GuiTest::runUntil([&] { return std::strcmp(c.slotSource(0), "vel") == 0 && !processor->getPresetIO().isBusy(); });
        GuiTest::pump(100);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(c.slotSource(i), sources[i]) << "slot " << i << " after undo";
            EXPECT_EQ(c.shown(i), sources[i]) << "row " << i << " after undo";
        }
    }
}
