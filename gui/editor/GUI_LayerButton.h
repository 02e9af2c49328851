#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OrvelEditor;

// One button of a layer bar ("Main" or a layer): its title, mute and solo toggles and the layer menu. The
// bar or the page that hosts it decides through the callbacks what copy, paste, rename and delete do.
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
    OrvelEditor& editor;
    int style;
    int layerIndex = -1;
};
