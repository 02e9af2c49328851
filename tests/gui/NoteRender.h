#pragma once

#include "engine/OrvelAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <cmath>
#include <vector>

namespace Tarq::test
{
// The left channel of a note held from the start of the render through the processor's own block path; the
// release then dies away (tailBlocks silent blocks) so the next render starts from silence.
inline std::vector<float> renderHeldNote(OrvelAudioProcessor& processor, int note, double seconds, double rate,
                                         int block, int tailBlocks = 200)
{
    processor.reset();
    std::vector<float> left;
    juce::AudioBuffer<float> b(2, block);
    const int blocks = int(seconds * rate / block);
    for (int i = 0; i < blocks; ++i)
    {
        juce::MidiBuffer midi;
        if (i == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        b.clear();
        processor.processBlock(b, midi);
        left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + block);
    }
    juce::AudioBuffer<float> off(2, block);
    juce::MidiBuffer release;
    release.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    processor.processBlock(off, release);
    for (int i = 0; i < tailBlocks; ++i)
    {
        juce::MidiBuffer none;
        off.clear();
        processor.processBlock(off, none);
    }
    return left;
}

inline double rmsFrom(const std::vector<float>& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return x.size() > from ? std::sqrt(sum / double(x.size() - from)) : 0.0;
}

// Share of the spectrum's energy above the frequency, over the last 8192 samples (a steady stretch).
inline double energyAbove(const std::vector<float>& x, double hz, double rate)
{
    const int n = 8192;
    if (x.size() < size_t(n)) return 0.0;
    const auto amp = TestAudio::amplitudeSpectrum(x.data() + x.size() - n, n, true);
    double above = 0.0, all = 0.0;
    for (size_t k = 1; k < amp.size(); ++k)
    {
        const double e = amp[k] * amp[k];
        all += e;
        if (double(k) * rate / n > hz) above += e;
    }
    return all > 0.0 ? above / all : 0.0;
}
} // namespace Tarq::test
