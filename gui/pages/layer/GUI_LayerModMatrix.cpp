/*
 * Shows a layer's modulation slots as rows in a scrolling list and passes edits on to the engine.
 * Row i stays bound to slot i of the current preset, and a change to a slot field leads to
 * slotChanged, which rebuilds the layer's modulation and reads the row back. Dragging a row moves
 * the slot records rather than the bindings, with one rebuild at the end. The timer only feeds
 * live amounts to the depth bars.
 */
#include "engine/ModDestinationMenus.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/SharedTables.h"

using DM = Tarq::TolvenDirectMemory;

namespace
{
// The gap has to match the spacing that makeSlotList gives the arranger, because resized computes
// the list height from it.
constexpr int kRowHeight = 24, kRowGap = 5;

// A matrix row of the layer page: its own narrower widths.
class LayerMatrixRow : public GUI_mod_MatrixEntry
{
  public:
    LayerMatrixRow()
    {
        depthNumber.setScrollWheelEnabled(false);
    }
    void resized() override
    {
        const int h = getHeight();
        enabled.setBounds(0, 0, 24, 24);
        wrapper.setBounds(27, 0, std::max(0, getWidth() - 27), h);
        src.setBounds(0, 0, 93, h);
        shaper.setBounds(src.getRight() + 3, 0, 24, h);
        bipolar.setBounds(shaper.getRight() + 3, 0, 24, h);
        depthNumber.setBounds(bipolar.getRight() + 3, 0, 40, h);
        depth.setBounds(depthNumber.getRight() + 20, 0, 100, h);
        // The destination menu takes the width that is left. In a wrapper 400 wide, depth ends at
        // 310, so dst runs from 331 to 376 and the grip from 386 to 396. Below 355 the menu's
        // width stays at 0.
        dst.setBounds(depth.getRight() + 21, 0, std::max(0, wrapper.getWidth() - 24 - depth.getRight() - 21), h);
        grip.setBounds(wrapper.getWidth() - 4 - 10, 0, 10, h);
    }
};
} // namespace

GUI_LayerItem::GUI_ModMatrix::GUI_ModMatrix(int L, OrvelEditor& ed)
    : GUI_ComponentGroup(ed, 0, "Layer Matrix", false, L), layer(L)
{
    addAndMakeVisible(card);
    title.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(title);
    addAndMakeVisible(viewport);
    viewport.setScrollBarThickness(4);
    viewport.setScrollBarsShown(true, false);
    // The false keeps ownership here: list is a member, so the viewport must not delete it.
    viewport.setViewedComponent(&list, false);
    // The drag test keeps a reference to rows, not a copy, so it sees the entries that the loop
    // below creates.
    makeSlotList(list, "entries", rows, [this](int from, int to) { moveSlot(from, to); });
    // The name maps are filled before any destination menu is bound, since the menus translate
    // through them.
    updateDestinations();
    auto& dm = editor.directMemory;
    auto& lay = editor.engine->currentPreset->layers[layer];
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = *(rows[size_t(i)] = std::make_unique<LayerMatrixRow>());
        r.setName("entry" + juce::String(i + 1));
        list.addItem(&r, i, false);
        // The wheel scrolls the list, never a row's value.
        for (juce::ComboBox* menu : std::initializer_list<juce::ComboBox*>{&r.src, &r.shaper, &r.dst})
            menu->setScrollWheelEnabled(false);
        r.depth.setScrollWheelEnabled(false);
        auto& slot = lay.modMatrix[i];
        // A ComboBox reserves id 0 for no selection, so "---" takes 1 and the sources count on
        // from 2.
        r.src.addItem("---", 1);
        int id = 2;
        for (const auto* source : Tarq::layerModSourceNames())
            r.src.addItem(source, id++);
        r.shaper.addItems(Tarq::sharedTables().curveShapeTokens);
        // The rows hold pointers to the two shared maps, so one updateDestinations call serves
        // them all.
        r.dst.setDisplayMaps(&toDisplay, &fromDisplay);
        dm.bind(r.enabled, &slot.enable, DM::onOffByte);
        dm.bind(r.src, slot.source, DM::nameField);
        dm.bind(r.shaper, &slot.curve, DM::signedByte);
        dm.bind(r.bipolar, &slot.bipolar, DM::onOffByte);
        dm.bind(r.depth, &slot.depth, DM::signedByte);
        dm.bind(r.depthNumber, &slot.depth, DM::signedByte);
        dm.bind(r.dst, slot.destination, DM::nameField);
        // Destination names come from the preset and can change, so the maps and the menu are
        // rebuilt each time the popup opens. Clearing sends no notification, which keeps it from
        // counting as a choice by the user; updateComponent then selects the stored destination
        // again.
        r.dst.onShowPopup = [this, &dm, &r] {
            updateDestinations();
            r.dst.clear(juce::dontSendNotification);
            r.dst.addItems(destinationMenu());
            dm.updateComponent(&r.dst);
        };
        // Every field of a slot changes which links the layer runs or how they shape: the layer's links are
        // rebuilt and swapped in under the engine lock, which the audio thread only ever tries.
        for (void* field : {static_cast<void*>(&slot.enable), static_cast<void*>(&slot.bipolar)})
            dm.addCallback([this, i] { slotChanged(i); }, this, field, DM::onOffByte, false);
        for (void* field : {static_cast<void*>(&slot.depth), static_cast<void*>(&slot.curve)})
            dm.addCallback([this, i] { slotChanged(i); }, this, field, DM::signedByte, false);
        for (void* field : {static_cast<void*>(slot.source), static_cast<void*>(slot.destination)})
            dm.addCallback([this, i] { slotChanged(i); }, this, field, DM::nameField, false);
    }
    setEnableField(&lay.properties.enable);
    updateValues();
}

GUI_LayerItem::GUI_ModMatrix::~GUI_ModMatrix()
{
    auto& dm = editor.directMemory;
    // Callbacks go first, so nothing during the teardown can reach slotChanged.
    dm.removeAllCallbacks(this);
    for (auto& r : rows)
    {
        for (auto* c : r->boundControls())
            dm.unbind(c);
    }
    // Members are destroyed in reverse order, rows before list and list before viewport, so the
    // links between them are cut here first.
    viewport.setViewedComponent(nullptr, false);
    list.clearItems();
    releaseBindings();
}

void GUI_LayerItem::GUI_ModMatrix::updateDestinations()
{
    toDisplay.clear();
    fromDisplay.clear();
    const PresetDestinationNames names(*editor.engine->currentPreset);
    for (const auto& [text, name] : Tarq::buildLayerModDestinations(names, layer, true, false))
    {
        // Names are keyed in lower case, so a lookup in toDisplay has to use lower case too;
        // display texts are keyed exactly as they are. If a key occurs twice, the last entry wins.
        toDisplay[name.toLowerCase()] = text;
        fromDisplay[text] = name;
    }
}

// The layer and flags are the same as in updateDestinations. They have to agree, or a menu text
// could lack its entry in fromDisplay.
juce::String GUI_LayerItem::GUI_ModMatrix::destinationMenu() const
{
    return "---|" + Tarq::ModDestinationMenus::layer(*editor.engine->currentPreset, layer, true, false);
}

void GUI_LayerItem::GUI_ModMatrix::moveSlot(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= kRows || to >= kRows) return;
    auto* slots = editor.engine->currentPreset->layers[layer].modMatrix;
    // Moving slot 1 to 3 turns A B C D into A C D B. The records change places in the array while
    // each row stays bound to its position.
    moveSlotRecord(slots, kRows, from, to);
    auto& dm = editor.directMemory;
    // Six fields in 14 slots make 84 reports. With the flag set, slotChanged returns at once, so
    // they do not each rebuild the engine.
    moving = true;
    for (int i = 0; i < kRows; ++i)
        for (void* field : {static_cast<void*>(&slots[i].enable), static_cast<void*>(slots[i].source),
                            static_cast<void*>(&slots[i].curve), static_cast<void*>(&slots[i].bipolar),
                            static_cast<void*>(&slots[i].depth), static_cast<void*>(slots[i].destination)})
            dm.fieldChanged(field);
    moving = false;
    editor.engine->rebuildLayerModulation(layer);
    editor.getFront().refreshAllTargets();
    // The slots have already moved, so the row components go back to index order; otherwise the
    // drag would show twice.
    list.resetOrder();
    updateValues();
}

void GUI_LayerItem::GUI_ModMatrix::slotChanged(int i)
{
    if (moving) return;
    const auto& slot = editor.engine->currentPreset->layers[layer].modMatrix[i];
    rows[size_t(i)]->wrapper.setAlpha(slot.enable != 0 ? 1.0f : 0.2f);
    // Clears the live amount at once instead of leaving the old one until the next timerTick.
    if (slot.enable == 0 || slot.depth == 0) rows[size_t(i)]->depth.setCurrentValue(0.0f);
    editor.engine->rebuildLayerModulation(layer);
    // The rebuild resets slots whose source or destination the layer lacks: the rows show what is stored now.
    auto& dm = editor.directMemory;
    for (auto* c : rows[size_t(i)]->boundControls())
        dm.updateComponent(c);
    dm.updateComponent(&static_cast<LayerMatrixRow&>(*rows[size_t(i)]).depthNumber);
    // The dials' modulation rings show what the slots now do.
    editor.getFront().refreshAllTargets();
}

void GUI_LayerItem::GUI_ModMatrix::updateValues()
{
    auto& dm = editor.directMemory;
    const auto& lay = editor.engine->currentPreset->layers[layer];
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = *rows[size_t(i)];
        for (auto* c : r.boundControls())
            dm.updateComponent(c);
        // The number field shows the same slot depth as the bar and is refreshed by a call of its
        // own.
        dm.updateComponent(&static_cast<LayerMatrixRow&>(r).depthNumber);
        r.wrapper.setAlpha(lay.modMatrix[i].enable != 0 ? 1.0f : 0.2f);
    }
}

void GUI_LayerItem::GUI_ModMatrix::timerTick()
{
    // Live amounts are not queried while the matrix is off screen.
    if (!isShowing()) return;
    const auto& lay = editor.engine->currentPreset->layers[layer];
    for (int i = 0; i < kRows; ++i)
    {
        const auto& slot = lay.modMatrix[i];
        // A slot that is off or has zero depth shows 0 without asking the engine.
        const bool live = slot.enable != 0 && slot.depth != 0;
        rows[size_t(i)]->depth.setCurrentValue(live ? editor.engine->getLayerModSlotTargetValue(layer, i) : 0.0f);
    }
}

void GUI_LayerItem::GUI_ModMatrix::resized()
{
    const int w = getWidth(), h = getHeight();
    title.setBounds(9, 9, 150, 20);
    card.setBounds(4, 37, std::max(0, w - 8), std::max(0, h - 41));
    viewport.setBounds(24, 54, std::max(0, w - 15 - 24), std::max(0, h - 15 - 54));
    // Fourteen rows of 24 and thirteen gaps of 5 make 401, whatever the panel height. In a panel
    // 300 high the viewport gets 231, so the list scrolls. The 15 taken off the width leave room
    // for the scroll bar.
    list.setSize(std::max(0, viewport.getWidth() - 15), kRowHeight * kRows + kRowGap * (kRows - 1));
}
