/*
 * Turns the target's pattern into a MIDI file named after its destination, and passes the notes of
 * a readable MIDI file to the sequence model.
 */
#include "gui/pages/arp/ArpMidiExchange.h"

namespace Tarq::ArpMidiExchange
{
namespace
{
constexpr u8 kSequencerMode = 6;
}

bool exportMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern, const SEQUENCE_PRESET& sequence,
                    const juce::File& file)
{
    if (file == juce::File()) return false;
    const auto midi = PatternMidi::buildPatternMidiFile(settings, pattern, sequence, file.getFileNameWithoutExtension());
    return PatternMidi::writeMidiFile(midi, file);
}

bool importMidiFile(const juce::File& file, ARP_PRESET& settings, NoteSequenceModel& model,
                    const std::function<void(const void* field)>& onModeChanged)
{
    const auto midi = PatternMidi::readMidiFile(file);
    if (!midi) return false;
    // Announced only on a real change, so a target already in sequencer mode gets no second
    // notice. The switch stays even when importMidi returns false.
    if (settings.mode != kSequencerMode)
    {
        settings.mode = kSequencerMode;
        if (onModeChanged) onModeChanged(&settings.mode);
    }
    return model.importMidi(*midi);
}
} // namespace Tarq::ArpMidiExchange
