#pragma once

#include "state/records/RecordTypes.h"
#include "framework/Tolven.h"

// The engine's per-voice record; one per framework note-event record, with the same index.
struct VoiceRecord
{
    Tarq::i8 layer = 0;
    Tarq::i32 startDelay = 0; // control ticks before the voice sounds
    Tarq::u64 oscillatorMask = 0;
    Tarq::f32 filterRandom[2] = {};
    Tarq::f32 randomPan = 0.0f;
    Tarq::f32 stereoSpread = 0.0f;
    Tarq::f32 keyPan = 0.0f;
    Tarq::f32 spikeGain = 1.0f;
    Tarq::f32 spikeTime = 0.0f;
    Tarq::f32 voiceRandom = 0.0f;
    Tarq::f32 alternation = 0.0f;
    Tarq::f32 randomDetune[Tarq::kNumOscillators][2] = {}; // per oscillator: main, octave
    Tarq::f32 gains[Tarq::kNumOscillators][2] = {};        // squared zone gains: main, octave
};

// One sounding voice: the framework's note-event record and the engine's state of it.
struct NoteVoice
{
    Tarq::TolvenNoteEvent* event = nullptr;
    Tarq::i16 index = 0;
    Tarq::f32 pitch = 0.0f; // semitones, moves towards targetPitch while gliding
    Tarq::f32 targetPitch = 0.0f;
    Tarq::f32 glideRate = 0.0f; // semitones per control tick
    Tarq::f32 velocity = 0.0f;
    Tarq::i32 age = 0;
    Tarq::i8 note = 0;
    Tarq::i8 cents = 0;
    Tarq::i8 velocityByte = 0;
    Tarq::u8 gate = 0;
    Tarq::u8 stolen = 0;
    Tarq::f32 targetGains[2] = {};
    Tarq::f32 currentGains[2] = {};
    Tarq::TolvenChannel* tracker = nullptr;
    VoiceRecord* record = nullptr;
};
