#include "engine/ModDestinationMenus.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "state/PresetDestinationNames.h"
#include "tables/ModDestinationCatalogue.h"
#include "tables/SharedTables.h"

using DM = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kRowHeight = 24, kRowGap = 5;
// The layer's own sources, in their stored names.
constexpr const char* kLayerSources[] = {"vel",  "key",   "rnd",   "alt",  "env1",  "env2",  "env3",  "env4",  "step1",
                                         "step2", "LFO1", "LFO2", "func1", "func2", "func3", "func4", "func5"};
} // namespace

GUI_LayerItem::GUI_ModMatrix::GUI_ModMatrix(int L, OrvelEditor& ed)
    : GUI_ComponentGroup(ed, 0, "Layer Matrix", false, L), layer(L)
{
    addAndMakeVisible(card);
    title.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(title);
    updateDestinations();
    auto& dm = editor.directMemory;
    auto& lay = editor.engine->currentPreset->layers[layer];
    for (int i = 0; i < kRows; ++i)
    {
        auto& r = *(rows[size_t(i)] = std::make_unique<GUI_mod_MatrixEntry>());
        r.setName("entry" + juce::String(i + 1));
        addAndMakeVisible(r);
        auto& slot = lay.modMatrix[i];
        r.src.addItem("---", 1);
        int id = 2;
        for (const auto* source : kLayerSources)
            r.src.addItem(source, id++);
        r.shaper.addItems(Tarq::sharedTables().curveShapeTokens);
        r.dst.setDisplayMaps(&toDisplay, &fromDisplay);
        r.bindNamedSlot(dm, slot);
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
    dm.removeOwner(this);
    for (auto& r : rows)
        for (auto* c : r->boundControls())
            dm.unbind(c);
    releaseBindings();
}

void GUI_LayerItem::GUI_ModMatrix::updateDestinations()
{
    toDisplay.clear();
    fromDisplay.clear();
    const PresetDestinationNames names(*editor.engine->currentPreset);
    for (const auto& [text, name] : Tarq::buildLayerModDestinations(names, layer, true, false))
    {
        toDisplay[name.toLowerCase()] = text;
        fromDisplay[text] = name;
    }
}

juce::String GUI_LayerItem::GUI_ModMatrix::destinationMenu() const
{
    return "---|" + Tarq::ModDestinationMenus::layer(*editor.engine->currentPreset, layer, true, false);
}

void GUI_LayerItem::GUI_ModMatrix::slotChanged(int i)
{
    const auto& slot = editor.engine->currentPreset->layers[layer].modMatrix[i];
    rows[size_t(i)]->wrapper.setAlpha(slot.enable != 0 ? 1.0f : 0.2f);
    if (slot.enable == 0 || slot.depth == 0) rows[size_t(i)]->depth.setCurrentValue(0.0f);
    editor.engine->rebuildLayerModulation(layer);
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
        r.wrapper.setAlpha(lay.modMatrix[i].enable != 0 ? 1.0f : 0.2f);
    }
}

void GUI_LayerItem::GUI_ModMatrix::timerTick()
{
    if (!isShowing()) return;
    const auto& lay = editor.engine->currentPreset->layers[layer];
    for (int i = 0; i < kRows; ++i)
    {
        const auto& slot = lay.modMatrix[i];
        const bool live = slot.enable != 0 && slot.depth != 0;
        rows[size_t(i)]->depth.setCurrentValue(live ? editor.engine->getLayerModSlotTargetValue(layer, i) : 0.0f);
    }
}

void GUI_LayerItem::GUI_ModMatrix::resized()
{
    card.setBounds(getLocalBounds().reduced(4).withTrimmedTop(28));
    title.setBounds(10, 4, 150, 22);
    for (int i = 0; i < kRows; ++i)
        rows[size_t(i)]->setBounds(8, 36 + i * (kRowHeight + kRowGap), juce::jmax(0, getWidth() - 16), kRowHeight);
}
