#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
// An audio buffer drawn as a waveform band per channel, with a play position, sample markers or grain
// markers, and a divider between the lanes of a stereo buffer.
class BufferRenderer : public juce::Component
{
  public:
    struct ChannelPath
    {
        int numPoints = 0;
        std::vector<float> mins, maxs;
        juce::Path path;
    };
    struct GrainMarker
    {
        float position = 0, level = 0, y = 0;
        bool operator==(const GrainMarker& o) const { return position == o.position && level == o.level && y == o.y; }
    };

    BufferRenderer() { setOpaque(true); }

    void setBuffer(const juce::AudioBuffer<float>& source);
    void clear();
    void setPosition(int sample)
    {
        position = sample;
        repaint();
    }
    void setPositionMarkers(const std::vector<int>& markers);
    void setGrainMarkers(const std::vector<GrainMarker>& grains);
    void setColours(juce::Colour wave, juce::Colour ahead, juce::Colour background);
    void setBackgroundColour(juce::Colour c)
    {
        backgroundColour = c;
        repaint();
    }
    void paint(juce::Graphics&) override;
    // The grains as short yellow bars over a view of `height`: x from the position in samples, the bar's centre
    // from y, its opacity from the level.
    static void drawGrainMarkers(juce::Graphics&, const std::vector<GrainMarker>& grains, float samplesPerPixel,
                                 float height);

    float getSamplesPerPixel() const { return samplesPerPixel; }
    const ChannelPath* getChannel(int i) const { return channelPaths[i]; }

    std::function<void(juce::Graphics&)> onPaint;
    int cornerMask = 0;

  private:
    void updatePaths();
    void drawChannels(juce::Graphics&, juce::Colour);

    juce::OwnedArray<ChannelPath> channelPaths;
    juce::AudioBuffer<float> buffer;
    int length = 0;
    int position = -1;
    float samplesPerPixel = 4.0f;
    juce::Colour waveColour{0xff0065ca}, aheadColour{0xff008477}, backgroundColour{0xff23272a};
    std::vector<int> positionMarkers;
    std::vector<GrainMarker> grainMarkers;
};
} // namespace Tarq
