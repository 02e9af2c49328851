#pragma once

#include "framework/IEffect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarq::fx
{
// The chain's tempo-synchronised buffer repeat: a read head trails the history's write head by an
// offset drawn from one of twelve user patterns; jumps are faded and very slow playback is gated off.
class Glitch : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kLength,
        kDepth,
        kShift,
        kSmooth,
        kNumParams
    };
    static constexpr int kPatterns = 12;
    static constexpr int kPoints = 4096;
    static constexpr int kPatternStride = 4100;
    static constexpr int kLookAhead = 64;
    static constexpr double kWrap = 192.0;

    Glitch();

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void skip(int numSamples) noexcept override;
    void onFirstNoteOn() noexcept override;
    void noteOn(int note, int velocity) noexcept override;
    void noteOff(int note) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    void setKeyTrigger(bool on) noexcept;
    float getPatternPosition() const noexcept;
    // Pattern k: points 1..4096 at indices 1..4096 (values 0..1); the owner fills them.
    float* pattern(int k) noexcept { return patterns.data() + size_t(k) * kPatternStride; }
    // A new table for pattern k (kPoints values) handed over without the engine lock: the next block takes it.
    // False while the block has not taken the last one; the caller then installs under the lock.
    bool offerPattern(int k, const float* table) noexcept;
    // Under the engine lock, or on the audio thread: puts an offered table in place, or forgets it.
    void takeOfferedPattern() noexcept;
    void dropOfferedPattern() noexcept { offered.store(-1, std::memory_order_release); }
    // Writes pattern k's points and the interpolation's guard points around the cycle.
    static void fillPattern(float* target, const float* table) noexcept;

    // What the editor shows, as published at the end of the last block: the fields below belong to the audio
    // thread, and a panel reading them mid-block could pair one pattern with another's position.
    struct Shown
    {
        int pattern = 0;
        bool playing = false, keyTriggered = false;
        float position = 0.0f;
    };
    Shown shown() const noexcept;

    float params[kNumParams] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    // The values as last given: Length is stored in whole notes, so the change test compares these.
    float given[kNumParams] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    int selectedPattern = 0;
    bool keyTrigger = false;
    std::int8_t keyBase = 0;
    int activePattern = 0, activeNote = -1;
    bool playing = false;
    double position = 0.0;
    EffectSmoother shift{0.0001f, 1, 0.0001f}, depth{0.0001f, 1, 0.0001f, 1, 1};
    float fadeTarget = 1.0f, fadeLevel = 1.0f, gateTarget = 1.0f, gateLevel = 1.0f, stopFade = 0.0f;
    float lastOutput[2] = {};
    float previousValue = 0.0f;
    int signalCountdown = 0;
    bool signalPresent = false;

  private:
    int smoothLength() const noexcept;
    double patternSamples() const noexcept;
    float patternValue(float x) noexcept;
    float history(int ch, std::int64_t index) const noexcept;
    void start(int patternIndex) noexcept;
    void advance(int n) noexcept;
    void topUp() noexcept;
    void push(float g) noexcept { lookAhead[writeCount++ & (kLookAhead - 1)] = g; }
    void publish() noexcept;

    std::vector<float> patterns;
    // The offered table and the pattern it is for; -1 while the writer may fill it.
    std::vector<float> offeredTable;
    std::atomic<int> offered{-1};
    std::unique_ptr<float[]> historyData[2];
    int historySize = 0; // a power of two
    std::int64_t writeIndex = 0;
    float lookAhead[kLookAhead] = {};
    std::int64_t writeCount = 0, readCount = 0;
    // The pattern index in the low byte, then the playing and key-trigger flags: one word, read whole.
    std::atomic<int> shownState{0};
    std::atomic<float> shownPosition{0.0f};
};
} // namespace Tarq::fx
