/*
 * Builds the seven sections of one layer and keeps them together: it forwards value refreshes and
 * timer ticks to them and lays them out from JSON layout files. One piece of state, funcExpanded,
 * decides whether the function matrix is open. Button clicks and updateAll both change it through
 * setFuncExpanded, which hands it to the layout as a variable.
 */
#include "gui/pages/layer/GUI_LayerItem.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/skin/Parser.h"
#include "gui/toolkit/keyboard/LayerPalette.h"

GUI_LayerItem::GUI_LayerItem(int L, OrvelEditor& e, Tarq::LayerPageHost& h) : layer(L), editor(e), host(h)
{
    control = std::make_unique<GUI_Ctrl>(layer, editor);
    filter = std::make_unique<GUI_Filter>(layer, editor, host);
    amp = std::make_unique<GUI_Amp>(layer, editor, host);
    modEnvelope = std::make_unique<GUI_ModEnvelope>(layer, editor, host);
    stepLfo = std::make_unique<GUI_StepLFO>(layer, editor, host);
    modMatrix = std::make_unique<GUI_ModMatrix>(layer, editor);
    funcMatrix = std::make_unique<GUI_FuncMatrix>(layer, editor);
    setName("item");
    addAndMakeVisible(*control);
    addAndMakeVisible(*filter);
    addAndMakeVisible(*amp);
    addAndMakeVisible(*stepLfo);
    addAndMakeVisible(*modEnvelope);
    addAndMakeVisible(*funcMatrix);
    addAndMakeVisible(*modMatrix);
    // The click handler sets the toggle state itself through setFuncExpanded. If the button also
    // toggled on a click, it would keep a state of its own beside funcExpanded.
    funcMatrix->expand.setClickingTogglesState(false);
    for (juce::Button* b : {static_cast<juce::Button*>(&funcMatrix->expand), static_cast<juce::Button*>(&funcMatrix->expandExtra)})
        b->onClick = [this] { setFuncExpanded(!funcExpanded); };
}

GUI_LayerItem::~GUI_LayerItem() = default;

void GUI_LayerItem::updateLayout()
{
    // The layout keeps every value it is given; only a change adds one.
    const auto* shown = Tarq::findLayoutVariable(layout.getVariables(), "funcExpanded");
    // The first call finds no variable and adds it whatever the flag says; later calls, such as
    // those from resized, add nothing while the flag stands.
    if (shown == nullptr || (*shown != 0.0) != funcExpanded) layout.addVariable("funcExpanded", funcExpanded ? 1 : 0);
    layout.setLayout({"constants.json", "layer_layer.json"});
}

void GUI_LayerItem::setFuncExpanded(bool expanded)
{
    // The flag changes first because updateLayout reads it.
    funcExpanded = expanded;
    funcMatrix->expand.setToggleState(expanded, juce::dontSendNotification);
    updateLayout();
}

// A function matrix opened by hand while empty closes again here, since isInUse then differs from
// funcExpanded.
void GUI_LayerItem::updateAll()
{
    control->updateValues();
    filter->updateValues();
    amp->updateValues();
    stepLfo->updateValues();
    modEnvelope->updateValues();
    modMatrix->updateValues();
    funcMatrix->updateValues();
    const auto zone = juce::uint8(editor.engine->currentPreset->layers[layer].keyZone);
    setColour(tintColourId, Tarq::layerColourForIndexByte(zone));
    // The function matrix opens by itself when it has content and closes when it is empty.
    if (const bool used = funcMatrix->isInUse(); used != funcExpanded) setFuncExpanded(used);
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
