#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <array>
#include <vector>

namespace Tarq::fx
{
class LMH_Equalizer;
}

// The band boost's frequency response, measured from the impulse response of a private copy of the effect
// at 44,100 Hz (never the running one), over 20 Hz to 20 kHz and -30 to +30 dB. It is measured again only
// when one of the four settings changed.
class GUI_BBoostVisualizer : public GUI_FX_Visualisation
{
  public:
    static constexpr int kBins = 2048;
    static constexpr float kRate = 44100.0f;

    explicit GUI_BBoostVisualizer(Tarq::fx::LMH_Equalizer* effect);

    void update() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    void computeResponse();
    void buildPaths();
    // Level in dB of the bin nearest the frequency.
    float levelAt(float hz) const;
    const juce::Path& getStrokePath() const { return stroke; }

  private:
    Tarq::fx::LMH_Equalizer* effect;
    std::array<float, 4> seen{-1.0f, -1.0f, -1.0f, -1.0f};
    std::vector<float> decibels;
    juce::Path fill, stroke;
};
