#pragma once

#include <juce_core/juce_core.h>

// Opens the bundle's editor on the display, shows every page through the header and writes "<page>.png" into the
// folder; the plug-in's log folder is read for unresolved layout and skin references. 0 when every check passed.
int runEditorSnapshots(const juce::File& bundle, const juce::File& folder, const juce::File& logFolder);
