#pragma once

#include "gui/editor/GUI_LayerButtonBar.h"
#include "gui/editor/GUI_Page.h"
#include "gui/framework/TolvenComponentPages.h"
#include "gui/pages/arp/GUI_ArpeggiatorInstance.h"
#include "gui/widgets/GUI_TabFrame.h"

#include <vector>

class OrvelEditor;

namespace Tarq
{
// The arpeggiator page's way into the editor: engine, field registry, messages, confirmations.
class EditorArpHost : public ArpPageHost
{
public:
    explicit EditorArpHost(OrvelEditor& e) : editor(e) {}
    OS& getEngine() override;
    TolvenDirectMemory& getRegistry() override;
    juce::MidiKeyboardState& getKeyboardState() override;
    void showMessage(const juce::String& key, const juce::String& fileName) override;
    void confirm(const juce::String& key, const juce::String& fileName, std::function<void(bool)> answer) override;
    void presetLoaded(int level) override;
    void addCommandTarget(juce::ApplicationCommandTarget* target, juce::Component* component) override;
    void removeCommandTarget(juce::ApplicationCommandTarget* target) override;
    juce::ApplicationCommandTarget* findNextCommandTarget(juce::ApplicationCommandTarget* target) override;
    void addModulationTarget(juce::Component* control, const char* shortName) override;
    void removeModulationTarget(juce::Component* control) override;

private:
    OrvelEditor& editor;
};

// The page content: 17 instances, page 0 the preset level ("Main"), page 1 + n layer n. Layer instances are
// dimmed and blocked while the preset-level arpeggiator plays for every layer.
class GUI_Arpeggiator : public juce::Component
{
public:
    explicit GUI_Arpeggiator(ArpPageHost& host);
    ~GUI_Arpeggiator() override;

    void refreshAll();
    void showPage(int index);
    int getCurrentPage() const { return pages.getCurrentIndex(); }
    std::vector<int> getLayerOrder() const;
    bool isLayerActive(int layer) const;
    // 60 Hz: the engine's play positions into the instance that shows.
    void updatePlayPositions();
    void updatePageNames();
    GUI_ArpeggiatorInstance& getInstance(int page) { return *instances[size_t(juce::jlimit(0, 16, page))]; }

    void resized() override;
    // The editors' scroll bars take the skin's event-grid colours from here.
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    ArpPageHost& host;
    TolvenComponentPages pages{true};
    std::vector<GUI_ArpeggiatorInstance*> instances; // owned by the page stack
};

// The page the front panel shows: the layer button bar ("Main" and the 16 layers) over the page content; the
// chosen button is kept in the instance record.
class GUI_ArpeggiatorWrapper : public GUI_Page
{
public:
    explicit GUI_ArpeggiatorWrapper(OrvelEditor& editor);
    ~GUI_ArpeggiatorWrapper() override;

    void refresh();
    void updateIndicators();
    void selectButton(int index);
    GUI_Arpeggiator& getArpeggiator() { return arpeggiator; }
    GUI_LayerButtonBar& getButtonBar() { return buttonBar; }

    void resized() override;
    void visibilityChanged() override;

private:
    void showTarget(int index);
    // A click on a layer's button makes it the front panel's current layer, unless the preset-level
    // arpeggiator is on.
    void selectLayer(int index);
    bool presetArpeggiatorOn() const;
    // Shift-click on a layer's button flips the layer's silent switch.
    void toggleLayerFeature(int layer);

    OrvelEditor& editor;
    EditorArpHost host;
    GUI_TabFrame tabs{"tabs"};
    GUI_LayerButtonBar buttonBar;
    GUI_Arpeggiator arpeggiator{host};
};
} // namespace Tarq
