#pragma once

#include <vector>

namespace Tarq
{
// Stereo damped feedback comb of the algorithmic reverb; it reads its input from the reverb's shared
// comb input rings, a set number of samples behind the newest input.
class CComb_32
{
public:
    static constexpr int kCapacity = 15000;

    CComb_32();
    virtual ~CComb_32() = default;

    void setLengths(int left, int right) noexcept;
    // Adds the left side into outA and the right side into outB.
    void process(float* outA, float* outB, int n) noexcept;
    void clear() noexcept;
    // The new read positions are taken over at the start of the next block.
    void setRing(int side, const float* base, int ringLength, int readIndex) noexcept;

    float feedbackGain[2] = {-0.6f, -0.6f};
    float inputGain[2] = {1.0f, 1.0f};
    float filterState[2] = {};
    bool pendingUpdate = true;
    bool clean = true;
    int length[2] = {kCapacity, kCapacity};
    std::vector<float> line[2];
    int linePos[2] = {};
    const float* ringBase[2] = {};
    int ringRead[2] = {};
    int ringLength = 0;
    const float* pendingRingBase[2] = {};
    int pendingRingRead[2] = {};
    int pendingRingLength = 0;
    int onsetOffset[2] = {};
    float onsetLevel = 0.0f;
    float onsetSlope = 0.0f;
    int onsetThreshold = 3000;
    double decayFactor = 0.9;
    float damp = 0.0f;
    float undamp = 1.0f;
};
} // namespace Tarq
