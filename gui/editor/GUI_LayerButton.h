#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvelEditor;
class GUI_OSCViewer;
namespace Tarq
{
class GUI_ArpOverview;
}

// One button of a layer bar ("Main" or a layer): its title, a strip along its bottom that previews the layer's
// arpeggiator pattern (while an arpeggiator plays it) or else its first oscillator, mute and solo toggles and
// the layer menu. The bar or the page that hosts it decides through the callbacks what copy, paste, rename and
// delete do.
class GUI_LayerButton : public juce::ToggleButton
{
public:
    GUI_LayerButton(OrvelEditor& editor, int style);
    ~GUI_LayerButton() override;

    void setLayerIndex(int index);
    int getLayerIndex() const { return layerIndex; }

    juce::PopupMenu buildMenu();
    juce::PopupMenu buildNameMenu(int layer);
    void showMenu();
    void refreshToggles();
    // The layer's name, which picks the icon beside the title.
    void setShownName(const juce::String& name) { shownName = name; }
    // Chooses what the preview strip shows: the preset-level arpeggiator while it is on, else the layer's own
    // while that is on, else the layer's first oscillator slot.
    void refreshPreview();
    // Keeps the oscillator preview up to date with its slot; run by the bar's tick.
    void updatePreview();
    Tarq::GUI_ArpOverview& getArpOverview() { return *arpOverview; }
    // The oscillator preview, null while the layer plays no slot.
    GUI_OSCViewer* getOscillatorPreview() { return oscPreview.get(); }
    int getPreviewSlot() const { return previewSlot; }
    // Strip look: the layer's current activity 0..1, set by the bar's tick; repaints only when it really moved.
    void setLevel(float newLevel);
    float getLevel() const { return level; }
    void updateMuteSoloVisibility();
    void clickMute(bool shift);
    void clickSolo(bool shift, bool rightButton);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override { updateMuteSoloVisibility(); }
    void mouseExit(const juce::MouseEvent&) override { updateMuteSoloVisibility(); }
    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    std::function<void(const juce::String&)> onRename;
    std::function<void()> onShiftClick;
    std::function<juce::String(int)> getNameList;
    std::function<void()> onDelete;
    std::function<bool()> canDelete;
    std::function<void()> onCopy;
    std::function<void()> onPaste;
    std::function<bool()> canPaste;
    juce::String typeWord = "Layer";

    juce::ToggleButton mute{"mute"}, solo{"solo"};
    juce::TextButton menuButton{"menu"};

    // The shared layer-name menu text: "-" a separator, "^" a new column.
    static const char* layerNameMenuText();

private:
    juce::Rectangle<int> previewStrip() const;
    void paintStrip(juce::Graphics&);
    void paintIcon(juce::Graphics&, juce::Colour iconColour, juce::Colour textColour, int inset);
    void showPreviews();

    OrvelEditor& editor;
    int style;
    int layerIndex = -1;
    juce::String shownName;
    std::unique_ptr<Tarq::GUI_ArpOverview> arpOverview;
    std::unique_ptr<GUI_OSCViewer> oscPreview;
    int previewSlot = -1;
    float level = 0.0f;
    bool arpShown = false;
};
