#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The data of the file compiled into the program under that exact file name (no folder), or null with
// size 0. Resource identifiers are for the generated table; callers that know a file name come here.
const char* findEmbeddedFile(const juce::String& fileName, int& size);
juce::String getEmbeddedText(const juce::String& fileName);
juce::MemoryBlock getEmbeddedBlock(const juce::String& fileName);
} // namespace Tarq
