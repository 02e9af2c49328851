#include "content/samples/RootNoteDetector.h"

#include "foundation/Logging.h"
#include "foundation/platform/BitstreamPitchDetector.h"
#include "foundation/platform/PitchSignalConditioner.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tarq
{
namespace
{
constexpr float kLowestHz = 20.6017f;  // note 16
constexpr float kHighestHz = 2637.02f; // note 100

juce::String padded(juce::String s)
{
    while (s.length() < 4)
        s << " ";
    return s;
}
} // namespace

juce::String formatNoteLabel(int note)
{
    const auto name = juce::MidiMessage::getMidiNoteName(note, true, true, 2);
    return padded(name) + " " + padded("(" + juce::String(note) + ")");
}

std::optional<int> detectRootNote(const juce::AudioBuffer<float>& view, int rate)
{
    const int n = view.getNumSamples();
    const int skip = n > rate ? int(float(n) * 0.1f) : 0;

    int channel = 0;
    float peak = 0.0f;
    if (!view.hasBeenCleared())
        for (int c = 0; c < view.getNumChannels(); ++c)
        {
            const float p = n - 2 * skip > 0 ? view.getMagnitude(c, skip, n - 2 * skip) : 0.0f;
            if (p > peak)
            {
                peak = p;
                channel = c;
            }
        }

    std::vector<float> estimates;
    if (peak > 0.0f && rate > 0)
    {
        const float gain = 1.0f / peak;
        BitstreamPitchDetector detector(kLowestHz, kHighestHz, float(rate), -45.0f);
        PitchSignalConditioner conditioner({}, kLowestHz, kHighestHz, float(rate));
        const float* x = view.getReadPointer(channel);
        for (int i = skip; i < n; ++i)
            if (detector(conditioner(x[i] * gain)) && detector.getFrequency() > 0.0f)
                estimates.push_back(detector.getFrequency());
    }
    if (estimates.empty())
    {
        Logging::logMessage("No note detected", LogLevel::error);
        return std::nullopt;
    }
    std::sort(estimates.begin(), estimates.end());
    const float f = estimates[estimates.size() / 2];
    const auto value = float(12.0 * std::log2(double(f) / 440.0) + 69.0);
    const int note = int(std::nearbyint(value));
    Logging::logMessage("Note detected: " + formatNoteLabel(note) + "   (" + juce::String(f, 2) + "Hz)",
                        LogLevel::info);
    return note;
}
} // namespace Tarq
