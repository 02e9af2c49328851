#pragma once

#include "gui/framework/TolvenWidgetBases.h"
#include "state/records/FMPreset.h"

#include <array>
#include <vector>

class OrvelEditor;

// Samples drawn across an area: each pixel step takes the average of the samples falling in it, joined from just
// left of the area to just right of it through the centre line.
juce::Path buildWaveformCurve(const std::vector<float>& samples, juce::Rectangle<float> area, float step);

// The waveform an FM slot makes, rendered offline by a private FM generator from the slot's settings: the whole
// voice, or one operator alone (its wave and harmonics on a plain carrier). Drawn again after a watched edit, and
// while a voice of the slot's layer sounds, at that voice's pitch and the generator's live drive.
class GUI_FMWaveform : public Tarq::TolvenStringComponent
{
  public:
    GUI_FMWaveform(OrvelEditor& editor, int osc);
    ~GUI_FMWaveform() override;

    void setText(const juce::String& text) override;
    juce::String getText() override { return {}; }
    void paint(juce::Graphics&) override;
    void resized() override;

    void setOscIndex(int osc);
    void setOperator(int op);
    // The layer whose newest voice the drawing follows.
    void setLayer(int newLayer) { layer = newLayer; }
    // The tick's look at the sounding voice: draws again when its pitch or the live drive moved.
    void updateDisplay();
    float getLiveNote() const { return liveNote; }
    float getLiveDrive() const { return liveDrive; }
    const std::array<float, 36>& getLiveElements() const { return liveElements; }
    // The note the curve is rendered at: 30 without a voice, else a fifth of the way up from 16.8 with the
    // voice's note (held within 36..96), so high notes still show a few periods.
    float renderNote() const;
    // The rendered stretch (2048 samples) behind the curve; empty when the slot is not FM.
    const std::vector<float>& getSamples();
    // Renders the curve now when it was dropped.
    const juce::Path& getCurve();

    static constexpr juce::uint32 waveColour = 0xff32cd32;

  private:
    void watchFields();
    void unwatchFields();
    void drop();
    void render();

    OrvelEditor& editor;
    int osc;
    int operatorIndex = 0;
    int layer = 0;
    float liveDrive = -1.0f, liveNote = -1.0f;
    // The followed voice's operator elements (voice parameters 9..44) at the last tick, 0 without a voice.
    std::array<float, 36> liveElements{};
    bool singleOperator = false;
    juce::String boundText;
    juce::Path curve;
    bool stale = true;
    std::vector<float> samples;
};

// The 16 harmonic amplitudes of one FM operator as bipolar bars; drawing on them turns the operator's wave into
// the user wave and writes the amplitudes and the tables the generator plays from.
class GUI_FMHarmonics : public juce::Component
{
  public:
    GUI_FMHarmonics(OrvelEditor& editor, int osc, int op);
    ~GUI_FMHarmonics() override;

    void paint(juce::Graphics&) override;
    void mouseDrag(const juce::MouseEvent&) override;

    const std::array<float, 16>& getValues() const { return values; }
    // Takes the operator's amplitudes again: the user wave's, else the built-in wave's of the slot's generator.
    void reload();
    // The bar's horizontal span, both edges included.
    juce::Range<float> getBarSpan(int harmonic) const;
    juce::Rectangle<float> getInnerArea() const;

  private:
    Tarq::FMOperatorPreset& block();

    OrvelEditor& editor;
    int osc, op;
    std::array<float, 16> values{};
    // Set while a drag writes the block, so its own notifications leave the drawing on screen.
    bool drawing = false;
};
