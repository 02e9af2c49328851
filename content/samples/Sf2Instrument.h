#pragma once

#include "content/samples/InstrumentRegion.h"

#include <deque>
#include <vector>

namespace Tarq
{
// Reads the presets of a SoundFont 2 file as instruments of regions. Every size and index in the file is
// checked against what the file holds; a broken structure makes loadRegions fail and leaves no regions.
// The 16-bit sample data is read into one shared mono buffer by loadSamples; each sample object names its
// range of it.
class Sf2Instrument
{
  public:
    explicit Sf2Instrument(const juce::File& file);

    bool loadRegions();
    // The same from bytes already in memory.
    bool loadRegionsFrom(const void* data, std::size_t size);
    int getNumSubsounds() const noexcept { return int(presets.size()); }
    juce::String getSubsoundName(int index) const;
    // Selects the preset whose regions are listed.
    void useSubsound(int index);
    bool loadSamples();

    int getNumRegions() const noexcept;
    InstrumentRegion* regionAt(int index) noexcept;
    juce::String getErrors() const { return errors.joinIntoString("\n"); }

  private:
    struct Preset
    {
        juce::String name;
        std::vector<InstrumentRegion> regions;
    };

    bool parse(const u8* data, std::size_t size);

    juce::File file;
    std::deque<InstrumentSample> samples;
    std::vector<Preset> presets;
    int selected = 0;
    juce::int64 sampleDataOffset = 0;
    juce::int64 sampleDataFrames = 0;
    juce::AudioBuffer<float> sampleData;
    juce::StringArray errors;
};
} // namespace Tarq
