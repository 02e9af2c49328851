/*
 * Turns onsets into slices; without a finder, channels, a positive rate or any onsets, one slice
 * covers the whole view.
 */
#include "content/samples/BeatSlicer.h"

namespace Tarq
{
std::vector<SampleSlice> slicesFromOnsets(const std::vector<u32>& onsets, u32 n)
{
    if (onsets.empty()) return {{0, n}};
    std::vector<SampleSlice> slices;
    for (std::size_t i = 0; i + 1 < onsets.size(); ++i)
        slices.push_back({onsets[i], onsets[i + 1]});
    // Onsets 0, 400 and 900 in 1000 samples end with the slice 900 to 999; an onset at 999 adds
    // none. Testing n first keeps n - 1 from wrapping.
    if (n > 0 && onsets.back() < n - 1) slices.push_back({onsets.back(), n - 1});
    return slices;
}

std::vector<SampleSlice> sliceByBeats(const juce::AudioBuffer<float>& view, int sampleRate, float sensitivity,
                                      const OnsetFinder& findOnsets)
{
    const int n = view.getNumSamples();
    OnsetChannels channels;
    for (int c = 0; c < view.getNumChannels(); ++c)
        channels.push_back({view.getReadPointer(c), n});
    std::vector<u32> onsets;
    if (findOnsets && !channels.empty() && sampleRate > 0) onsets = findOnsets(channels, sampleRate, sensitivity);
    return slicesFromOnsets(onsets, u32(std::max(n, 0)));
}
} // namespace Tarq
