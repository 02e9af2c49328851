#pragma once

#include "state/records/PatternRecords.h"
#include "framework/TolvenChannel.h"

// The order in which a layer's arpeggiator plays its held notes, and the step pattern it plays them through.
// Runs on the audio thread: plain fields, no allocation.
class ArpNoteOrder
{
public:
    enum Mode : Tarq::i32
    {
        kUp = 0,
        kDown = 1,
        kAlter = 2,
        kOrder = 3,
        kRandom = 4,
        kPoly = 5,
        kSeq = 6
    };

    static constexpr int kMaxSteps = 256;
    static constexpr int kMaxOrder = 128;

    // The layer's held notes; the caller attaches it and init keeps it.
    const Tarq::TolvenChannel* heldNotes = nullptr;
    Tarq::i32 orderCount = 0;
    Tarq::i32 fixedEntry = 0; // 0, or the special entry of the tracker that stands in for the held notes
    Tarq::i32 noteIndex = 0;
    Tarq::i32 octave = 0;
    Tarq::i32 step = 0;
    Tarq::i32 previousStep = 0;
    Tarq::i32 loopStart = 0;
    Tarq::i32 patternLength = 0; // 0: a plain arpeggio
    Tarq::i32 octaveRange = 1;
    Tarq::i32 mode = kUp;
    Tarq::i16 stepLength[kMaxSteps] = {}; // thirty-seconds of a step; 0 is a rest
    Tarq::u8 stepVelocity[kMaxSteps] = {};
    Tarq::i8 stepOffset[kMaxSteps] = {};
    Tarq::NoteKey order[kMaxOrder] = {};
    Tarq::u8 velocity = 127;
    Tarq::f32 gateLength = 1.0f;
    Tarq::f32 holdValue = -1.0f; // while negative and no note is held, the pattern waits

    void init() noexcept;
    void reset() noexcept;
    // As reset, keeping the order.
    void restart() noexcept;
    // Reads patternLength steps; the caller sets patternLength, loopStart, octaveRange, mode and fixedEntry first.
    void loadPattern(const ARP_PATTERN_STEP* steps) noexcept;
    void buildNoteOrder() noexcept;

    // The next note 0..127, or -1 for a rest. `random` is the engine's shared generator (anything with
    // `u32 next()`); it is drawn once per note picked in random mode and never otherwise.
    template <typename Random>
    Tarq::i8 nextNote(Random& random) noexcept
    {
        return nextNoteWith(drawsRandom() ? random.next() : 0u);
    }

    bool drawsRandom() const noexcept;
    Tarq::i8 nextNoteWith(Tarq::u32 randomValue) noexcept;

private:
    int heldCount() const noexcept;
    int currentStep() const noexcept;
    int pick(Tarq::u32 randomValue) noexcept;
};
