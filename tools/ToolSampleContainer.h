#pragma once

#include "content/samples/OvsContainerReader.h"

#include <juce_core/juce_core.h>

namespace Tarq::Tools
{
// A sample container decoded for a content tool, outside the engine's 64 slots: its variations, each a list
// of stored records and the zones that point into the decoded audio.
struct ToolSampleContainer
{
    enum class Result
    {
        ok,
        unreadable, // missing, unreadable or shorter than a container can be
        corrupt
    };

    struct Variation
    {
        std::vector<OvsZoneRecord> records;
        std::vector<SampleZone> zones;
    };

    std::vector<Variation> variations;

    // Reads "<folder>/<stem>.ovs" below the library's "Samples" folder and decodes it: a stem starting with
    // "&" is a wavetable, decoded into one mono zone looped from the container's loop start.
    Result load(const juce::String& folder, const juce::String& stem);

    int variationCount() const noexcept { return int(variations.size()); }

  private:
    OvsContainer container;
    std::vector<i16> wavetableSamples;
};
} // namespace Tarq::Tools
