#pragma once

#include "engine/ArpNoteOrder.h"

// A layer's clocked arpeggiator: turns the note order's notes into timed steps with gate, swing, strum and glide.
// Plain fields, driven by the engine's control tick and note handlers.
struct PatternPlayer
{
    Tarq::u8 restart = 0;
    const Tarq::TolvenChannel* tracker = nullptr;
    Tarq::u8 running = 0;
    Tarq::u8 glide = 0;
    Tarq::u8 chordMode = 0;
    Tarq::u8 firstStep = 0;
    Tarq::i8 note = -1;
    Tarq::i8 velocity = 0;
    Tarq::i32 strum = 0;
    Tarq::i32 halfBeatCount = 0;
    Tarq::i32 strumCount = 0;
    Tarq::i32 halfBeatToggle = 0;
    Tarq::f64 halfBeatPhase = 0.0;
    Tarq::i32 swingCount = 0;
    Tarq::f64 stepLength = 15.0;
    Tarq::f64 gateLength = 15.0;
    Tarq::f64 lengthFactor = 1.0;
    Tarq::f64 stepPhase = 0.0;
    Tarq::f64 gatePhase = 0.0;
    ArpNoteOrder generator;
    Tarq::i32 storedMode = -1; // mode the player was set up for, so a change resets it

    // Every field from the restart flag to the gate phase cleared; note -1, length factor 1.
    void clear() noexcept;

    // Step length table: 60 x the step's length in beats, for rate indices 0..20 (straight, triplet, dotted).
    static constexpr int kNumRates = 21;
    static Tarq::f64 stepTableValue(int rateIndex) noexcept;
    // Steps per swing cycle for a rate index; 0 without swing.
    static int swingPeriod(int rateIndex) noexcept { return rateIndex == 1 ? 4 : rateIndex == 2 ? 2 : 0; }
};
