#include "gui/pages/arp/GUI_Arpeggiator.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"
#include "tables/SharedTables.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"

namespace Tarq
{
// ---- host ----

OS& EditorArpHost::getEngine() { return *editor.engine; }

TolvenDirectMemory& EditorArpHost::getRegistry() { return editor.directMemory; }

juce::MidiKeyboardState& EditorArpHost::getKeyboardState() { return editor.orvelProcessor.keyboardState; }

void EditorArpHost::addCommandTarget(juce::ApplicationCommandTarget* target, juce::Component* component)
{
    // Keys are only mapped to commands the editor knows, so the grid's commands come first.
    editor.registerAllCommandsForTarget(target);
    editor.setUpKeyMappings();
    editor.addCommandTarget(target, component);
}

void EditorArpHost::removeCommandTarget(juce::ApplicationCommandTarget* target) { editor.removeCommandTarget(target); }

juce::ApplicationCommandTarget* EditorArpHost::findNextCommandTarget(juce::ApplicationCommandTarget* target)
{
    return editor.findNextCommandTarget(target);
}

void EditorArpHost::addModulationTarget(juce::Component* control, const char* shortName)
{
    const int index = int(sharedTables().parameterNames.indexOf(shortName));
    editor.getFront().addModulationTarget(control, index, PluginEditor_Front::arpeggiatorPage);
}

void EditorArpHost::removeModulationTarget(juce::Component* control)
{
    editor.getFront().removeModulationTarget(control, PluginEditor_Front::arpeggiatorPage);
}

void EditorArpHost::showMessage(const juce::String& key, const juce::String& fileName)
{
    editor.showMessage(key, "button_ok", nullptr, false, {{"name", fileName}});
}

void EditorArpHost::confirm(const juce::String& key, const juce::String& fileName, std::function<void(bool)> answer)
{
    editor.showMessage(key, "button_overwrite", [answer](int result) { answer(result == 1); },
                       !editor.confirmsFileOperations(), {{"name", fileName}});
}

void EditorArpHost::presetLoaded(int)
{
    // Everything bound to the loaded records shows the new values; undo records the load.
    editor.directMemory.updateAll();
    editor.scheduleUndoSnapshot(false);
}

// ---- page content ----

GUI_Arpeggiator::GUI_Arpeggiator(ArpPageHost& h) : host(h)
{
    setName("arpeggiator");
    addAndMakeVisible(pages);
    auto& preset = host.getEngine().preset;
    auto* main = new GUI_ArpeggiatorInstance(host, preset.arp, preset.arpPattern, preset.sequence, -1);
    instances.push_back(main);
    pages.addPage(main);
    for (int n = 0; n < kNumLayers; ++n)
    {
        auto& lay = preset.layers[n];
        auto* inst = new GUI_ArpeggiatorInstance(host, lay.arp, lay.arpPattern, lay.sequence, n);
        // A layer's own arpeggiator only plays while the preset-level one is off.
        inst->predicate = [&preset] { return preset.arp.enable == 0; };
        inst->watchByte(host.getRegistry(), &preset.arp.enable);
        inst->dimFactor = 0.5f;
        inst->updateEnablement();
        instances.push_back(inst);
        pages.addPage(inst);
    }
    updatePageNames();
}

GUI_Arpeggiator::~GUI_Arpeggiator() { pages.deleteAllPages(); }

void GUI_Arpeggiator::updatePageNames()
{
    auto& preset = host.getEngine().preset;
    for (int n = 0; n < kNumLayers; ++n)
        instances[size_t(n + 1)]->setName(EditorText::readField(preset.layers[n].properties.name,
                                                                sizeof(preset.layers[n].properties.name)));
}

void GUI_Arpeggiator::refreshAll()
{
    for (auto* inst : instances) inst->refreshAll();
    updatePageNames();
}

void GUI_Arpeggiator::showPage(int index) { pages.showPageIndex(juce::jlimit(0, kNumLayers, index)); }

std::vector<int> GUI_Arpeggiator::getLayerOrder() const
{
    std::vector<int> order;
    for (auto i : LayerHelpers::getLayersInOrderWithGlobal(host.getEngine().preset)) order.push_back(i);
    return order;
}

bool GUI_Arpeggiator::isLayerActive(int layer) const
{
    const auto& preset = host.getEngine().preset;
    if (layer < 0) return preset.arp.enable != 0;
    if (layer >= kNumLayers || preset.arp.enable != 0) return false;
    return preset.layers[layer].arp.enable != 0;
}

void GUI_Arpeggiator::updatePlayPositions()
{
    auto& engine = host.getEngine();
    const bool global = engine.preset.arp.enable != 0;
    for (auto* inst : instances)
    {
        if (!inst->isShowing()) continue;
        float position = -1.0f;
        if (inst->getSettings().enable != 0)
        {
            if (inst->getLayer() < 0)
                position = engine.getShownGlobalArpPosition();
            else if (!global)
                position = engine.getShownArpPosition(inst->getLayer());
        }
        inst->setPlayPosition(position);
    }
}

void GUI_Arpeggiator::resized() { pages.setBounds(getLocalBounds()); }

void GUI_Arpeggiator::lookAndFeelChanged()
{
    const std::pair<int, const char*> colours[] = {{juce::ScrollBar::backgroundColourId, "eventGridScrollbarBackground"},
                                                   {juce::ScrollBar::thumbColourId, "eventGridScrollbarThumb"},
                                                   {juce::ScrollBar::trackColourId, "eventGridScrollbarThumbHover"}};
    for (const auto& [id, name] : colours)
        if (const int skinId = findSkinColourId(name); skinId >= 0)
            setColour(id, findColour(skinId, true));
}

void GUI_Arpeggiator::parentHierarchyChanged()
{
    lookAndFeelChanged();
    if (isShowing()) updatePageNames();
}

// ---- wrapper ----

GUI_ArpeggiatorWrapper::GUI_ArpeggiatorWrapper(OrvelEditor& e)
    : editor(e), host(e), buttonBar(e, 0, GUI_LayerButtonBar::arpeggiatorPage)
{
    setName("arpeggiator");
    setComponentID("arpeggiator");
    buttonBar.visibleLayers = [this] { return arpeggiator.getLayerOrder(); };
    for (int i = 0; i <= kNumLayers; ++i)
    {
        auto& b = buttonBar.getButton(i);
        b.setRadioGroupId(0x4152);
        b.setClickingTogglesState(true);
        b.onClick = [this, i]
        {
            if (!buttonBar.getButton(i).getToggleState()) return;
            // The stored choice is also the front panel's current layer: while the preset-level arpeggiator
            // plays for every layer, a button only picks what the page shows and leaves it alone.
            if (!presetArpeggiatorOn())
            {
                editor.engine->instance.arpSeqUi.currentLayer = u32(i);
                editor.directMemory.fieldChanged(&editor.engine->instance.arpSeqUi.currentLayer);
            }
            showTarget(i);
            selectLayer(i);
        };
        if (i > 0) b.onShiftClick = [this, i] { toggleLayerFeature(i - 1); };
    }
    // The chosen button reads as a tab of the frame around the page content (it paints no background itself).
    for (int i = 0; i <= kNumLayers; ++i)
        tabs.addTab(buttonBar.getButton(i));
    addAndMakeVisible(tabs);
    addAndMakeVisible(buttonBar);
    addAndMakeVisible(arpeggiator);
    refresh();
}

GUI_ArpeggiatorWrapper::~GUI_ArpeggiatorWrapper() { editor.engine->previewLockEnabled.exchange(false); }

bool GUI_ArpeggiatorWrapper::presetArpeggiatorOn() const
{
    return editor.engine->currentPreset->arp.enable != 0;
}

void GUI_ArpeggiatorWrapper::selectLayer(int index)
{
    // While the preset-level arpeggiator plays for every layer, a layer's button only picks what the page shows.
    if (index > 0 && !presetArpeggiatorOn()) editor.getFront().setCurrentLayer(index - 1);
}

void GUI_ArpeggiatorWrapper::toggleLayerFeature(int layer)
{
    auto& feature = editor.engine->currentPreset->featureMatrix[layer].mute;
    feature = u8(feature ^ 1);
    editor.directMemory.fieldChanged(&feature);
    editor.engine->updateFromPreset();
}

void GUI_ArpeggiatorWrapper::visibilityChanged()
{
    // The engine's control tick guards its preview notes with the preview lock while this page is on screen.
    editor.engine->previewLockEnabled.exchange(isVisible() && getName() == "arpeggiator");
    if (isVisible()) buttonBar.refreshButtons(); // titles and layout
    GUI_Page::visibilityChanged();
}

void GUI_ArpeggiatorWrapper::selectButton(int index)
{
    index = juce::jlimit(0, kNumLayers, index);
    buttonBar.getButton(index).setToggleState(true, juce::dontSendNotification);
    showTarget(index);
}

void GUI_ArpeggiatorWrapper::showTarget(int index)
{
    if (arpeggiator.getCurrentPage() == index) return;
    arpeggiator.showPage(index);
    auto& instance = arpeggiator.getInstance(index);
    const auto [bound, controls] = instance.countBoundControls();
    Logging::logMessage("arpeggiator target shown: " + juce::String(index == 0 ? "main" : "layer" + juce::String(index))
                            + ", " + (instance.isSequencerShown() ? "sequencer" : "steps") + ", " + juce::String(bound)
                            + " of " + juce::String(controls) + " controls bound",
                        LogLevel::debug);
}

void GUI_ArpeggiatorWrapper::refresh()
{
    // While the preset-level arpeggiator is on the page keeps what it shows (a layer's button did not store
    // it); otherwise it shows the stored button.
    const bool keepShown = presetArpeggiatorOn();
    int shown = keepShown ? arpeggiator.getCurrentPage() : int(editor.engine->instance.arpSeqUi.currentLayer);
    arpeggiator.refreshAll();
    // The stored button, unless its layer is no longer listed.
    const auto order = arpeggiator.getLayerOrder();
    if (std::find(order.begin(), order.end(), shown) == order.end())
    {
        // Falls back to Main, and remembers that, so a layer enabled again later does not take the page back.
        shown = 0;
        if (!keepShown) editor.engine->instance.arpSeqUi.currentLayer = 0;
    }
    selectButton(shown);
    buttonBar.resized();
    updateIndicators();
}

void GUI_ArpeggiatorWrapper::updateIndicators()
{
    // A button's alpha says whether its arpeggiator plays.
    for (int i = 0; i <= kNumLayers; ++i)
        buttonBar.getButton(i).setAlpha(arpeggiator.isLayerActive(i - 1) ? 1.0f : 0.6f);
}

void GUI_ArpeggiatorWrapper::resized()
{
    auto area = getLocalBounds().reduced(8);
    outerFrame.setBounds(getLocalBounds());
    buttonBar.setBounds(area.removeFromTop(28));
    tabs.setBounds(area.withTop(buttonBar.getY()));
    area.removeFromTop(4);
    innerFrame.setBounds(area);
    arpeggiator.setBounds(area.reduced(2));
}
} // namespace Tarq
