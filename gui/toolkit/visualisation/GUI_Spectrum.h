#pragma once

#include "gui/toolkit/visualisation/GUI_AudioVisualization.h"

#include <vector>

namespace Tarq
{
// A filled spectrum with peak hold (falling 1 dB a frame) on a logarithmic axis, with an optional grid.
class GUI_Spectrum : public GUI_AudioVisualization
{
  public:
    GUI_Spectrum();

    void paint(juce::Graphics&) override;
    void clear() override;
    // Spectra come only from a spectrum queue; a plain queue carries no frames.
    void updateFromFifo(VisualizerFifo&) override {}
    void updateFromFifo(SpectrumFifo& fifo);
    void setShowGrid(bool b)
    {
        showGrid = b;
        repaint();
    }
    void setSpectrum(const float* decibels);
    void rebuildPath();
    void drawGrid(juce::Graphics&);
    const std::vector<float>& getLevels() const { return levels; }
    const juce::Path& getPath() const { return path; }

  private:
    void step(const float* decibels);

    std::vector<float> levels;
    juce::Path path;
    bool showGrid = false;
};

// Two rows of 14 segments showing left and right peak levels, falling by full scale per second.
class GUI_LEDMeter : public juce::Component
{
  public:
    void setLevels(float left, float right);
    void paint(juce::Graphics&) override;
    int getLit(bool right) const { return right ? litRight : litLeft; }

  private:
    void update(float x, double t, float& level, double& time, int& lit);
    float levelLeft = 0, levelRight = 0;
    double timeLeft = 0, timeRight = 0;
    int litLeft = 0, litRight = 0;
};
} // namespace Tarq
