#include "gui/pages/osc/SampleZoneBuffer.h"

namespace Tarq
{
juce::AudioBuffer<float> SampleZoneBuffer::fromZone(const SampleZone& zone)
{
    if (zone.data[0] == nullptr || zone.length <= 0) return {};
    const int channels = zone.isStereo() ? 2 : 1;
    juce::AudioBuffer<float> buffer(channels, zone.length);
    for (int c = 0; c < channels; ++c)
    {
        auto* out = buffer.getWritePointer(c);
        for (int i = 0; i < zone.length; ++i)
            out[i] = (float)zone.data[c][i] / 32768.0f;
    }
    return buffer;
}
} // namespace Tarq
