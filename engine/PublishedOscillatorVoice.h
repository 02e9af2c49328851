#pragma once

#include "state/records/RecordTypes.h"

#include <array>
#include <atomic>

namespace Tarq
{
// What an oscillator slot's generator was handed for the newest voice of a layer at a control tick, for the
// editor's pictures of the slot. The audio thread writes it without waiting on anyone; a reader gets a copy
// that one tick wrote whole, or nothing while a write is under way (it looks again at its next refresh).
class PublishedOscillatorVoice
{
  public:
    // Room for every read head of a sample voice and every sounding lane of a cloud voice.
    static constexpr int kMaxPlayPositions = 8, kMaxGrains = 128;

    struct Grain
    {
        float position = 0.0f, level = 0.0f, pan = 0.0f;
    };

    struct Values
    {
        int voice = -1;
        float note = -1.0f, drive = -1.0f;
        // Virtual analog: voice parameters 4 (pulse-width modulation) and 12 (sync modulation) and the polygon's
        // rotation phase (-1 for the other shapes).
        float pulseWidth = 0.0f, syncModulation = 0.0f, polygonPhase = -1.0f;
        // Wavetable: the position the voice plays at (its scan included) and voice parameters 5, 6 and 7 (sync,
        // bend and formant).
        float wavetablePosition = -1.0f, wavetableSync = 0.0f, wavetableBend = 0.0f, wavetableFormant = 0.0f;
        // FM: voice parameters 9..44, the nine elements of each of the four operators.
        std::array<float, 36> fmElements{};
        // Sample kinds: the zone the voice plays as the slot's record index (variation * 128 + zone; -1 for none
        // or while the voice is silent in the slot) and its read heads' positions in frames. The cloud and grain
        // kinds give their sounding grains instead: position in frames, window level 0..1, pan offset -1..1.
        int zoneRecord = -1;
        int playPositionCount = 0;
        std::array<i32, kMaxPlayPositions> playPositions{};
        int grainCount = 0;
        std::array<Grain, kMaxGrains> grains{};
    };

    // Audio thread.
    void publish(const Values& values, u32 tick) noexcept;
    // Any thread: the values of `voice` when they were published at `tick` or the tick before.
    bool read(int voice, u32 tick, Values& out) const noexcept;

  private:
    static constexpr int kScalars = 9;
    std::atomic<u32> sequence{0}, stamp{0};
    std::atomic<i32> publishedVoice{-1};
    std::array<std::atomic<float>, kScalars + 36> data{};
    std::atomic<i32> zoneRecord{-1}, playPositionCount{0}, grainCount{0};
    std::array<std::atomic<i32>, kMaxPlayPositions> playPositions{};
    std::array<std::atomic<float>, 3 * kMaxGrains> grains{};
};

// The records of one oscillator slot. Layers that share the slot each claim one for their newest voice, so
// every such layer's pictures stay live; a record falls free once its layer skipped a tick. A layer that finds
// none free goes without a live picture until one does: a record per layer would make every engine object
// megabytes bigger for a rare case.
class PublishedOscillatorSlot
{
  public:
    static constexpr int kRecords = 4;

    // Audio thread: publishes into the record `layer` holds, or claims one that fell free.
    void publish(int layer, const PublishedOscillatorVoice::Values& values, u32 tick) noexcept;
    // Any thread: the values of `voice` when they were published at `tick` or the tick before.
    bool read(int voice, u32 tick, PublishedOscillatorVoice::Values& out) const noexcept;

  private:
    std::array<PublishedOscillatorVoice, kRecords> records;
    // The audio thread's own account of who holds each record (layer + 1, 0 for none) and when it last wrote
    // it; readers go by the voice and tick the records carry.
    std::array<int, kRecords> holders{};
    std::array<u32, kRecords> written{};
};
} // namespace Tarq
