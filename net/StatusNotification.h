#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

namespace Tarq
{
// The one message the editor should show about the installation or the preset just loaded.
struct StatusNotification
{
    juce::String key; // message-table key; empty when there is nothing to show
    std::unordered_map<juce::String, juce::String> values;
    int kind = 0; // 0 nothing to show; 1 and 2 are shown alike
};
} // namespace Tarq
