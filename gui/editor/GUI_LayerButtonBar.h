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

    void resized() override;
    std::function<std::vector<int>()> visibleLayers;

private:
    OrvelEditor& editor;
    int pageId;
    std::array<std::unique_ptr<GUI_LayerButton>, 17> buttons;
};
