#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace Tarq
{
class VisualizerFifo;
} // namespace Tarq
struct OTTER_PRESET;

// The pictures that show what an insert effect does to the signal: each repaints on every refresh and lets the
// slot's level pair fall by 2 % per paint.

// A picture of what an effect does to a test sine: an own copy of the effect, never the running one, processes
// 4.5 periods four times per paint (the first three let its smoothers and filters settle) at the live settings.
class GUI_SineThroughVisualizer : public GUI_LevelPairVisualizer
{
  public:
    // The copy runs fully wet over the whole band (parameters 0, 1, 3 and 4) with the live values of `copied`.
    GUI_SineThroughVisualizer(Tarq::IEffect* effect, const Tarq::StereoPeak* levels, std::unique_ptr<Tarq::IEffect> own,
                              std::vector<int> copied);
    ~GUI_SineThroughVisualizer() override;
    // Configures the own copy from the live effect and leaves the drawn pass in the returned buffer.
    const juce::AudioBuffer<float>& runSine();

  protected:
    juce::Path wavePath(float from, float to) const;

    std::unique_ptr<Tarq::IEffect> own;
    std::vector<int> copied;
    juce::AudioBuffer<float> sine{2, 256}, scratch{2, 256};
    float phase = 0.0f;
};

// The tube's output for the test sine at the live drive, filling the box's height.
class GUI_TubeVisualizer : public GUI_SineThroughVisualizer
{
  public:
    GUI_TubeVisualizer(Tarq::IEffect* effect, const Tarq::StereoPeak* levels);
    void paint(juce::Graphics&) override;
};

// The fuzz's output for the test sine at the live dist and fuzz, scrolling faster when the slot is loud.
class GUI_FuzzerVisualizer : public GUI_SineThroughVisualizer
{
  public:
    GUI_FuzzerVisualizer(Tarq::IEffect* effect, const Tarq::StereoPeak* levels);
    void paint(juce::Graphics&) override;
};

// The stereo enhancer's two speakers, drifting apart as the slot's output gets wider, with echoes.
class GUI_StereoEnhancerVisualizer : public GUI_LevelPairVisualizer
{
  public:
    GUI_StereoEnhancerVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks, Tarq::VisualizerFifo* fifo)
        : GUI_LevelPairVisualizer(fx, peaks), midSide(fifo)
    {
    }
    void paint(juce::Graphics&) override;
    // Reads the mid and side levels the slot's output queue delivered and moves the smoothed width toward them.
    float updateWidth();
    float getWidth() const { return width; }

  private:
    Tarq::VisualizerFifo* midSide;
    float width = 0.0f;
};

// The wide/mono tool: a centre bar with rows of triangles out to the width.
class GUI_WideMonoVisualizer : public GUI_LevelPairVisualizer
{
  public:
    GUI_WideMonoVisualizer(Tarq::IEffect* effect, const Tarq::StereoPeak* levels);
    void paint(juce::Graphics&) override;

  private:
    juce::Path triangle;
};

// One period of the degrader's or the distortion's wave, repeated and scrolling faster when the slot is loud.
class GUI_DegraderVisualizer : public GUI_LevelPairVisualizer
{
  public:
    GUI_DegraderVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks, bool asDistortion = false)
        : GUI_LevelPairVisualizer(fx, peaks), distortion(asDistortion)
    {
    }
    void paint(juce::Graphics&) override;
    // The wave in unit space: the degrader's 32 quantised steps or the distortion's 64-point shaped sine.
    juce::Path buildWave() const;

  private:
    bool distortion;
    float phase = 0.0f;
};

class GUI_DistortionVisualizer : public GUI_DegraderVisualizer
{
  public:
    GUI_DistortionVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
        : GUI_DegraderVisualizer(fx, peaks, true)
    {
    }
};

// The overdrive model's wave: one period read from the model's "Low" and "High" drive assets, blended by the
// live drive, skewed by the modulation and repeated five times, scrolling faster when the slot is loud.
class GUI_KesmoDistVisualizer : public GUI_LevelPairVisualizer
{
  public:
    static constexpr int kWaveLength = 490;

    GUI_KesmoDistVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks) : GUI_LevelPairVisualizer(fx, peaks) {}
    void paint(juce::Graphics&) override;
    // The period in unit space at the live settings; flat when the model's waves are missing.
    juce::Path buildWave() const;

    // One model's two waves (null when an asset is missing or holds fewer than kWaveLength floats).
    struct Waves
    {
        const float* low = nullptr;
        const float* high = nullptr;
    };
    static Waves waves(int model);

  private:
    float phase = 0.0f;
};

// The three-band compressor's band activity as three ladders that widen with each band's gain change; a click on
// a band flips its switch in the record (the chain passes it to the effect at the next tick), a band that is off
// is drawn grey.
class GUI_OttVisualizer : public GUI_FX_Visualisation
{
  public:
    GUI_OttVisualizer(Tarq::IEffect* compressor, OTTER_PRESET& rec)
        : GUI_FX_Visualisation(compressor), record(rec)
    {
    }
    void update() override { repaint(); }
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    // The band under an x position of the component, or -1 in the gaps and outside.
    int bandAt(float x) const;
    bool isBandOn(int band) const;
    // The meters' fill 0..1 per band from the effect's newest gain changes (25 dB fills one).
    std::array<float, 3> readLevels();

  private:
    OTTER_PRESET& record;
    std::array<float, 3> levels{};
};
