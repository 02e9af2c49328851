#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class OS;

namespace Tarq
{
class TolvenDirectMemory;

// What the arpeggiator page needs of the editor shell; the shell implements it.
class ArpPageHost
{
public:
    virtual ~ArpPageHost() = default;

    virtual OS& getEngine() = 0;
    virtual TolvenDirectMemory& getRegistry() = 0;
    // Shows the message-table text of the key (with the file name where it takes one).
    virtual void showMessage(const juce::String& key, const juce::String& fileName) = 0;
    // Asks the message-table question of the key; `answer` runs with true for "OK". A shell whose
    // "/files/confirm-file-ops" preference is off answers true at once.
    virtual void confirm(const juce::String& key, const juce::String& fileName,
                         std::function<void(bool)> answer) = 0;
    // Refresh of everything bound to the target's records after a load.
    virtual void presetLoaded(int level) = 0;
};
} // namespace Tarq
