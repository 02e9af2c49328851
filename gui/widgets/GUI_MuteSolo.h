#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The "M" (type 1) or "S" (type 0) chip of a layer or oscillator. A click only reports; the owner sets the
// state from the engine. A mute chip left of a solo chip forms one pill.
class GUI_MuteSolo : public juce::ToggleButton
{
  public:
    explicit GUI_MuteSolo(int type);
    using juce::Button::clicked;
    void clicked(const juce::ModifierKeys&) override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    int muteSoloType;
    int offColourId = 0x200000e;
    int textColourId = 0x2000004;
    std::function<void(const juce::ModifierKeys&)> onClickWithModifiers;
};
