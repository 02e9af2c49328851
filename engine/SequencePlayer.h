#pragma once

#include "state/records/PatternRecords.h"

// One note the sequence player started or is asked to start.
struct SequencePlayerNote
{
    double remaining = 0.0; // units of 1/32 step
    Tarq::u8 key = 0;
    Tarq::u8 velocity = 0;
    Tarq::u8 swingDelay = 0; // milliseconds
};

// What one resync or advance hands back: note-ons, then note-offs.
struct SequencePlayerEvents
{
    static constexpr int kCapacity = 32;
    SequencePlayerNote on[kCapacity];
    int onCount = 0;
    SequencePlayerNote off[kCapacity];
    int offCount = 0;

    void clear() noexcept { onCount = offCount = 0; }
};

// Plays a layer's note sequence in time with the tempo, transposed by a held key. Fixed lists, no allocation.
struct SequencePlayer
{
    static constexpr int kMaxSounding = 32;

    const ARP_PRESET* settings = nullptr;
    const SEQUENCE_PRESET* sequence = nullptr;
    Tarq::u64 sequenceHash = 0;
    double timeToNext = 0.0;
    int eventIndex = 0;
    double swingPhase = 0.0;
    SequencePlayerNote sounding[kMaxSounding];
    int soundingCount = 0;

    // Re-anchors at `position` (steps, -1 idle) when the sequence's content changed; every sounding note is then
    // handed back as a note-off.
    static void resync(SequencePlayerEvents& result, SequencePlayer& player, const ARP_PRESET* settings,
                       const SEQUENCE_PRESET* sequence, float position) noexcept;
    // True when resync would change nothing: the same records and the same sequence content.
    static bool inSync(const SequencePlayer& player, const ARP_PRESET* settings,
                       const SEQUENCE_PRESET* sequence) noexcept;
    // Moves on by `elapsed` (samples at 44.1 kHz) at `tempo`; ends notes and starts those that fall due.
    static void advance(SequencePlayerEvents& result, SequencePlayer& player, Tarq::i8 key, double elapsed,
                        double tempo, float gateModulation, float swingModulation, float rateModulation,
                        float silence) noexcept;

    // The same advance while nothing sounds and nothing is to start, which hands back no event: false (and
    // nothing moved) when advance has to run instead. Saves the caller its event lists on most ticks.
    static bool advanceQuietly(SequencePlayer& player, Tarq::i8 key, double elapsed, double tempo,
                               float rateModulation, float silence) noexcept;

    // Back to the start of the sequence with nothing sounding (the hash stays).
    void rewind() noexcept;
    static Tarq::u64 hashOf(const SEQUENCE_PRESET& sequence) noexcept;
    // Step length in beats for a rate index.
    static double rateBeats(int rateIndex) noexcept;
};
