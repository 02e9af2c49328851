/*
 * Lists and edits the modulation slots aimed at one parameter, in a modal card opened at the
 * pointer. build compares the slots' destination names with the parameter's short name and makes a
 * ModRow for each match; the row's controls are bound straight to the slot's fields in the edit
 * buffer. Clearing a slot writes its empty state, reports the changed fields, updates the engine
 * and then posts a rebuild of the rows. Closing also takes two steps: dismiss hides the card at
 * once and asks the editor to close it from a later message.
 */
#include "gui/pages/mod/GUI_ModPopup.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/PanelFrame.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/NameKeys.h"
#include "tables/ParameterLayout.h"
#include "tables/SharedTables.h"

#include <algorithm>
#include <cstring>

using namespace Tarq;
namespace PL = Tarq::ParameterLayout;
using DM = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kRowHeight = 20, kRowPitch = 22;

// The field is a fixed array, so its size bounds the read and the String is built from a length,
// not up to a terminator.
juce::String nameOf(const char (&field)[16])
{
    const auto name = NameKeys::boundedName(field, sizeof field);
    return juce::String(name.data(), name.size());
}

// Zeroing the whole field removes the tail of a longer old name and keeps the last byte zero,
// since at most 15 characters are copied.
void writeName(char (&field)[16], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}
} // namespace

// ---- rows ------------------------------------------------------------------------------------------------------

GUI_ModPopup::ModRow::ModRow(OrvelEditor& e, MODMATRIX_SLOT& slot, std::function<float()> value)
    : SkinnedComponent("row", {}, 0), editor(e),
      sourceLabel("name", {}, findSkinColourId("text"), 0, juce::Justification::centredLeft), getValue(std::move(value))
{
    bindSlot(&slot.enable, &slot.curve, &slot.bipolar, &slot.depth);
    // Main slots give their source as a number; one that the table lacks leaves the label empty.
    const auto it = sharedTables().modSourceNames.find(slot.src);
    if (it != sharedTables().modSourceNames.end()) sourceLabel.setText(it->second);
    sourceLabel.setTitle(sourceLabel.text);
    // The handler keeps a reference to the slot, so the slot's memory must outlive the row.
    deleteButton.onClick = [this, &slot] { clearMainSlot(slot); };
}

// These slots hold their source as text. i is the layer or FX group that owns the slot, not the
// slot's place in its matrix.
GUI_ModPopup::ModRow::ModRow(OrvelEditor& e, MODMATRIX2_SLOT& slot, bool fxGroup, int i, std::function<float()> value)
    : SkinnedComponent("row", {}, 0), editor(e),
      sourceLabel("name", {}, findSkinColourId("text"), 0, juce::Justification::centredLeft), getValue(std::move(value)),
      isFxGroup(fxGroup), index(i)
{
    bindSlot(&slot.enable, &slot.curve, &slot.bipolar, &slot.depth);
    sourceLabel.setText(nameOf(slot.source));
    sourceLabel.setTitle(sourceLabel.text);
    deleteButton.onClick = [this, &slot] { clearSlot(slot); };
}

// Undoes bindSlot. The bindings are held by the editor's direct memory, which lives on after the
// row, so a control bound there must be listed here too.
GUI_ModPopup::ModRow::~ModRow()
{
    auto& dm = editor.directMemory;
    for (juce::Component* c : {static_cast<juce::Component*>(&powerButton), static_cast<juce::Component*>(&shaper),
                               static_cast<juce::Component*>(&bipolarButton), static_cast<juce::Component*>(&depthNumber),
                               static_cast<juce::Component*>(&depthSlider)})
        dm.unbind(c);
    disabler.unwatchAll();
}

// Takes untyped addresses so that both slot structures can share it; the type passed with each
// bind must suit the field. The power and delete buttons are children of the row and not of the
// disabler, which watches the enable byte, so they stay outside what it controls.
void GUI_ModPopup::ModRow::bindSlot(void* enable, void* curve, void* bipolar, void* depth)
{
    powerButton.setClickingTogglesState(true);
    shaper.addItems(sharedTables().curveShapeTokens);
    shaper.setDrawArrow(false);
    for (auto* s : {static_cast<SliderEx*>(&depthNumber), static_cast<SliderEx*>(&depthSlider)})
    {
        s->setRange(-127.0, 127.0, 1.0);
        s->setSnapValue(0.0, 0.15);
    }
    addAndMakeVisible(powerButton);
    addAndMakeVisible(deleteButton);
    addAndMakeVisible(disabler);
    for (juce::Component* c : {static_cast<juce::Component*>(&sourceLabel), static_cast<juce::Component*>(&shaper),
                               static_cast<juce::Component*>(&bipolarButton), static_cast<juce::Component*>(&depthNumber),
                               static_cast<juce::Component*>(&depthSlider)})
        disabler.addAndMakeVisible(c);
    auto& dm = editor.directMemory;
    disabler.watchByte(dm, enable);
    dm.bind(powerButton, enable, DM::onOffByte);
    dm.bind(shaper, curve, DM::signedByte);
    dm.bind(bipolarButton, bipolar, DM::onOffByte);
    // The number and the bar are two controls on one depth byte.
    dm.bind(depthNumber, depth, DM::signedByte);
    dm.bind(depthSlider, depth, DM::signedByte);
}

// An empty main slot has source 0, destination "---" and depth 0, but stays enabled. The values
// are written straight to memory, so fieldChanged has to report them afterwards; legacy2 and
// unused21 are reset without a report.
void GUI_ModPopup::ModRow::clearMainSlot(MODMATRIX_SLOT& slot)
{
    slot.src = 0;
    slot.depth = 0;
    slot.legacy2[0] = slot.legacy2[1] = 0;
    writeName(slot.destination, "---");
    slot.enable = 1;
    slot.unused21 = 0;
    slot.curve = slot.bipolar = 0;
    editor.getFront().getFooter().getMacros().updateMacroHighlights();
    for (const void* field : {(const void*) &slot.src, (const void*) &slot.depth, (const void*) slot.destination,
                              (const void*) &slot.enable, (const void*) &slot.curve, (const void*) &slot.bipolar})
        editor.directMemory.fieldChanged(field);
    slotCleared();
}

// Here the source is text as well, so both names become "---".
void GUI_ModPopup::ModRow::clearSlot(MODMATRIX2_SLOT& slot)
{
    writeName(slot.source, "---");
    writeName(slot.destination, "---");
    slot.depth = 0;
    slot.enable = 1;
    slot.curve = slot.bipolar = 0;
    for (const void* field : {(const void*) slot.source, (const void*) &slot.depth, (const void*) slot.destination,
                              (const void*) &slot.enable, (const void*) &slot.curve, (const void*) &slot.bipolar})
        editor.directMemory.fieldChanged(field);
    slotCleared();
}

void GUI_ModPopup::ModRow::slotCleared()
{
    editor.engine->updateFromPreset();
    editor.getFront().refreshAllTargets();
    editor.scheduleUndoSnapshot(false);
    // This row's own button is mid-click: the popup rebuilds (and maybe closes) once the click is over.
    if (auto* popup = findParentComponentOfClass<GUI_ModPopup>())
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<GUI_ModPopup>(popup)] {
            // The popup may be gone before the message arrives.
            if (safe == nullptr) return;
            safe->build();
            // build destroys the old rows and gives the new ones no bounds, so the layout must
            // follow it.
            safe->resized();
            if (safe->getNumRows() == 0) safe->inputAttemptWhenModal();
        });
}

void GUI_ModPopup::ModRow::resized()
{
    auto area = getLocalBounds();
    // The disabler covers the row from its origin, so the bounds worked out below hold for its
    // children and the row's own alike.
    disabler.setBounds(area);
    powerButton.setBounds(area.removeFromLeft(20));
    area.removeFromLeft(5);
    deleteButton.setBounds(area.removeFromRight(20));
    const auto next = [&area](juce::Component& c, int width) {
        area.removeFromRight(5);
        c.setBounds(area.removeFromRight(width));
    };
    next(depthSlider, 100);
    next(depthNumber, 36);
    next(bipolarButton, 20);
    next(shaper, 20);
    // The fixed widths and gaps add up to 246 pixels, so a row 300 wide leaves the label 54.
    area.removeFromRight(5);
    sourceLabel.setBounds(area);
}

// ---- the popup --------------------------------------------------------------------------------------------------

GUI_ModPopup::GUI_ModPopup(OrvelEditor& e, int parameter, int mask)
    : editor(e), viewport("modPopupViewport"), parameterIndex(parameter), layerMask(mask)
{
    setPopupName("modulation sources");
    setFocusContainerType(FocusContainerType::focusContainer);
    setWantsKeyboardFocus(true);
    getProperties().set("enableFocusHighlighter", false);

    closeButton.setTitle("close");
    closeButton.onClick = [this] { dismiss(); };
    addAndMakeVisible(closeButton);
    // false keeps the viewport from deleting the container, which is a member of the popup.
    viewport.setViewedComponent(&rowsContainer, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    // Comes before setSize, whose call to resized then places the rows.
    build();

    setSize(370, 200);
    // Without an overlay layer the card is neither shown nor made modal.
    if (auto* root = editor.getOverlayLayer())
    {
        // Below and right of the pointer, 8 pixels inside what shows of the layer (not all of it while the
        // keyboard is hidden).
        const auto mouse = root->getMouseXYRelative();
        setBounds(Tarq::PopupPlacement::keepInside(Tarq::PopupPlacement::shownArea(*root).reduced(8),
                                                   {mouse.x, mouse.y, 1, 1}, getBounds().withPosition(mouse)));
        setVisible(true);
        root->addAndMakeVisible(this);
        // From here on JUCE reports clicks outside the card to inputAttemptWhenModal, which
        // dismisses it.
        enterModalState(true);
        toFront(true);
        grabKeyboardFocus();
    }
    startTimerHz(30);
}

GUI_ModPopup::~GUI_ModPopup()
{
    stopTimer();
    // dismiss may have ended the modal state already. Passing false asks about it even when
    // another modal component is in front.
    if (isCurrentlyModal(false)) exitModalState(0);
    rows.clear();
}

// Title and description are what accessibility clients read; the name is what paint hands to
// drawPopupPanel.
void GUI_ModPopup::setPopupName(const juce::String& name)
{
    setName(name);
    setTitle(name);
    setDescription(name);
}

void GUI_ModPopup::build()
{
    rows.clear();
    const char* shortName = sharedTables().parameterNames.nameOf(parameterIndex);
    // Leaves the card without rows and under the name it already had.
    if (shortName == nullptr || editor.engine == nullptr) return;
    const juce::String s(shortName);
    OS_PRESET& preset = editor.getEditBuffer();
    OS& engine = *editor.engine;
    setPopupName(getModDestinationDisplayName(PresetDestinationNames(preset), s));

    // Main slots store the full short name of their target, so it is compared unchanged.
    for (int i = 0; i < 24; ++i)
        if (nameOf(preset.modMatrix[i].destination) == s)
            rows.push_back(std::make_unique<ModRow>(editor, preset.modMatrix[i],
                                                    [&engine, i] { return engine.getModSlotTargetValue(i); }));

    // A layer's own slots store targets without the layer's prefix, so callers pass a shortened
    // name.
    const auto addLayerRows = [&](int l, const juce::String& destination) {
        for (int k = 0; k < 14; ++k)
            if (nameOf(preset.layers[l].modMatrix[k].destination) == destination)
                rows.push_back(std::make_unique<ModRow>(editor, preset.layers[l].modMatrix[k], false, l, [&engine, l, k] {
                    return engine.getLayerModSlotTargetValue(l, k);
                }));
    };
    const int p = parameterIndex;
    if (p >= PL::kOscillatorBase && p < PL::kLayerBase)
    {
        // An oscillator control stands for the enabled layers whose bits are set in layerMask;
        // mask 3 means the first two. The slots write "o" where the parameter name has "osc".
        if (s.startsWith("osc"))
            for (int l = 0; l < kNumLayers; ++l)
                if ((layerMask & (1 << l)) != 0 && preset.layers[l].properties.enable != 0)
                    addLayerRows(l, "o" + s.substring(3));
    }
    else if (p >= PL::kLayerBase && p < PL::kFxGroupBase)
    {
        // The distance from the base gives the layer: the first stride of parameters belongs to
        // layer 0, whose names begin with "l1". That prefix is cut off before comparing.
        const int l = (p - PL::kLayerBase) / PL::kLayerStride;
        if (preset.layers[l].properties.enable != 0)
        {
            const auto prefix = "l" + juce::String(l + 1);
            if (s.startsWith(prefix)) addLayerRows(l, s.substring(prefix.length()));
        }
    }
    else if (p >= PL::kFxGroupBase && p < PL::kTailBase)
    {
        const int g = (p - PL::kFxGroupBase) / PL::kFxGroupStride;
        // Group 0 has the prefix "x1" unless it is the main chain, which has "xM"; an inactive
        // group adds no rows.
        const auto prefix = "x" + (g == PL::kMainChain ? juce::String("M") : juce::String(g + 1));
        auto& group = preset.fxGroups[g];
        if (group.properties.active != 0 && s.startsWith(prefix))
            for (int k = 0; k < 8; ++k)
                if (nameOf(group.modSlots[k].destination) == s.substring(prefix.length()))
                    rows.push_back(std::make_unique<ModRow>(editor, group.modSlots[k], true, g, [&engine, g, k] {
                        return engine.getFxGroupModSlotTargetValue(g, k);
                    }));
    }
    for (auto& row : rows)
        rowsContainer.addAndMakeVisible(*row);
}

// A second call before the message arrives merely posts another one; if the popup has been deleted
// by then, the SafePointer is null and nothing happens.
void GUI_ModPopup::dismiss()
{
    setVisible(false);
    if (isCurrentlyModal(false)) exitModalState(0);
    juce::MessageManager::callAsync([&e = editor, safe = juce::Component::SafePointer<GUI_ModPopup>(this)] {
        if (safe != nullptr) e.closeModulationPopup(safe.getComponent());
    });
}

// JUCE calls this when the user clicks elsewhere while the card is modal; slotCleared calls it too
// once no row is left.
void GUI_ModPopup::inputAttemptWhenModal()
{
    dismiss();
}

void GUI_ModPopup::timerCallback()
{
    // Calling an empty std::function would throw, hence the test.
    for (auto& row : rows)
        if (row->getValue) row->depthSlider.setCurrentValue(row->getValue());
}

void GUI_ModPopup::resized()
{
    const int w = getWidth(), h = getHeight();
    // At the height of 200, t is 22, so the viewport starts at y 50 and is 122 high: five full
    // rows and 12 pixels of a sixth. Below a height of 78, t shrinks so that the viewport's height
    // does not turn negative.
    const int t = std::min(22, std::max(0, h - 56));
    viewport.setBounds(28, 28 + t, std::max(0, w - 56), std::max(0, h - 56) - t);
    const int rowWidth = std::max(0, viewport.getWidth() - viewport.getScrollBarThickness());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds(0, kRowPitch * int(i), rowWidth, kRowHeight);
    // back() needs a vector that is not empty.
    if (rows.empty())
        rowsContainer.setSize(0, 0);
    else
        rowsContainer.setSize(rowWidth, rows.back()->getBottom());
    closeButton.setBounds(w - 40, 22, 18, 18);
}

void GUI_ModPopup::paint(juce::Graphics& g)
{
    drawPopupPanel(*this, g, getName(), 3.0f, 21);
}
