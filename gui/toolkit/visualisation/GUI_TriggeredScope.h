#pragma once

#include "gui/toolkit/visualisation/GUI_AudioVisualization.h"

#include <array>
#include <vector>

namespace Tarq
{
// An oscilloscope that holds a periodic waveform still: of the rising zero crossings in the newest
// window it starts from the one whose sign pattern best matches the trace shown last.
class GUI_TriggeredScope : public GUI_AudioVisualization
{
  public:
    static constexpr int ringSize = 8192;

    GUI_TriggeredScope();

    void visibilityChanged() override { clear(); }
    void enablementChanged() override;
    void paint(juce::Graphics&) override;
    void clear() override;
    void updateFromFifo(VisualizerFifo& fifo) override;
    void setSampleRate(float rate) override;

    int getWindowLength() const { return windowLength; }
    const juce::Path& getPath() const { return path; }
    int getHoldCount() const { return holdCount; }
    int getLastOffset() const { return lastOffset; }
    static juce::int8 quantise(float s);

    int barMode = 0;

  private:
    juce::int8 sampleAt(int position) const { return samples[size_t(position & (ringSize - 1))]; }
    void buildPath(int offset, juce::Path& out) const;

    int windowLength = 1470, halfWindow = 735, quarterWindow = 367;
    // History of one and a half windows, so that a trace starting up to half a window in still
    // ends on received samples.
    int history() const { return juce::jmin(ringSize, windowLength + halfWindow); }
    std::array<juce::int8, ringSize> samples{};
    std::array<juce::uint8, ringSize> signs{};
    int samplesStart = 0, samplesEnd = 0;
    std::vector<juce::uint8> pattern;
    std::vector<int> candidates, scores;
    int holdCount = 4;
    int lastOffset = 0;
    juce::Path path;
};

// The stereo image of the last 1024 sample pairs as a fading trail; mid vertical, side horizontal.
class GUI_VectorScope : public GUI_AudioVisualization
{
  public:
    GUI_VectorScope() { clear(); }
    void paint(juce::Graphics&) override;
    void clear() override { points.fill({}); }
    void updateFromFifo(VisualizerFifo& fifo) override;
    const std::array<juce::Point<float>, 1024>& getPoints() const { return points; }

  private:
    std::array<juce::Point<float>, 1024> points{};
};
} // namespace Tarq
