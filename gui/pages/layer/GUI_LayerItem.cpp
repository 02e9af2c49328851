#include "gui/pages/layer/GUI_LayerItem.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

GUI_LayerItem::GUI_LayerItem(int L, OrvelEditor& e, Tarq::LayerPageHost& h) : layer(L), editor(e), host(h)
{
    control = std::make_unique<GUI_Ctrl>(layer, editor);
    filter = std::make_unique<GUI_Filter>(layer, editor, host);
    amp = std::make_unique<GUI_Amp>(layer, editor, host);
    modEnvelope = std::make_unique<GUI_ModEnvelope>(layer, editor, host);
    stepLfo = std::make_unique<GUI_StepLFO>(layer, editor, host);
    modMatrix = std::make_unique<GUI_ModMatrix>(layer, editor);
    setName("item");
    addAndMakeVisible(*control);
    addAndMakeVisible(*filter);
    addAndMakeVisible(*amp);
    addAndMakeVisible(*stepLfo);
    addAndMakeVisible(*modEnvelope);
    addAndMakeVisible(*modMatrix);
}

GUI_LayerItem::~GUI_LayerItem() = default;

void GUI_LayerItem::updateLayout()
{
    layout.setLayout({"constants.json", "layer_layer.json"});
}

void GUI_LayerItem::updateAll()
{
    control->updateValues();
    filter->updateValues();
    amp->updateValues();
    stepLfo->updateValues();
    modEnvelope->updateValues();
    modMatrix->updateValues();
    const auto zone = juce::uint8(editor.engine->currentPreset->layers[layer].keyZone);
    setColour(tintColourId, Tarq::layerColourForIndexByte(zone));
    repaint();
}

void GUI_LayerItem::timerTick()
{
    stepLfo->refreshDisplays();
    filter->timerTick();
    amp->timerTick();
    modEnvelope->updatePlayPositions();
    modMatrix->timerTick();
}
