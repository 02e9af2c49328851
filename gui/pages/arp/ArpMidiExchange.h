#pragma once

#include "gui/pages/arp/NoteSequenceModel.h"

// The page's two MIDI entry points, apart from the dialogs and the drag-out.
namespace Tarq::ArpMidiExchange
{
// The pattern the target plays (step pattern, or the note sequence in sequencer mode), named after the file.
bool exportMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern, const SEQUENCE_PRESET& sequence,
                    const juce::File& file);
// A readable MIDI file switches the target to sequencer mode (announced through onModeChanged) and replaces its
// sequence; an unreadable one changes nothing. True when the notes were taken over.
bool importMidiFile(const juce::File& file, ARP_PRESET& settings, NoteSequenceModel& model,
                    const std::function<void(const void* field)>& onModeChanged);
} // namespace Tarq::ArpMidiExchange
