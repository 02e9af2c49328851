#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The English texts of every message dialog, button set and some menu words, looked up with juce::translate.
juce::String getProductMessageTable();
juce::String getFrameworkMessageTable();

// Adds the framework's own texts (keys compared without case) to a table.
void addFrameworkMessages(juce::LocalisedStrings& target);

// Installs both tables as the process's mappings unless a mapping is installed already (a second editor or
// instance keeps the first one). Returns true when this call installed them.
bool installMessageTables();
} // namespace Tarq
