/*
 * Gives a test a view of the log limited to what was added after a chosen moment: the constructor
 * notes the log's length, and each query copies the entries from that index on.
 */
#pragma once

#include "foundation/Logging.h"

#include <algorithm>

namespace Tarq::test
{
// The log entries recorded while it lives.
class LogCapture
{
  public:
    LogCapture() : first(Logging::getInstance()->getEntries().size()) {}

    juce::Array<Logging::Entry> entries() const
    {
        juce::Array<Logging::Entry> out;
        const auto all = Logging::getInstance()->getEntries();
        for (int i = first; i < all.size(); ++i)
            out.add(all[i]);
        return out;
    }

    int count(const juce::String& part) const
    {
        const auto e = entries();
        return int(std::count_if(e.begin(), e.end(), [&](const auto& x) { return x.message.contains(part); }));
    }

  private:
    int first;
};
} // namespace Tarq::test
