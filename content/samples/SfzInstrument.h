#pragma once

#include "content/samples/InstrumentRegion.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tarq
{
// Reads the regions of an SFZ text file: headers <control>, <global>, <master>, <group> and <region>, the
// opcodes of the outer headers applying to the regions below them. Samples are the audio files the regions
// name (relative to the file, after "default_path"); their audio is not loaded. A sample path that is absolute
// or resolves outside the file's folder (through "..", a home folder or a link) is refused, and so is every
// region that plays it: an instrument file from elsewhere must not make the import copy other files of the
// user's. The text is read once, byte by byte, so the time grows with the file's size and nothing more.
class SfzInstrument
{
  public:
    explicit SfzInstrument(const juce::File& file);

    // False when the file cannot be read.
    bool loadRegions();
    int getNumRegions() const noexcept { return int(regions.size()); }
    InstrumentRegion* regionAt(int index) noexcept { return &regions[std::size_t(index)]; }
    // Parse problems and the opcodes this reader does not know, each once, and each refused region, one per line.
    juce::String getErrors() const { return errors.joinIntoString("\n"); }
    // Regions left out because their sample lies outside the file's folder.
    int getNumRefusedRegions() const noexcept { return refusedRegions; }

    // A MIDI key from a number or a note name ("c4" and "C#4" are 60 and 61, "db4" 61); fallback otherwise.
    static int parseKey(std::string_view text, int fallback);
    // The text parsed from memory (UTF-8), for tests and for files already read.
    void parse(std::string_view text);

  private:
    void applyOpcode(InstrumentRegion& region, std::string_view name, std::string_view value);
    InstrumentSample* sampleFor(std::string_view path);
    bool staysInFolder(const std::string& path) const;
    void addError(const juce::String& text);

    juce::File file;
    std::string defaultPath;
    std::deque<InstrumentSample> samples;
    std::map<std::string, InstrumentSample*, std::less<>> samplesByPath;
    std::vector<InstrumentRegion> regions;
    juce::StringArray errors;
    std::set<juce::String> reported;
    std::set<const InstrumentSample*> refused;
    int refusedRegions = 0;
};
} // namespace Tarq
