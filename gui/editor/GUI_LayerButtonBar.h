#pragma once

#include "gui/editor/GUI_LayerButton.h"

#include <array>
#include <memory>
#include <vector>

class OrvelEditor;

// "Main" and the 16 layer buttons of a page; index i is layer i - 1.
class GUI_LayerButtonBar : public juce::Component
{
public:
    static constexpr int arpeggiatorPage = 3;

    GUI_LayerButtonBar(OrvelEditor& editor, int style, int pageId);
    ~GUI_LayerButtonBar() override;

    GUI_LayerButton& getButton(int i) { return *buttons[size_t(juce::jlimit(0, 16, i))]; }
    // Number, hair space, bullet, hair space and the name; a layer still named "layer" + number reads "Layer".
    static juce::String layerTitle(int layer, const juce::String& name);

    // Re-reads every button's title and toggles, then lays the row out again.
    void refreshButtons();
    // The periodic refresh of the owning page: strip-look buttons show their layer's activity and are dimmed
    // while the layer is silenced.
    void updateIndicators();
    // Shows the provider's buttons in its order, each at most 200 wide, a 3-pixel gap after each.
    virtual void updateLayout();
    virtual juce::Rectangle<int> getButtonArea() { return getLocalBounds(); }

    void resized() override { updateLayout(); }
    // Button indices to show, in display order (0 Main, 1..16 layer + 1); all 17 when unset.
    std::function<std::vector<int>()> visibleLayers;

protected:
    // A layer pasted from the clipboard over layer L.
    void pastedLayer(int L);

    OrvelEditor& editor;
    int style;
    int pageId;
    std::array<std::unique_ptr<GUI_LayerButton>, 17> buttons;
};
