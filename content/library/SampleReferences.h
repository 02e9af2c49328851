#pragma once

#include <juce_core/juce_core.h>

#include <functional>

struct OS_PRESET;

namespace Tarq::SampleReferences
{
// Every sample name a preset refers to: the impulse response of each of the 17 effect groups, then the sample
// of each oscillator slot in use. The visitor may return a new name (empty: keep), stored zero-filled.
void visit(OS_PRESET& preset, const std::function<juce::String(const juce::String& name, bool impulse)>& visitor);
// The folder of a sample name: the text before its first "/".
juce::String folderOf(const juce::String& sampleName);
} // namespace Tarq::SampleReferences
