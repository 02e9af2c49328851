#pragma once

#include "gui/pages/oscillator/GUI_FMViews.h"
#include "gui/pages/oscillator/GUI_OscSection.h"

#include <array>

class GUI_FMAlgorithmPicker;

// The algorithm diagram of a slot's FM settings: the four operator boxes where the algorithm places them,
// joined to the entries they feed. A click on a box switches that operator on or off.
class GUI_FMAlgorithm : public juce::Component
{
  public:
    GUI_FMAlgorithm(OrvelEditor& editor, int osc);
    ~GUI_FMAlgorithm() override;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    // The box of the operator (0 = "A") in the current algorithm, in local coordinates.
    juce::Rectangle<float> getOperatorBox(int op) const;

  private:
    OrvelEditor& editor;
    int osc;
};

// One operator's envelope (initial, attack to peak, decay to sustain, release to end) drawn from its fields.
class GUI_FMEnvelopeView : public juce::Component
{
  public:
    GUI_FMEnvelopeView(OrvelEditor& editor, int osc, int op);
    ~GUI_FMEnvelopeView() override;
    void paint(juce::Graphics&) override;
    juce::Path getEnvelopePath(juce::Rectangle<float> area) const;

  private:
    OrvelEditor& editor;
    int osc, op;
};

// The FM section: algorithm picker and diagram, oversampling, and one tab of controls per operator.
class GUI_OscFM : public GUI_OscSection
{
  public:
    GUI_OscFM(int osc, OrvelEditor& editor);
    ~GUI_OscFM() override;
    void resized() override;
    void updateValues() override;

    GUI_FMAlgorithmPicker& getAlgorithmPicker() { return *picker; }
    GUI_FMAlgorithm& getAlgorithmView() { return *diagram; }
    juce::Button& getOperatorTab(int op) { return *tabs[size_t(op)]; }
    // The operator's control of that record name ("Ratio", "Level" ...), or null.
    juce::Component* getOperatorControl(int op, const juce::String& name) const;
    GUI_FMHarmonics& getHarmonics(int op) { return *harmonics[size_t(op)]; }
    GUI_FMWaveform& getOperatorWaveform(int op) { return *waves[size_t(op)]; }
    // The operator views follow the newest voice of the layer.
    void setLayer(int layer);
    void updateDisplay();

  private:
    GUI_FMAlgorithmPicker* picker = nullptr;
    GUI_FMAlgorithm* diagram = nullptr;
    std::array<juce::TextButton*, 4> tabs{};
    std::array<GUI_FMEnvelopeView*, 4> envelopes{};
    std::array<GUI_FMWaveform*, 4> waves{};
    std::array<GUI_FMHarmonics*, 4> harmonics{};
};
