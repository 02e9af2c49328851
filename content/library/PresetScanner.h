#pragma once

#include "content/library/PresetNameCache.h"

namespace Tarq
{
// Lists the preset files on its own thread and hands the rows to the database on the message thread in one
// step. The first run covers the library and the user presets; later runs only the user presets.
class PresetNameCache::PresetScanner : public juce::Thread, private juce::AsyncUpdater
{
public:
    explicit PresetScanner(PresetNameCache& owner);
    ~PresetScanner() override;

    void run() override;
    // Delivers a pending result now (the message thread would otherwise do it on its next turn).
    void deliverPending();
    bool hasPendingResult() const { return resultPending.load(); }

private:
    void handleAsyncUpdate() override;
    void scanFolder(const juce::File& folder, const juce::String& prefix);

    PresetNameCache& database;
    juce::HashMap<juce::String, int> counts{101};
    juce::Array<PresetPath> results;
    std::uint32_t libraryRowCount = 0;
    bool libraryScanned = false;
    std::atomic<bool> resultPending{false};
};
} // namespace Tarq
