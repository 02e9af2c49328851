#pragma once

#include "state/records/PatternRecords.h"

#include <vector>

// The note sequencer's two forms of one sequence: the editor's working list in editing order and the engine's
// delta-coded record in time order.
namespace Tarq::SequenceCodec
{
struct SeqNote
{
    int start = 0;    // 1/32 step
    int length = 32;  // 1/32 step, at least 1
    int key = 0;      // -48..79
    int velocity = 127;

    bool operator==(const SeqNote&) const = default;
};

constexpr int kMaxNotes = kSequenceEvents;
constexpr int kMaxSteps = kArpPatternSteps;
constexpr int kUnitsPerStep = 32;
// Notes must start before the longest pattern ends, so every stored start difference fits 16 bits.
constexpr int kMaxStart = kMaxSteps * kUnitsPerStep - 1;

void clearRecord(SEQUENCE_PRESET& record);
// Writes the list into the record with the settings' current pattern length and loop step; true when any
// byte changed. Notes that cannot be stored (start outside 0..kMaxStart) are left out; at most 1024 are written.
bool storeNotes(const std::vector<SeqNote>& notes, const ARP_PRESET& settings, SEQUENCE_PRESET& record);
// The record's notes in time order; a damaged count reads at most the record's 1024 slots.
std::vector<SeqNote> readNotes(const SEQUENCE_PRESET& record);
// Keeps a note inside what the record can hold.
SeqNote clampNote(SeqNote note);
} // namespace Tarq::SequenceCodec
