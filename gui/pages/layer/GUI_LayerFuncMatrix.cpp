/*
 * Shows a layer's function slots as rows that can be edited and dragged. Row j stays bound to slot
 * j of the preset, and an edit reaches slotChanged, which has the engine rebuild the layer's
 * modulation and then reads the rows back. A drag goes to moveSlot, which moves the stored records
 * rather than the rows and rebuilds once at the end. The moving flag keeps slotChanged quiet
 * meanwhile.
 */
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"

#include <cstring>

using DM = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kRowHeight = 24, kRowGap = 5, textColour = 0x2000004;
// A chevron up over a chevron down.
constexpr const char* kExpandIcon =
    "inline:expand/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 6 11\"><path fill=\"#ACBDD5\" "
    "d=\"M0.966585 10.7082L0.083252 9.83317L2.99992 6.9165L5.91659 9.83317L5.03325 10.7082L2.99992 8.67484L0.966585 "
    "10.7082ZM2.99992 4.08317L0.083252 1.1665L0.966585 0.291504L2.99992 2.32484L5.03325 0.291504L5.91659 1.1665L2.99992 "
    "4.08317Z\"/></svg>";

bool namesSource(const char (&name)[16])
{
    // The length limit keeps the comparison inside the 16 bytes, even for a name that fills them
    // without a closing zero.
    return std::strncmp(name, "---", sizeof(name)) != 0;
}
} // namespace

// ---- row ----

GUI_FuncMatrixEntry::GUI_FuncMatrixEntry()
{
    setWantsKeyboardFocus(false);
    addAndMakeVisible(enabled);
    addAndMakeVisible(wrapper);
    wrapper.setName("wrapper");
    // A press on the frame between the controls reaches the row, which drags.
    wrapper.setInterceptsMouseClicks(false, true);
    // These controls sit in the wrapper and not in the row, so updateValues can dim them together
    // while the on/off switch stays clear.
    for (juce::Component* c : {static_cast<juce::Component*>(&src1), static_cast<juce::Component*>(&bipolar1),
                               static_cast<juce::Component*>(&src2), static_cast<juce::Component*>(&bipolar2),
                               static_cast<juce::Component*>(&func), static_cast<juce::Component*>(&grip)})
        wrapper.addAndMakeVisible(c);
    for (auto* menu : {&src1, &src2, &func})
    {
        menu->setDrawArrow(false);
        // Turning the wheel over a row must not change its source or function by accident.
        menu->setScrollWheelEnabled(false);
    }
}

void GUI_FuncMatrixEntry::resized()
{
    const int h = getHeight();
    enabled.setBounds(0, 0, 24, 24);
    wrapper.setBounds(enabled.getRight() + 3, 0, std::max(0, getWidth() - enabled.getRight() - 3), h);
    src1.setBounds(0, 0, 120, 24);
    bipolar1.setBounds(src1.getRight() + 6, 0, 24, 24);
    src2.setBounds(bipolar1.getRight() + 6, 0, 120, 24);
    bipolar2.setBounds(src2.getRight() + 6, 0, 24, 24);
    // The function menu takes the width that is left. In a row 500 wide the wrapper has 473, so
    // the menu runs from 312 to 449 and the grip from 459 to 469. A row that is too narrow gives
    // width 0, not a negative one.
    func.setBounds(bipolar2.getRight() + 6, 0, std::max(0, wrapper.getWidth() - 24 - bipolar2.getRight() - 6), 24);
    grip.setBounds(wrapper.getWidth() - 4 - 10, 0, 10, h);
}

// ---- section ----

const char* GUI_LayerItem::GUI_FuncMatrix::sourceMenuText()
{
    // Sources are bound as name fields, so the entry "---" has to match the text that namesSource
    // takes for no source.
    return "--- | - | vel |  | key |  | rnd |  | alt | ^ | env1 |  | env2 |  | env3 |  | env4 | ^ | step1 |  | step2 | ^ | "
           "LFO1 |  | LFO2 | ^ | func1 |  | func2 |  | func3 |  | func4 |  | func5 | ^ | ";
}

const char* GUI_LayerItem::GUI_FuncMatrix::functionMenuText()
{
    // The operation is bound as a signed byte and not by name as the sources are, so the order of
    // these entries is tied to the stored numbers.
    return "a + b |  | a - b |  | (a + b) / 2 |  | a / 2 + b |  | a / 4 + b / 2 |  | (a + b * 2) / 3 |  | a * b |  | "
           "-a * b |  | (a + b) ^ 2 | ^ | abs (a + b) |  | abs (a - b) |  | min (a, b) |  | max (a, b) |  | "
           "quant b to a |  | sin (a + b) |  | a AND b |  | a OR b |  | a XOR b |  | ";
}

GUI_LayerItem::GUI_FuncMatrix::GUI_FuncMatrix(int L, OrvelEditor& ed)
    : GUI_ComponentGroup(ed, 0, "Function Matrix", false, L), expand("expand", kExpandIcon, 1, 0.1f), layer(L)
{
    expandExtra.setWantsKeyboardFocus(false);
    expandExtra.setAccessible(false);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(card);
    addAndMakeVisible(title);
    addAndMakeVisible(expand);
    addAndMakeVisible(expandExtra);
    addAndMakeVisible(list);
    makeSlotList(list, "wrapper", rows, [this](int from, int to) { moveSlot(from, to); });

    auto& dm = editor.directMemory;
    auto& lay = editor.engine->currentPreset->layers[layer];
    for (int j = 0; j < kRows; ++j)
    {
        auto& r = *(rows[size_t(j)] = std::make_unique<GUI_FuncMatrixEntry>());
        r.setName("entry" + juce::String(j + 1));
        auto& slot = lay.funcMatrix[j];
        r.src1.addItems(sourceMenuText());
        r.src2.addItems(sourceMenuText());
        r.func.addItems(functionMenuText());
        dm.bind(r.enabled, &slot.enable, DM::onOffByte);
        dm.bind(r.src1, slot.inputA, DM::nameField);
        dm.bind(r.src2, slot.inputB, DM::nameField);
        dm.bind(r.bipolar1, &slot.bipolarA, DM::onOffByte);
        dm.bind(r.bipolar2, &slot.bipolarB, DM::onOffByte);
        dm.bind(r.func, &slot.operation, DM::signedByte);
        // The rows are refreshed here as well as in slotChanged, because slotChanged returns at
        // once during a move and the dimming has to follow the switch even then.
        dm.addCallback(
            [this] {
                updateValues();
                slotChanged();
            },
            this, &slot.enable, DM::onOffByte, false);
        for (void* field : {static_cast<void*>(&slot.bipolarA), static_cast<void*>(&slot.bipolarB)})
            dm.addCallback([this] { slotChanged(); }, this, field, DM::onOffByte, false);
        dm.addCallback([this] { slotChanged(); }, this, &slot.operation, DM::signedByte, false);
        for (void* field : {static_cast<void*>(slot.inputA), static_cast<void*>(slot.inputB)})
            dm.addCallback([this] { slotChanged(); }, this, field, DM::nameField, false);
        // The rows array owns the entry; the list gets a plain pointer to it.
        list.addItem(&r, j, false);
    }
    setEnableField(&lay.properties.enable);
    updateValues();
}

GUI_LayerItem::GUI_FuncMatrix::~GUI_FuncMatrix()
{
    auto& dm = editor.directMemory;
    // Callbacks go first, so that none can reach this object while it is taken apart. The controls
    // are then unbound and the list emptied while the rows still exist, since members are
    // destroyed after this body.
    dm.removeAllCallbacks(this);
    for (auto& r : rows)
        for (auto* c : r->boundControls())
            dm.unbind(c);
    list.clearItems();
    releaseBindings();
}

bool GUI_LayerItem::GUI_FuncMatrix::isInUse(const LAY_PRESET& lay)
{
    // One named source is enough, and the slot's own switch is not looked at: a slot that is set
    // up but switched off counts as in use.
    for (const auto& slot : lay.funcMatrix)
        if (namesSource(slot.inputA) || namesSource(slot.inputB)) return true;
    return false;
}

bool GUI_LayerItem::GUI_FuncMatrix::isInUse() const
{
    return isInUse(editor.engine->currentPreset->layers[layer]);
}

void GUI_LayerItem::GUI_FuncMatrix::slotChanged()
{
    // During a move the rebuild is left to moveSlot, which does it once.
    if (moving) return;
    editor.engine->rebuildLayerModulation(layer);
    // The rebuild resets slots that name no source of the layer: the rows show what is stored now.
    updateValues();
}

void GUI_LayerItem::GUI_FuncMatrix::moveSlot(int from, int to)
{
    // Dropping a row on its own place changes nothing, and positions outside 0 to kRows - 1 would
    // reach beyond the slot array.
    if (from == to || from < 0 || to < 0 || from >= kRows || to >= kRows) return;
    auto* slots = editor.engine->currentPreset->layers[layer].funcMatrix;
    moveSlotRecord(slots, kRows, from, to);
    auto& dm = editor.directMemory;
    // The records have changed behind the controls' backs, so six fields per slot are announced.
    // Without the flag each announcement would start a rebuild and a refresh of its own.
    moving = true;
    for (int j = 0; j < kRows; ++j)
        for (void* field : {static_cast<void*>(&slots[j].enable), static_cast<void*>(slots[j].inputA),
                            static_cast<void*>(slots[j].inputB), static_cast<void*>(&slots[j].bipolarA),
                            static_cast<void*>(&slots[j].bipolarB), static_cast<void*>(&slots[j].operation)})
            dm.fieldChanged(field);
    moving = false;
    editor.engine->rebuildLayerModulation(layer);
    // The rows go back to their fixed places because the contents have moved instead: the row at
    // position j must show slot j again.
    list.resetOrder();
    updateValues();
}

void GUI_LayerItem::GUI_FuncMatrix::skinChanged()
{
    GUI_ComponentGroup::skinChanged();
    expand.setColourIds(textColour, textColour, textColour);
}

void GUI_LayerItem::GUI_FuncMatrix::updateValues()
{
    GUI_ComponentGroup::updateValues();
    auto& dm = editor.directMemory;
    for (auto& r : rows)
    {
        for (auto* c : r->boundControls())
            dm.updateComponent(c);
        // The switch is read for the dimming, so its value has to be refreshed first, in the loop
        // above.
        r->wrapper.setAlpha(r->enabled.getToggleState() ? 1.0f : 0.2f);
    }
}

void GUI_LayerItem::GUI_FuncMatrix::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(9, 9, 150, 20);
    expand.setBounds(w - 10 - 16, 10, 16, 16);
    // This covers the whole section, but the list was added later and so lies above it and still
    // gets its own clicks and drags.
    expandExtra.setBounds(getLocalBounds());
    card.setBounds(4, 37, std::max(0, w - 8), std::max(0, h - 41));
    // The height follows from the number of rows and not from the section's height: three rows
    // would take 3 x 24 + 2 x 5 = 82 pixels.
    list.setBounds(24, 54, std::max(0, w - 15 - 24), kRowHeight * kRows + kRowGap * (kRows - 1));
}
