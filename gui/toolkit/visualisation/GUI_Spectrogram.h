/*
 * Declares a display that keeps its history as pixels only, so resizing or changing the skin
 * starts it afresh.
 */
#pragma once

#include "gui/toolkit/visualisation/GUI_AudioVisualization.h"

#include <array>

namespace Tarq
{
// A scrolling time-frequency image: one column per spectrum frame, low frequencies at the bottom.
class GUI_Spectrogram : public GUI_AudioVisualization
{
  public:
    explicit GUI_Spectrogram(int lowColourId);

    void paint(juce::Graphics&) override;
    void resized() override;
    void skinChanged() override;
    void clear() override;
    void updateFromFifo(VisualizerFifo&) override {}
    void updateFromFifo(SpectrumFifo& fifo);
    // Expects SpectrumFifo::kBins values; null is ignored.
    void setSpectrum(const float* decibels);
    void drawColumn(juce::Graphics&, int x, int height, const float* decibels, int n = SpectrumFifo::kBins);

    static int paletteIndex(float dB);
    juce::uint32 getPaletteEntry(int i) const { return palette[size_t(juce::jlimit(0, 255, i))]; }
    int getWriteColumn() const { return writeColumn; }

  private:
    int colourId;
    // All zero, hence transparent, until skinChanged() has run.
    std::array<juce::uint32, 256> palette{};
    // Never zero wide, as the write column is taken modulo the width.
    juce::Image image{juce::Image::ARGB, 1, 1, true};
    int writeColumn = 0;
};
} // namespace Tarq
