#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class OS;

namespace Tarq
{
// The row and entry lists behind the sample and impulse browsers, kept apart from the popup so that the
// lists can be built and filtered without an editor. Content rows are "All Samples", "User Samples",
// "---" separators and pack display names; entries are a row text, "/" and a sample name.
class SampleBrowserLists
{
  public:
    enum class Kind
    {
        oscillator, // everything but "&" and "#" names
        wavetable,  // only "&" names
        impulse     // only "#" names; the factory folder always keeps its row
    };

    struct Sources
    {
        std::function<juce::StringArray()> folders;                    // the engine's folder list
        std::function<juce::StringArray(const juce::String&)> samples; // names of one folder
        std::function<juce::String(const juce::String&)> displayName;  // folder -> content name
        std::function<juce::String(const juce::String&)> folderName;   // content name -> folder
        std::function<bool(const juce::String&)> isFavouriteSample;
        juce::StringArray favouritePacks;
        // Names (no extension) of the factory impulse files; impulse lists only.
        std::function<juce::StringArray()> factoryImpulses;
        // Whether the effect chain can load an impulse by its stored name; impulse lists show only those.
        std::function<bool(const juce::String&)> loadsImpulse;
    };

    struct Search
    {
        juce::String contentFilter, nameFilter;
        static Search parse(const juce::String& text);
    };

    static constexpr const char* kAll = "All Samples";
    static constexpr const char* kUser = "User Samples";
    static constexpr const char* kSeparator = "---";
    // The content row of the factory impulse files.
    static constexpr const char* kFactory = "Factory Presets";

    SampleBrowserLists(Sources sources, Kind kind);
    // The engine's folder list, its sample cache and favourites, and the installed content's names.
    static Sources fromEngine(const OS& engine);

    juce::StringArray buildExpansionRows() const;
    static juce::StringArray filterExpansions(const juce::StringArray& rows, const juce::String& searchText);
    juce::StringArray getSamplesForExpansion(const juce::String& rowOrFolder) const;
    // Entries of the selected rows (row 0 selected: every folder), sorted by sample name.
    juce::StringArray buildEntries(const juce::StringArray& selectedRows) const;
    juce::StringArray filterSamples(const juce::StringArray& entries, const juce::String& searchText,
                                    int likeState) const;

    // Entry <-> stored sample path ("folder/name").
    juce::String pathForEntry(const juce::String& entry) const;
    juce::String entryForPath(const juce::String& path) const;

    static juce::String folderPart(const juce::String& path);
    static juce::String namePart(const juce::String& path);
    // Wavetable names lose their "&" and show inner "&" as the given separator.
    static juce::String wavetableDisplayName(const juce::String& name, const juce::String& separator);

  private:
    juce::StringArray factoryImpulseNames() const;

    Sources sources;
    Kind kind;
};
} // namespace Tarq
