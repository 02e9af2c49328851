#pragma once

#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <array>

// Eleven buttons, each showing the operator arrangement of one FM algorithm as four coloured dots; exactly
// one is on. Bound to the algorithm byte of an oscillator's FM settings (0 to 10).
class GUI_FMAlgorithmPicker : public Tarq::TolvenNumericComponent
{
  public:
    class GUI_FMAlgorithmButton : public juce::Button
    {
      public:
        GUI_FMAlgorithmButton() : juce::Button({}) {}
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
        int algorithm = 0;
    };

    GUI_FMAlgorithmPicker();
    void paint(juce::Graphics&) override;
    void resized() override;
    void setValue(double v) override;
    double getValue() override;

    std::array<GUI_FMAlgorithmButton, 11> buttons;
    int algorithm = 0;
};

// The "4X" oversampling switch beside the algorithm picker.
class GUI_FMOversampleButton : public juce::Button
{
  public:
    GUI_FMOversampleButton();
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};
