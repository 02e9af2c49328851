#pragma once

#include "framework/IEffect.h"
#include "dsp/reverb/DelayDiffuser.h"
#include "dsp/reverb/HouseholderNetwork.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Tarq::fx
{
// The chain's particle cloud: a seven-second recording played back by up to 64 reversed, transposed,
// windowed grains, fed back, moved by a modulated delay, laced with noise and sent into a diffuse space.
class Particle : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kDensity,
        kLifetime,
        kVariation,
        kPreDelay,
        kWidth,
        kSpace,
        kFeedback,
        kLowCut,
        kHighCut,
        kLowRange,
        kHighRange,
        kNoise,
        kMotion,
        kNumParams
    };
    static constexpr int kSlots = 64;

    struct Grain
    {
        float duration = 0, ratio = 1, pan = 0, age = 0, start = 0, x = 0, y = 1;
    };
    struct Cloud
    {
        Grain grains[kSlots];
        std::uint64_t occupied = 0;
    };
    // A grain as the editor's picture sees it: how loud the recording is where the grain began reading (the
    // largest of 16 probes in both channels), its spread and its playback ratio. The audio thread publishes
    // them at the end of the block in which the grain started, so a reader on another thread touches neither
    // the recording, which a release frees, nor the grains the audio thread is advancing.
    struct GrainView
    {
        std::atomic<float> level{0.0f}, pan{0.0f}, ratio{1.0f};
    };

    Particle();

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override { return 2 * std::int32_t(sampleRate) + 45; }
    void skip(int) noexcept override {}
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // Audio thread (or a caller that owns the effect): the grains as they stand.
    const Cloud& getCloud() const noexcept { return cloud; }
    // Any thread: the grains active at the end of the last block, and their published views.
    std::uint64_t getShownGrains() const noexcept { return shownGrains.load(std::memory_order_acquire); }
    const GrainView& getGrainView(int slot) const noexcept { return views[slot]; }
    float normalisation() const noexcept { return expectedCount > 0.0f ? std::cbrt(1.0f / expectedCount) : 1.0f; }

    float params[kNumParams] = {0.707f, 0.707f, 0.5f, 32.0f, 0.1f,  0.0f, 0.0f, 1.0f,
                                0.5f,   0.9f,   0.1f, 1.0f,  -1.0f, 1.0f, 0.0f, 0.0f};
    float spawnTimer = 0, meanLifetime = 0, meanDensity = 0, expectedCount = 0;
    float noiseEnvelope = 0, noiseAttack = 0.5f, noiseRelease = 0.5f;

    // Shared by every particle effect of the process; advanced on the audio thread only.
    static std::uint32_t randomState;

  private:
    // Topology-preserving state-variable filter with damping 10.
    struct Svf
    {
        static constexpr float kDamping = 10.0f;
        float g = 0, b = 0, l = 0, band = 0, low = 0;
        void tune(float fraction) noexcept;
        void step(float x) noexcept;
        float highPass(float x) noexcept;
        float lowPass(float x) noexcept;
    };
    struct Motion
    {
        std::vector<float> ring;
        int write = 0;
        float phase = 0, lowPass = 0;
    };

    static std::uint32_t scramble() noexcept;
    static float uniform() noexcept { return float(scramble() >> 9) * 1.1920929e-7f; }
    static float bipolar() noexcept { return float(scramble() >> 9) * 2.3841858e-7f - 1.0f; }

    void spawn(float lMin, float lMax, float dMin, float dMax, int lo, int span) noexcept;
    void renderCloud(int n) noexcept;
    float readRing(int ch, double position) const noexcept;
    float motionStep(Motion& m, float u) noexcept;
    void publishGrains() noexcept;

    Cloud cloud;
    GrainView views[kSlots];
    std::atomic<std::uint64_t> shownGrains{0};
    std::vector<float> recording;
    int ringLength = 0;
    int writeIndex[2] = {};
    Svf highPass[2], lowPass[2];
    float gate[2] = {}, gateAttack = 0, gateRelease = 0;

    Motion motion[2];
    float motionLow = 0, motionHigh = 1, motionDepth = 0, motionFeedback = 0.5f, motionRate = 0.05f;
    float motionCoefficient = 0;
    float noiseState[2] = {}, noiseCoefficient = 0;

    std::vector<float> spacePool;
    DelayDiffuser diffuser;
    HouseholderNetwork network;

    std::vector<float> work;
    int workLength = 0;
};
} // namespace Tarq::fx
