#pragma once

#include "gui/pages/oscillator/GUI_FMViews.h"
#include "gui/pages/oscillator/GUI_OscSection.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_FMAlgorithmPicker.h"

#include <array>
#include <functional>
#include <memory>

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

// The FM section: the algorithm picker with the oversampling switch, the algorithm diagram, one overview row
// per operator (A at the bottom) and the page of the operator last pressed. "layer_osc_fm.json" places it all.
class GUI_OscFM : public GUI_OscSection
{
  public:
    // The letter of one operator, lit while the operator is on. It takes no clicks: a press reaches its row.
    class GUI_FMButton : public Tarq::GUI_OutlineButton
    {
      public:
        explicit GUI_FMButton(const juce::String& caption);
        ~GUI_FMButton() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

        int operatorIndex = 0;
    };

    // One operator at a glance: its letter and its five main dials. Any press on it selects the operator.
    class OPOverview : public juce::Component
    {
      public:
        OPOverview();
        ~OPOverview() override;
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;

        std::function<void()> onClick;
        std::function<bool()> isOperatorEnabled;
        GUI_FMButton enableIndicator{"enable"};
        // Level, ratio, offset, feedback and phase.
        std::array<Tarq::GUI_Dial, 5> dials;
        bool selected = false;
        int operatorIndex = 0;
    };

    // The selected operator's page: waveform, harmonics and envelope.
    class OP : public juce::Component
    {
      public:
        OP();
        ~OP() override;

        std::unique_ptr<GUI_FMEnvelopeView> envelopeView;
        std::unique_ptr<GUI_FMWaveform> waveformView;
        std::unique_ptr<GUI_FMHarmonics> harmonicsView;
        // Attack, decay, sustain, release, initial, peak and end.
        std::array<Tarq::GUI_Dial, 7> dials;
        Tarq::GUI_DropdownMenu waveformMenu{{}};
        GUI_Card card, backBox;
    };

    GUI_OscFM(int osc, OrvelEditor& editor);
    ~GUI_OscFM() override;
    void resized() override;
    void updateValues() override;

    GUI_FMAlgorithmPicker& getAlgorithmPicker() { return picker; }
    GUI_FMAlgorithm& getAlgorithmView() { return diagram; }
    OPOverview& getOverview(int op) { return *overviews[size_t(op)]; }
    OP& getOperatorPage(int op) { return *operators[size_t(op)]; }
    // The operator's control of that record name ("Freqratio", "Level", "Waveform" ...), or null.
    juce::Component* getOperatorControl(int op, const juce::String& name) const;
    GUI_FMHarmonics& getHarmonics(int op) { return *operators[size_t(op)]->harmonicsView; }
    GUI_FMWaveform& getOperatorWaveform(int op) { return *operators[size_t(op)]->waveformView; }
    // Marks the operator's row and shows its page.
    void selectOperator(int op);
    int getSelectedOperator() const { return selectedOperator; }
    // Only the operators the algorithm feeds back offer their feedback dial.
    void updateFeedbackDials();
    // The operator views follow the newest voice of the layer.
    void setLayer(int layer);
    void updateDisplay();

  private:
    Tarq::FMPreset& fm();

    GUI_FMAlgorithmPicker picker;
    GUI_FMOversampleButton oversampling;
    GUI_FMAlgorithm diagram;
    std::array<std::unique_ptr<OPOverview>, 4> overviews;
    std::array<std::unique_ptr<OP>, 4> operators;
    int selectedOperator = 0;
};
