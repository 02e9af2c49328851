#pragma once

#include <juce_core/juce_core.h>

// What the speed dials of the LFO, step-LFO and envelope pages show.
namespace LayerSpeedTexts
{
// Multi-stage envelope: with sync one of 30 note lengths ("16/1" .. "1/16D"), else the pass time.
juce::String envelope(double value, bool sync);
// Step LFO: one of the same 30 note lengths.
juce::String steps(double value);
// LFO, 0..127: with sync one of 24 note lengths ("4/1" .. "1/16D"), else its rate in Hz.
juce::String lfo(double value, bool sync);
// The 24 note lengths of a synced LFO, "4/1" .. "1/16D", by index.
const juce::StringArray& lfoNoteLengths();
} // namespace LayerSpeedTexts
