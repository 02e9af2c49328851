#pragma once

#include "state/records/InstanceRecords.h"

#include <juce_core/juce_core.h>

// MIDI-learn maps (".midimap"): the 40 assignments of MIDILEARN_PRESET as a JSON object.
namespace Tarq::MidiMaps
{
// Members in byte-wise key order, indent 4, no line feed after the closing brace.
juce::String toText(const MIDILEARN_PRESET& record);
// Written aside and renamed over the target.
bool write(const MIDILEARN_PRESET& record, const juce::File& file);
// Text that is not JSON leaves the record unchanged and answers false (logged); any JSON is read from the
// factory table up, comments allowed.
bool read(MIDILEARN_PRESET& record, const juce::String& text);
} // namespace Tarq::MidiMaps
