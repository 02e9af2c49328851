#pragma once

#include "gui/toolkit/controls/GUI_DialBackground.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"

#include <functional>

namespace Tarq
{
class Tolven;

// The standard knob: a modulation slider with a background that draws ring, ticks, caption and
// shadow, shows the value while hovered and takes typed values.
class GUI_Dial : public GUI_ModSlider, private juce::Timer
{
  public:
    GUI_Dial();
    GUI_Dial(const juce::String& name, const juce::String& styleName);
    ~GUI_Dial() override;

    void setMidiLearnTarget(Tolven* automation, unsigned char* controllerSlot);
    void setNameAndLabel(const juce::String& name, const juce::String& label);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void enablementChanged() override;
    void valueChanged() override;

    // Opens the MIDI-learn menu; the editor shell installs it, until then nothing opens.
    static inline std::function<void(juce::Component&, Tolven*, unsigned char*)> showMidiLearnMenu;

    juce::String styleName;
    GUI_DialBackground background{*this};

  private:
    void timerCallback() override;
    void refreshValueText();

    Tolven* automation = nullptr;
    unsigned char* controllerSlot = nullptr;
};
} // namespace Tarq
