#pragma once

#include "gui/pages/arp/SequenceCodec.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Standard MIDI Files in and out of the arpeggiator's step pattern and the note sequence.
namespace Tarq::PatternMidi
{
constexpr int kTicksPerQuarter = 96;
// Pattern files are a few kilobytes; anything far larger is refused before it is parsed.
constexpr juce::int64 kMaxFileSize = 1024 * 1024;

// Beats (quarter notes) per step of a speed index; an index outside the list counts as 1/16.
float getSyncRateBeats(int speed);

juce::MidiFile buildArpMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern,
                                const juce::String& trackName);
juce::MidiFile buildSequenceMidiFile(const ARP_PRESET& settings, const SEQUENCE_PRESET& sequence,
                                     const juce::String& trackName);
// Arpeggiator mode exports the step pattern, sequencer mode the note sequence.
juce::MidiFile buildPatternMidiFile(const ARP_PRESET& settings, const ARP_PATTERN_PRESET& pattern,
                                    const SEQUENCE_PRESET& sequence, const juce::String& trackName);

// Written beside the target and renamed over it, so a failed export leaves an existing file whole.
bool writeMidiFile(const juce::MidiFile& midi, const juce::File& file);
// Notes without a note-off are not matched here (see toNotes); nothing when the file is missing, too large or
// no MIDI file.
std::optional<juce::MidiFile> readMidiFile(const juce::File& file);

struct ImportedPattern
{
    std::vector<SequenceCodec::SeqNote> notes; // time order, at most 1024
    int lengthInSteps = 0;                      // 0..256
};
// The conversion of a read file at the given speed; nothing for a frame-based time format. A note-on without a
// note-off ends where the same key starts again, else at its track's last event.
std::optional<ImportedPattern> toNotes(const juce::MidiFile& midi, int speed);

// "<preset> <layer>.mid" in the temporary folder, each part in its legal file-name form.
juce::File dragOutFile(const juce::String& presetName, const juce::String& layerName);
} // namespace Tarq::PatternMidi
