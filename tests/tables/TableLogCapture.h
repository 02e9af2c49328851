#pragma once

#include "tables/TableLog.h"

#include <vector>

// Collects what the tables write to the log while it lives.
class TableLogCapture
{
public:
    struct Entry
    {
        int level;
        juce::String text;
    };

    TableLogCapture()
    {
        Tarq::TableLog::setObserver([this](int level, const juce::String& text) { entries.push_back({level, text}); });
    }
    ~TableLogCapture() { Tarq::TableLog::setObserver({}); }

    std::vector<Entry> entries;
};
