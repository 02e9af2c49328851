#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Tarq
{
class LayerPageHost;

// Many ADSR shapes on one time axis (the overview's amplifier and filter tiles), with a marker per playing voice.
class GUI_EnvDisplay : public juce::Component
{
  public:
    // Times in units of 15 seconds, sustain 0..1.
    struct EnvelopeShape
    {
        float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
        bool operator==(const EnvelopeShape&) const = default;
    };
    enum ColourIds
    {
        firstColourId = 0x2a10011,
        secondColourId = 0x2a10012,
    };
    static constexpr int kEntries = 32;

    GUI_EnvDisplay(LayerPageHost* host, int mode, float inset);

    void setEnvelope(int index, bool active, EnvelopeShape shape);
    void setTimeScale(float t);
    float getTimeScale() const { return timeScale; }
    void setCompact(bool compact);
    void setDimming(int a, int b);

    // The grid step in pixels and the label texts for a drawing width, as paint lays them out.
    float gridStep() const;
    juce::StringArray labelTexts() const;

    void paint(juce::Graphics& g) override;

  private:
    struct Entry
    {
        bool active = false;
        EnvelopeShape shape;
    };
    struct Geometry
    {
        float left, top, w, a, h;
    };
    Geometry geometry() const;
    static float voiceOffset(const EnvelopeShape& s, float stage, float phase);

    LayerPageHost* host;
    std::array<Entry, kEntries> entries{};
    int mode;
    float inset;
    float timeScale = 1.0f, heightFactor = 1.0f, dim1 = 1.0f, dim2 = 1.0f;
};
} // namespace Tarq
