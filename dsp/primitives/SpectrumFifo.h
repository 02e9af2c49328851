#pragma once

#include "dsp/primitives/VisualizerFifo.h"
#include "foundation/platform/RealFFT.h"

#include <vector>

namespace Tarq
{
// A visualiser FIFO that also turns what it holds into 1024-point magnitude spectra for the editor.
class SpectrumFifo : public VisualizerFifo
{
  public:
    static constexpr int kWindow = 2048;
    static constexpr int kBins = kWindow / 2;

    explicit SpectrumFifo(int capacity);

    // Editor side: drains new samples into the analysis window and writes kBins magnitudes of the
    // channel mix (Hann window, normalised so a full-scale sine reads 1).
    void computeSpectrum(float* magnitudes);
    // Editor side: when 2048 samples are queued, writes kBins levels in dB of the oldest 2048
    // (Blackman-Harris window), consumes `advance` of them and returns true; otherwise false.
    bool getSpectrum(float* decibels, int advance);

  private:
    RealFFT fft{kWindow};
    std::vector<float> history, scratch, window, frame;
};
} // namespace Tarq
