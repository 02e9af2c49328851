#pragma once

#include "state/records/LayerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Tarq
{
class RealFFT;
}

// A layer filter's frequency response, measured on a private instance of the engine's own filter of the
// chosen type: an impulse through it, the spectrum against that of the bare impulse, drawn from 20 Hz to
// 20 kHz over +-30 dB. It measures again only when type, cutoff, resonance or drive have moved.
class GUI_LayerFilterVisualizer : public juce::Component
{
  public:
    static constexpr int kSize = 4096, kBins = kSize / 2;

    explicit GUI_LayerFilterVisualizer(const FILTER_PRESET& record);
    ~GUI_LayerFilterVisualizer() override;

    // The periodic refresh; true when it measured again.
    bool update();
    // The response in dB per bin (bin k at k x 44100 / 4096 Hz).
    const std::vector<float>& getResponse() const { return response; }
    const juce::Path& getCurve() const { return curve; }

    void paint(juce::Graphics&) override;
    void resized() override;

  private:
    void measure();
    void buildPath();
    float inset() const;
    void spectrumDb(std::vector<float>& samples, std::vector<float>& db);

    const FILTER_PRESET& record;
    int cachedType = -1;
    float cachedCutoff = -1.0f, cachedResonance = -1.0f, cachedDrive = -1.0f;
    std::unique_ptr<Tarq::RealFFT> fft;
    std::vector<float> window, reference, response, work;
    juce::Path curve;
};
