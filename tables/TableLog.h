#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
// The one door through which the name tables write to the log.
class TableLog
{
public:
    static constexpr int kWarn = 3;
    static constexpr int kError = 4;

    static void write(int level, const juce::String& message);

    // Sees every entry as well (tests); an empty function removes it.
    using Observer = std::function<void(int level, const juce::String& message)>;
    static void setObserver(Observer observer);
};
} // namespace Tarq
