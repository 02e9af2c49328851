#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <array>
#include <cstdint>

struct REVERB_PRESET;

// Glowing particles born from the audible grains of the particle effect.
class GUI_ParticleVisualizer : public GUI_FX_Visualisation
{
  public:
    static constexpr int kMaxParticles = 128;
    struct Spark
    {
        float spread = 0, ratio = 1, random = 0, age = 0, lifetime = 0;
    };

    explicit GUI_ParticleVisualizer(Tarq::IEffect* particle) : GUI_FX_Visualisation(particle) {}
    // Spawns a spark for every grain that started since the last update and is audible; the panel's refresh
    // calls it with the engine lock held, so the grain buffers cannot be freed meanwhile.
    void update() override;
    void paint(juce::Graphics&) override;
    int getCount() const { return count; }
    const Spark& getSpark(int i) const { return sparks[size_t(i)]; }

  private:
    std::array<Spark, kMaxParticles> sparks{};
    int count = 0;
    std::uint64_t seenMask = 0;
    juce::Image sprite;
};

// The reverb type's icon with a glow that follows the reverb's output peaks.
class GUI_ReverbVisualizer : public GUI_FX_Visualisation
{
  public:
    GUI_ReverbVisualizer(Tarq::IEffect* reverb, const REVERB_PRESET& rec, Tarq::VisualizerFifo* fifo)
        : GUI_FX_Visualisation(reverb), record(rec), meter(fifo)
    {
    }
    void update() override { repaint(); }
    void paint(juce::Graphics&) override;
    // Raises the glow to what the queue's newest peaks give; paint lets it fall by 2 %.
    float readGlow();
    float getGlow() const { return glow; }
    // The icon's inset: "room" is drawn smaller than the rest.
    float getInset() const;

  private:
    const REVERB_PRESET& record;
    Tarq::VisualizerFifo* meter;
    float glow = 0.0f;
};

// A spinning record with its label; the vinylizer panel starts and stops it.
class GUI_VinylizerVisualizer : public GUI_LevelPairVisualizer
{
  public:
    GUI_VinylizerVisualizer(Tarq::IEffect* vinylizer, const Tarq::StereoPeak* levels);
    void paint(juce::Graphics&) override;
    float getAngle() const { return angle; }
    // Turns per paint at the engine speed the effect's parameter 18 selects: 33, 45 or 78 rpm at 60 paints a second.
    float step() const;

    bool spinning = true;

  private:
    juce::Path label, disc, spindle;
    float angle = 0.0f;
};
