#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace Tarq
{
// The texts of the sample info strip and the sample selector, apart from their drawing.
namespace SampleInfoText
{
struct Zone
{
    int sampleRate = 0;
    int length = 0;
    int loopStart = 0, loopEnd = 0;
    int root = 60, lowKey = 0, highKey = 127;
    bool loop = false;
};

using NoteName = std::function<juce::String(int)>;

// "0 secs", "%d ms" below two seconds, else "%.1f s".
juce::String formatTime(double seconds);
// Seconds of a frame count; a zone without a rate (corrupt or unset) has no duration rather than a division by 0.
double framesToSeconds(int frames, int sampleRate);
// The roots used by two or more zones, ascending; empty when all differ.
std::vector<int> duplicateRoots(const std::vector<Zone>& zones);
juce::String duplicateRootsLine(const std::vector<Zone>& zones, const NoteName& noteName);
// The four columns "Root: ", "Keys: ", "Len: ", "Loop: ".
juce::StringArray zoneColumns(const Zone& zone, const NoteName& noteName);

// The selector's label: content name, " / " and the sample name ("---" when empty).
juce::String selectorLabel(const juce::String& path, bool wavetable,
                           const std::function<juce::String(const juce::String&)>& displayName);
// Sample-based oscillator kinds: sample, time-stretch, retro, cloud and grain.
bool isSampleBased(int oscType);
} // namespace SampleInfoText
} // namespace Tarq
