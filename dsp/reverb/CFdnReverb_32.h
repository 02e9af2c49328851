#pragma once

#include "dsp/reverb/NestedElement.h"
#include "dsp/reverb/SpectralPitchShifter.h"

#include <cstdint>
#include <memory>

namespace Tarq
{
// Stereo in-place reverb: pre-delay, tapped early reflections, nested all-pass diffusion, a 16-line
// modulated feedback delay network with damping, balance, cuts, equal-power mix and a shimmer loop.
// Lengths are fixed at a 44,100 Hz scale; the variant scales them all.
class CFdnReverb_32
{
public:
    static constexpr int kTapRing = 60000;
    static constexpr int kAllpassRing = 12000;
    static constexpr int kModRing = 120000;
    static constexpr int kPreDelayRing = 44100;
    static constexpr int kChunk = 512;
    static constexpr int kInnerSpan = 4096;

    struct Pair
    {
        float current = 0.0f;
        float target = 0.0f;
    };

    struct TapLine
    {
        int tapCount = 0;
        float ring[kTapRing];
        float gain[10];
        int delay[10];
        int writeIndex = 0;
        int span = kTapRing; // slots in use: the longest tap and a chunk
    };

    struct PreDelayLine
    {
        float ring[kPreDelayRing];
        float delay = 100.0f;
        int readIndex = kPreDelayRing - 100;
        int writeIndex = 0;
    };

    struct ModLine
    {
        float ring[kModRing];
        float currentDelay = 0.0f;
        float targetDelay = 100.0f;
        float smoothing = 0.01f;
        int writeIndex = 0; // the position the read arithmetic sees, in a ring of kModRing
        // The slots in use and the one written next: the ring keeps only as far back as the line can read, so
        // its memory stays small and close; a read kModRing-wise at distance D takes the slot D before slot.
        int span = kModRing;
        int slot = 0;
    };

    struct DelayBank
    {
        ModLine lines[16];
        float dampState[8] = {};
        Pair decay;
        Pair negDecay;
        Pair damping{0.0f, 0.5f};
        float base[16] = {};
        float lfoPhase = 0.0f;
        float lfoSpread = 0.125f;
        float lfoDepth = 0.0f;
    };

    using PlainSection = nested::Element<kAllpassRing, nested::Empty>;
    using NestedSection = nested::Element<kAllpassRing, nested::Allpass<kAllpassRing>>;

    CFdnReverb_32();
    ~CFdnReverb_32();

    void init();
    // Not real-time. Returns false when memory ran out (the buffers are then freed again).
    bool allocateBuffers();
    void freeBuffers();
    bool hasBuffers() const noexcept { return bank != nullptr; }
    void clear() noexcept;
    void setParameter(int id, float value) noexcept;
    void process(float** channels, int n) noexcept;
    void setSize(float factor) noexcept;

    // Smallest prime not below the scaled length (even lengths of 4 or more start one higher).
    static int scaledLength(float s, float base) noexcept;

    float mix = 0.0f;
    Pair variant, preDelay;
    float balance = 0.0f;
    Pair lowCut, highCut, damping, decay, modulation;
    float shimmerAmount = 0.0f;
    float gains[8] = {}; // dry L/R, wet L/R, early L/R, late L/R
    float inputCoeff = 0.7f;
    float inputState[2] = {};
    float highCutCoeff = 1.0f;
    float highCutState[2] = {};
    float lowCutCoeff = 1.0f;
    float lowCutState[2] = {};
    float lowCutPrev[2] = {};
    TapLine taps[4]; // first stage L, R, second stage L, R
    CShimmer_32 shimmer;
    std::unique_ptr<PlainSection> earlyAllpass[2];
    std::unique_ptr<NestedSection> diffuser1[2];
    std::unique_ptr<NestedSection> diffuser2[2];
    std::unique_ptr<DelayBank> bank;
    std::unique_ptr<PreDelayLine> preDelayLine[2];
    int sizeIndex = -1;

private:
    void render(float* left, float* right, int n) noexcept;
    void processChunk(float* left, float* right, int n) noexcept;
    void runNetwork(const float* a, const float* b, float* left, float* right, int n) noexcept;
    void fitLine(ModLine& m, float reach) noexcept;

    float diffused[2][kChunk];

    float work[2][kChunk];
    float early[2][kChunk];
    float fed[2][kChunk];
};
} // namespace Tarq
