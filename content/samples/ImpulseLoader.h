#pragma once

#include "dsp/effects/ImpulseData.h"

#include <juce_core/juce_core.h>

namespace Tarq
{
// Finds and decodes the impulse a preset's convolution slot names, for the effect chains: a factory ".imp" file
// in the impulse folder, else a user sample named folder + "/" + sample. Names that lead out of their folder
// are not read. Off the audio thread.
namespace ImpulseLoader
{
// Fills `out` (released first). False when a factory file was found but could not be read, was damaged or
// is of a kind that is ignored: the chain then leaves its response as it is.
bool load(const juce::String& impulseName, const juce::File& folder, float sampleRate, ImpulseData& out);
// The ".sample" file a folder + "/" + sample name stands for; empty for names of another form or leading out.
juce::File userSampleFile(const juce::String& impulseName);
// Whether `load` finds something to read for the name: a factory file or a user sample file. The browsers list
// only such impulses (a content pack's compiled "#" containers are not impulses the chain can read).
bool canLoad(const juce::String& impulseName, const juce::File& folder);
// The user sample's edited region at the chain's rate, as 16-bit frames; nothing loaded when it cannot be read.
void loadUserSample(const juce::String& impulseName, float sampleRate, ImpulseData& out);
} // namespace ImpulseLoader
} // namespace Tarq
