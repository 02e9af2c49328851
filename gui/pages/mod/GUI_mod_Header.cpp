/*
 * Ties the layer buttons to the current preset's mute flags. The bindings are made once for all
 * layers, enabled or not, while the list of visible buttons is computed again on each request, so
 * enabling or deleting a layer needs no new binding. The destructor takes back both callbacks and
 * bindings.
 */
#include "gui/pages/mod/GUI_mod_Header.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"

using DM = Tarq::TolvenDirectMemory;

GUI_mod_Header::GUI_mod_Header(OrvelEditor& e) : GUI_LayerButtonBar(e, 1, PluginEditor_Front::modulationPage)
{
    setName("header");
    setComponentID("header");
    visibleLayers = [this] {
        std::vector<int> ids;
        // Layers count from 0 and buttons from 1, so layer 0 is shown by button 1.
        for (const int l : Tarq::LayerHelpers::getLayersByKeyOrder(*editor.engine->currentPreset))
            ids.push_back(l + 1);
        return ids;
    };
    auto& preset = *editor.engine->currentPreset;
    for (int L = 0; L < Tarq::kNumLayers; ++L)
    {
        auto& b = getButton(L + 1);
        b.setClickingTogglesState(true);
        b.onClick = [] {};
        editor.directMemory.bind(b, &preset.featureMatrix[L].mute, DM::onOffByte);
        b.onDelete = [this, L] {
            Tarq::LayerHelpers::deleteLayer(*editor.engine, L);
            editor.getFront().updateAll();
        };
        // Asked at the moment of use: with two layers it allows a deletion, with one it refuses,
        // so the last layer stays.
        b.canDelete = [this] { return Tarq::LayerHelpers::getLayersInOrder(*editor.engine->currentPreset).size() >= 2; };
        editor.directMemory.addCallback([this] { refreshButtons(); }, this, preset.layers[L].properties.name,
                                        0x70040, false);
    }
}

GUI_mod_Header::~GUI_mod_Header()
{
    // The callbacks capture this panel, so they must go before it does; the buttons belong to the
    // base class and still exist here.
    editor.directMemory.removeAllCallbacks(this);
    for (int L = 0; L < Tarq::kNumLayers; ++L)
        editor.directMemory.unbind(getButton(L + 1));
}
