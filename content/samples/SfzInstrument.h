#pragma once

#include "content/samples/InstrumentRegion.h"

#include <deque>
#include <vector>

namespace Tarq
{
// Reads the regions of an SFZ text file: headers <control>, <global>, <master>, <group> and <region>, the
// opcodes of the outer headers applying to the regions below them. Samples are the audio files the regions
// name (relative to the file, after "default_path"); their audio is not loaded.
class SfzInstrument
{
  public:
    explicit SfzInstrument(const juce::File& file);

    // False when the file cannot be read.
    bool loadRegions();
    int getNumRegions() const noexcept { return int(regions.size()); }
    InstrumentRegion* regionAt(int index) noexcept { return &regions[std::size_t(index)]; }
    // Parse problems and the opcodes this reader does not know, one per line.
    juce::String getErrors() const { return errors.joinIntoString("\n"); }

    static int parseKey(const juce::String& text, int fallback);
    // The text parsed from memory, for tests and for files already read.
    void parse(const juce::String& text);

  private:
    void applyOpcode(InstrumentRegion& region, const juce::String& name, const juce::String& value);
    InstrumentSample* sampleFor(const juce::String& path);

    juce::File file;
    juce::String defaultPath;
    std::deque<InstrumentSample> samples;
    std::vector<InstrumentRegion> regions;
    juce::StringArray errors;
};
} // namespace Tarq
