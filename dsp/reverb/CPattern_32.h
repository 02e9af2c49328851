/*
 * Holds the tap settings, the gains derived from them and the ring that carries echoes from one
 * block to the next. The owner writes level and decay directly, and they take effect only after
 * recompute(1) followed by recompute(3), while directGain and density are read afresh by process.
 * Block buffers must be allocated for the largest block before process produces output.
 */
#pragma once

#include "dsp/reverb/CAllpass_32.h"

#include <memory>
#include <vector>

namespace Tarq
{
// Early reflections: three stereo diffusion stages feeding up to 20 panned taps per side, which add into
// an interleaved stereo ring read one frame per sample.
class CPattern_32
{
public:
    static constexpr int kMaxTaps = 20;
    static constexpr int kRing = 64000;
    // Even and below kRing, so a whole stereo frame fits at the end of the longest ring.
    static constexpr int kRingLimit = 63992;

    struct Tap
    {
        float time = 0.0f, amp = 0.0f, pan = 0.0f;
    };

    CPattern_32();
    virtual ~CPattern_32() = default;

    void configure(int mode) noexcept;
    void setTimeScale(float x) noexcept;
    void setSpread(float x) noexcept;
    void recompute(int which) noexcept;
    bool allocateBlockBuffers(int n);
    void process(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void clear() noexcept;

    std::unique_ptr<CAllpass_32> diffuser[6];
    std::vector<float> ring;
    float timeScale = 0.5f;
    int readPos = 0;
    // Counted in floats, two per frame, as are readPos and the tap write positions.
    int ringLen = 0;
    Tap tapLeft[kMaxTaps], tapRight[kMaxTaps];
    int tapWriteLeft[kMaxTaps] = {}, tapWriteRight[kMaxTaps] = {};
    float tapGainLeft[kMaxTaps] = {}, tapGainRight[kMaxTaps] = {};
    float panLeft[kMaxTaps] = {}, panRight[kMaxTaps] = {};
    float toLeftFromLeft[kMaxTaps] = {}, toRightFromLeft[kMaxTaps] = {};
    float toLeftFromRight[kMaxTaps] = {}, toRightFromRight[kMaxTaps] = {};
    std::vector<float> blockBuffer[6];
    float decay = 0.1f;
    float level = 0.1f;
    float directGain = 0.1f;
    float density = 1.0f;
    float spread = 1.0f;
    int tapCount = 0;
    // Taps below firstGroup take the first diffusion stage, those below secondGroup the second,
    // the rest the third.
    int firstGroup = 0, secondGroup = 0;
    float sampleRate = 44100.0f;
    float minTime = 0.0f, maxTime = 0.0f;

private:
    void placeTaps() noexcept;
};
} // namespace Tarq
