/*
 * Runs the page where layers are chosen, added, muted and deleted, and where the selected layer's
 * panel is shown beside one of its oscillators. The header's button toggle states hold the
 * selected layer, the frame keeps one lazily built panel per layer, and GUI_Layer ties them
 * together through the showLayer and showOscillator hooks. A layer change passes through setLayer,
 * which moves the header, the layer panel and the oscillator side in step. Edits go to the
 * engine's current preset first, and the registry and the pages are told afterwards. updateAll
 * then rebuilds the view from the preset, while timerTick handles what changes during play.
 */
#include "gui/pages/layer/GUI_Layer.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "gui/editor/FollowLeftEdits.h"
#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "state/records/OscillatorSlotQueries.h"

#include <algorithm>
#include <functional>

// ---- header ----

GUI_LayerHeader::GUI_LayerHeader(OrvelEditor& e, int page) : GUI_LayerButtonBar(e, 0, page)
{
    setName("layHeader");
    setComponentID("layHeader");
    setTitle("layer header");
    addButton.setTooltip("Add Layer");
    addButton.onClick = [this] { addLayer(); };
    addAndMakeVisible(addButton);

    // The bar wants button indices, and layer L sits on button L + 1, so layers 0 and 3 are
    // returned as 1 and 4.
    visibleLayers = [this] {
        std::vector<int> shown;
        for (const int L : Tarq::LayerHelpers::getLayersByKeyOrder(*editor.engine->currentPreset))
            shown.push_back(L + 1);
        return shown;
    };
    for (int L = 0; L < Tarq::kNumLayers; ++L)
    {
        auto& b = getButton(L + 1);
        // The toggle state doubles as the selection that getSelectedLayer reads, so a click must
        // not flip it; selectButton sets it instead.
        b.setClickingTogglesState(false);
        b.onClick = [this, L] {
            selectButton(L);
            editor.getFront().setCurrentLayer(L);
        };
        // The record is written first, then its watchers are told, and last the engine takes over
        // the preset. Any nonzero mute counts as muted and goes back to 0.
        b.onShiftClick = [this, L] {
            auto& mute = editor.engine->currentPreset->featureMatrix[L].mute;
            mute = mute != 0 ? 0 : 1;
            editor.directMemory.fieldChanged(&mute);
            editor.engine->updateFromPreset();
        };
        b.onDelete = [this, L] {
            Tarq::LayerHelpers::deleteLayer(*editor.engine, L);
            editor.directMemory.updateAll();
            editor.getFront().updateAll();
        };
        // With a single layer left this answers false, so the preset is not offered up for
        // emptying.
        b.canDelete = [this] { return Tarq::LayerHelpers::getLayersInOrder(*editor.engine->currentPreset).size() >= 2; };
        auto& name = editor.engine->currentPreset->layers[L].properties.name;
        editor.directMemory.addCallback([this] { refreshButtons(); }, this, &name, 0x70040, false);
    }
    selectButton(0);
}

// The name callbacks capture this, so they must leave the registry before the header goes.
GUI_LayerHeader::~GUI_LayerHeader()
{
    editor.directMemory.removeAllCallbacks(this);
}

// Lights one button and clears the others without notification, so no listener reacts. A layer of
// -1 lights button 0, after which getSelectedLayer returns -1.
void GUI_LayerHeader::selectButton(int layer)
{
    for (int i = 0; i < 17; ++i)
        getButton(i).setToggleState(i == layer + 1, juce::dontSendNotification);
}

int GUI_LayerHeader::getSelectedLayer()
{
    for (int i = 1; i < 17; ++i)
        if (getButton(i).getToggleState()) return i - 1;
    return -1;
}

// Both routes end in layerAdded: at once when createLayer returns an index, or from the callback
// when the edit runs later. The safe pointers cover a header or editor that is gone by then.
void GUI_LayerHeader::addLayer()
{
    // The engine picks the layer as the edit runs; made by a load that holds the records meanwhile, the page shows
    // it once the load is done.
    juce::Component::SafePointer<GUI_LayerHeader> safe(this);
    const int made = Tarq::LayerHelpers::createLayer(
        *editor.engine,
        [safe, owner = juce::Component::SafePointer<OrvelEditor>(&editor)](int L)
        {
            if (L < 0) return;
            Tarq::followLeftEdit(owner, [safe, L](OrvelEditor&) { if (safe != nullptr) safe->layerAdded(L); });
        });
    if (made >= 0) layerAdded(made);
}

// The showLayer hook comes first, so the new layer is selected on this page before the front and
// the registry refresh everything.
void GUI_LayerHeader::layerAdded(int L)
{
    // A later load may have taken it away again.
    if (editor.engine->currentPreset->layers[L].properties.enable == 0) return;
    if (showLayer) showLayer(L);
    auto& front = editor.getFront();
    front.setCurrentLayer(L);
    front.updateAll();
    editor.directMemory.updateAll();
    const auto count = Tarq::LayerHelpers::getLayersInOrder(*editor.engine->currentPreset).size();
    Tarq::Logging::logMessage("layer added: " + juce::String(int(count)) + " layers", Tarq::LogLevel::debug);
}

// Keeps a square for "+" and a gap of 3 free at the right: 400 by 24 leaves 373 for the layer
// buttons.
juce::Rectangle<int> GUI_LayerHeader::getButtonArea()
{
    return getLocalBounds().withWidth(std::max(0, getWidth() - (getHeight() + 3)));
}

void GUI_LayerHeader::updateLayout()
{
    // The base class must place the buttons first, because their right edges are read below. If
    // the rightmost visible one ends at 120, "+" starts at 123.
    GUI_LayerButtonBar::updateLayout();
    int right = 0;
    bool any = false;
    for (int i = 0; i < 17; ++i)
        if (auto& b = getButton(i); b.isVisible())
        {
            right = std::max(right, b.getRight());
            any = true;
        }
    addButton.setBounds(any ? right + 3 : 3, 0, getHeight(), getHeight());
    // The row follows the enabled layers: with none left to switch on, "+" has nothing to add.
    addButton.setEnabled(Tarq::LayerHelpers::canAddLayer(*editor.engine->currentPreset));
}

// ---- frame ----

GUI_LayerFrame::GUI_Row::GUI_Row(int layer, OrvelEditor& e, Tarq::LayerPageHost& h) : item(layer, e, h)
{
    setName("layer" + juce::String(layer + 1));
    addAndMakeVisible(item);
}

GUI_LayerFrame::GUI_LayerFrame(OrvelEditor& e, Tarq::LayerPageHost& h) : editor(e), host(h)
{
    setName("layFrame");
}

GUI_LayerFrame::~GUI_LayerFrame() = default;

// A panel is built on its first showing and then kept, so later switches just change visibility.
// The new row is filled and sized before it is shown, and its bindings are logged once.
void GUI_LayerFrame::showLayer(int layer)
{
    if (layer < 0 || layer >= Tarq::kNumLayers) return;
    shown = layer;
    auto& row = rows[size_t(layer)];
    if (row == nullptr)
    {
        row = std::make_unique<GUI_Row>(layer, editor, host);
        addAndMakeVisible(*row);
        row->item.updateAll();
        resized();
        logBindings(*row, layer);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != nullptr) rows[i]->setVisible(int(i) == shown);
}

void GUI_LayerFrame::logBindings(juce::Component& panel, int layer)
{
    // Every section control that names a field should have found it; the log says how many did.
    int controls = 0, bound = 0;
    // A std::function is used because the lambda calls itself to walk the whole component tree,
    // nested groups included.
    std::function<void(juce::Component&)> count = [&](juce::Component& c)
    {
        if (auto* section = dynamic_cast<GUI_ComponentGroup*>(&c))
            for (const auto& r : section->getRecords())
                if (r.address != nullptr && r.control != nullptr)
                {
                    ++controls;
                    if (editor.directMemory.isBound(*r.control)) ++bound;
                }
        for (auto* child : c.getChildren())
            count(*child);
    };
    count(panel);
    Tarq::Logging::logMessage("layer panel " + juce::String(layer + 1) + ": " + juce::String(bound) + " of "
                                  + juce::String(controls) + " controls bound",
                              Tarq::LogLevel::debug);
}

void GUI_LayerFrame::paint(juce::Graphics& g)
{
    g.setColour(findColour(0x2000016, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
}

void GUI_LayerFrame::resized()
{
    // Hidden rows are sized too, so showLayer can reveal them without a new layout.
    for (auto& row : rows)
        if (row != nullptr) row->setBounds(getLocalBounds());
}

// ---- page ----

GUI_Layer::GUI_Layer(OrvelEditor& e)
    : editor(e), host(e), oscHeader(e), oscFrame(e), layHeader(e, PluginEditor_Front::layersPage), layFrame(e, host)
{
    setComponentID(PluginEditor_Front::getPageName(PluginEditor_Front::layersPage));
    // The tab strips are given the headers' own buttons, so the selection state stays with the
    // headers.
    for (int slot = 0; slot < Tarq::kNumOscillators; ++slot)
        oscTabs.addTab(oscHeader.getButton(slot));
    for (int i = 0; i < 17; ++i)
        layTabs.addTab(layHeader.getButton(i));
    layHeader.showLayer = [this](int L) { setLayer(L); };
    oscHeader.showOscillator = [this](int slot, bool refresh) { showOscillator(slot, refresh); };
    addAndMakeVisible(layTabs);
    addAndMakeVisible(layHeader);
    addAndMakeVisible(layFrame);
    addAndMakeVisible(oscTabs);
    addAndMakeVisible(oscHeader);
    addAndMakeVisible(oscFrame);
}

GUI_Layer::~GUI_Layer() = default;

int GUI_Layer::getCurrentLayer()
{
    return layHeader.getSelectedLayer();
}

void GUI_Layer::setLayer(int layer)
{
    if (layer < 0 || layer >= Tarq::kNumLayers) return;
    layHeader.selectButton(layer);
    layFrame.showLayer(layer);
    // Refreshes after the sample editor's own edits pass the same layer: they leave it open.
    const bool changed = layer != oscHeader.layer;
    oscHeader.layer = layer;
    oscFrame.setLayer(layer);
    followLayerOscillators();
    oscHeader.resized();
    if (changed) editor.getFront().closeSampleEditor();
}

// Keeps the selected slot if the layer uses it and otherwise takes the layer's first one. With
// slots 2 and 5, a selected 5 stays and a selected 0 becomes 2; a layer without slots changes
// nothing.
void GUI_Layer::followLayerOscillators()
{
    const auto slots = getLayerOscillators(*editor.engine->currentPreset, oscHeader.layer);
    if (!slots.empty() && !slots.contains(oscHeader.getSelectedSlot()))
    {
        oscHeader.selectButton(slots[0]);
        // The frame is called directly because this class's showOscillator would also close the
        // sample editor, which setLayer does just for a real layer change.
        oscFrame.showOscillator(slots[0], false);
    }
}

void GUI_Layer::showOscillator(int slot, bool refresh)
{
    if (slot < 0 || slot >= Tarq::kNumOscillators) return;
    oscHeader.selectButton(slot);
    oscFrame.showOscillator(slot, refresh);
    editor.getFront().closeSampleEditor();
}

void GUI_Layer::updateAll()
{
    layHeader.refreshButtons();
    // Panels that exist re-read the engine; the first refresh makes the selected layer's panel.
    bool any = false;
    for (int L = 0; L < Tarq::kNumLayers; ++L)
        if (auto* row = layFrame.getRow(L))
        {
            row->item.updateAll();
            any = true;
        }
    // With no layer selected getCurrentLayer gives -1, and the limit turns that into layer 0.
    if (!any) layFrame.showLayer(std::max(0, getCurrentLayer()));
    layFrame.resized();
    oscHeader.resized();
    for (int slot = 0; slot < Tarq::kNumOscillators; ++slot)
        if (auto* row = oscFrame.getRow(slot)) row->getItem().updateAll();
    followLayerOscillators();
    // The first refresh makes the selected slot's panel.
    if (oscFrame.getShownItem() == nullptr) oscFrame.showOscillator(std::max(0, oscHeader.getSelectedSlot()), false);
    const auto order = Tarq::LayerHelpers::getLayersByKeyOrder(*editor.engine->currentPreset);
    // After a delete or a load the selected layer may no longer be in use; the first one in key
    // order then takes its place.
    if (!order.empty() && !order.contains(getCurrentLayer())) setLayer(order[0]);
    resized();
    repaint();
}

void GUI_Layer::timerTick()
{
    layHeader.updateIndicators();
    // Layer panels that exist are ticked even while hidden, unlike the oscillator panels below.
    for (int L = 0; L < Tarq::kNumLayers; ++L)
        if (auto* row = layFrame.getRow(L)) row->item.timerTick();
    const auto& p = *editor.engine->currentPreset;
    // Mute is polled from the preset on each tick, so the dimming follows a change from anywhere
    // without a callback.
    for (int slot = 0; slot < Tarq::kNumOscillators; ++slot)
        oscHeader.getButton(slot).setAlpha(p.osc[slot].mute != 0 ? 0.3f : 1.0f);
    // Hidden panels catch up when shown: their viewers compare what they drew with the slot's state.
    if (auto* item = oscFrame.getShownItem()) item->updateDisplay();
}

void GUI_Layer::resized()
{
    layout.setLayout({"constants.json", "page_layers.json"});
}

// JUCE calls this when the page or one of its ancestors gets another parent, so the first panels
// can be built here, ahead of an explicit refresh.
void GUI_Layer::parentHierarchyChanged()
{
    updateAll();
    lookAndFeelChanged();
}
