/*
 * Turns a sample zone into float audio and colours that copy with a slot's settings. fromZone
 * makes the buffer, and shapeLikeSlot then changes it in place, drive first and filter second.
 */
#include "gui/pages/osc/SampleZoneBuffer.h"

#include "dsp/generators/CFilter_OscPost.h"

#include <cmath>
#include <memory>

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
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
        for (int i = 0; i < zone.length; ++i)
            out[i] = (float)zone.data[c][i] / 32768.0f;
    }
    return buffer;
}

void SampleZoneBuffer::shapeLikeSlot(juce::AudioBuffer<float>& buffer, const OSC_PRESET& slot)
{
    const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0) return;
    // A soft clip whose gain rises with the drive.
    if (const float d = float(slot.drive) / 127.0f; d != 0.0f)
    {
        // At drive 127, a = 40, b = 8.2 and c = 5, so an input of 1.0 stays 1.0 while 0.1 rises to
        // 0.82.
        const float a = 40.0f * d * d * d * d, b = (1.0f - 0.8f * d) * (a + 1.0f), c = 4.0f * d * d + 1.0f;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* x = buffer.getWritePointer(ch);
            for (int i = 0; i < n; ++i)
                x[i] = x[i] * b * c / (a * std::abs(x[i]) + 1.0f);
        }
    }
    // A new filter on each call keeps state from one picture out of the next.
    auto filter = std::make_unique<CFilter_OscPost>();
    filter->init();
    filter->setSampleRate(44100.0f);
    filter->noteOn(0);
    filter->setParameter(2, channels == 2 ? 1.0f : 0.0f);
    filter->setParameter(0, float(slot.asymmetry) / 127.0f);
    filter->setParameter(1, float(slot.fold) / 127.0f);
    filter->setParameter(3, float(slot.amDepth) / 127.0f);
    filter->setParameter(4, float(slot.amRate) / 2400.0f);
    // A mono buffer passes its single channel twice, so both pointers are valid.
    float* pointers[2] = {buffer.getWritePointer(0), buffer.getWritePointer(channels == 2 ? 1 : 0)};
    filter->process(pointers, n, 0);
}
} // namespace Tarq
