/*
 * Runs a left and a right feedback comb with a one-pole low-pass in the loop, and adds their
 * delayed output into the caller's buffers. setLengths derives both gains from the decay and onset
 * fields, so changes to those fields take effect at its next call. setRing parks the ring
 * description in the pending fields, and process adopts it before its first sample.
 */
#include "dsp/reverb/CComb_32.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
CComb_32::CComb_32()
{
    for (auto& l : line)
        l.assign(kCapacity, 0.0f);
}

void CComb_32::setLengths(int left, int right) noexcept
{
    const int len[2] = {left, right};
    for (int c = 0; c < 2; ++c)
    {
        length[c] = std::clamp(len[c], 10, kCapacity);
        if (linePos[c] >= length[c])
            linePos[c] = 0;
        std::fill(line[c].begin() + length[c], line[c].end(), 0.0f);
        // Stored negative and negated again in process, so each trip round the loop scales by
        // decayFactor to the power of the length: 0.9 at length 10 gives about 0.35.
        feedbackGain[c] = -float(std::pow(decayFactor, double(length[c])));
        float g = onsetLevel + float(std::pow(decayFactor, double(onsetOffset[c])));
        // Reaches 1 at the threshold, so the gain has no step there: slope 1, threshold 3000 and
        // length 1500 give 0.375 + 0.25 = 0.625.
        if (length[c] < onsetThreshold)
            g *= 0.75f * onsetSlope * float(length[c]) / float(onsetThreshold) + 1.0f - 0.75f * onsetSlope;
        inputGain[c] = g;
    }
}

void CComb_32::setRing(int side, const float* base, int len, int readIndex) noexcept
{
    pendingRingBase[side] = base;
    pendingRingLength = len;
    pendingRingRead[side] = readIndex;
    pendingUpdate = true;
}

void CComb_32::process(float* outA, float* outB, int n) noexcept
{
    if (pendingUpdate)
    {
        ringLength = pendingRingLength;
        for (int c = 0; c < 2; ++c)
        {
            ringBase[c] = pendingRingBase[c];
            ringRead[c] = pendingRingRead[c];
        }
        pendingUpdate = false;
    }
    if (length[0] == 0 || length[1] == 0 || ringBase[0] == nullptr || ringBase[1] == nullptr || ringLength <= 0)
        return;
    float* out[2] = {outA, outB};
    for (int c = 0; c < 2; ++c)
    {
        float* l = line[c].data();
        const float* ring = ringBase[c];
        int pos = linePos[c], rd = ringRead[c];
        float s = filterState[c];
        const float fb = feedbackGain[c], in = inputGain[c];
        for (int i = 0; i < n; ++i)
        {
            const float y = l[pos];
            out[c][i] += y;
            const float x = ring[rd];
            // The input ring is walked downwards, so index 0 is followed by the last slot.
            if (--rd < 0)
                rd = ringLength - 1;
            s = damp * s + undamp * (in * x + y);
            l[pos] = -fb * s;
            if (++pos == length[c])
                pos = 0;
        }
        linePos[c] = pos;
        ringRead[c] = rd;
        filterState[c] = s;
    }
    clean = false;
}

void CComb_32::clear() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill(line[c].begin(), line[c].end(), 0.0f);
        filterState[c] = 0.0f;
    }
    clean = true;
}
} // namespace Tarq
