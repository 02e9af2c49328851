/*
 * Formats zone data and sample paths as display text. Callers supply the functions that name notes
 * and content, so the results depend only on the arguments.
 */
#include "gui/pages/osc/SampleInfoText.h"

#include "gui/pages/osc/SampleBrowserLists.h"

#include <map>

namespace Tarq::SampleInfoText
{
juce::String formatTime(double t)
{
    if (t == 0.0) return "0 secs";
    // The cast truncates, so 1.9996 seconds shows as "1999 ms" and anything below a millisecond as
    // "0 ms".
    if (t < 2.0) return juce::String::formatted("%d ms", (int)(t * 1000.0));
    return juce::String::formatted("%.1f s", t);
}

double framesToSeconds(int frames, int sampleRate)
{
    return sampleRate > 0 ? (double)frames / (double)sampleRate : 0.0;
}

std::vector<int> duplicateRoots(const std::vector<Zone>& zones)
{
    // The map is ordered by key, which is what makes the result ascending. Roots 60, 48, 60, 48
    // give 48, 60.
    std::map<int, int> counts;
    for (const auto& z : zones)
        ++counts[z.root];
    std::vector<int> result;
    for (const auto& [root, n] : counts)
        if (n >= 2) result.push_back(root);
    return result;
}

juce::String duplicateRootsLine(const std::vector<Zone>& zones, const NoteName& noteName)
{
    const auto roots = duplicateRoots(zones);
    if (roots.empty()) return {};
    juce::String line = "ERROR: duplicate root notes: ";
    for (int r : roots)
        line << noteName(r) << " ";
    return line;
}

juce::StringArray zoneColumns(const Zone& z, const NoteName& noteName)
{
    juce::String keys = "Keys: " + noteName(z.lowKey);
    if (z.highKey != z.lowKey) keys << juce::String(juce::CharPointer_UTF8(" \xe2\x80\xa2 ")) << noteName(z.highKey);
    // Loop points are frame positions: 22050 frames between them at a rate of 44100 give "500 ms".
    const auto loop = z.loop ? formatTime(framesToSeconds(z.loopEnd - z.loopStart, z.sampleRate)) : juce::String("n/a");
    return {"Root: " + noteName(z.root), keys, "Len: " + formatTime(framesToSeconds(z.length, z.sampleRate)),
            "Loop: " + loop};
}

juce::String selectorLabel(const juce::String& path, bool wavetable,
                           const std::function<juce::String(const juce::String&)>& displayName)
{
    auto name = SampleBrowserLists::namePart(path);
    // The empty name is handled first, so the wavetable branch always has a first character to
    // drop.
    if (name.isEmpty())
        name = "---";
    else if (wavetable)
        name = SampleBrowserLists::wavetableDisplayName(name, " / ");
    return displayName(SampleBrowserLists::folderPart(path)) + " / " + name;
}

bool isSampleBased(int oscType)
{
    return oscType == 1 || oscType == 2 || oscType == 4 || oscType == 5 || oscType == 7;
}
} // namespace Tarq::SampleInfoText
