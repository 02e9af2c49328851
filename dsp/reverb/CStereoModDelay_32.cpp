/*
 * Each input sample is added into its channel's ring, read back through a swept fractional tap for
 * the output, low-passed, and sent inverted into the opposite ring, loopLength slots ahead of that
 * ring's write position. The rate setters only mark the sine oscillator dirty; process restarts it
 * at the start of the next block. Nothing here locks, so setters and process must not run at the
 * same time. Feedback stays silent until setDamping has given the low-pass its weights.
 */
#include "dsp/reverb/CStereoModDelay_32.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Tarq
{
CStereoModDelay_32::CStereoModDelay_32() noexcept
{
    for (auto& c : ch)
        std::fill(std::begin(c.line), std::end(c.line), 0.0f);
    ch[0].depth = 110;
    ch[0].modAmplitude = 55.0f;
    ch[0].lfoRate = 490.0;
    ch[1].depth = 90;
    ch[1].modAmplitude = 45.0f;
    ch[1].lfoRate = 367.5;
}

void CStereoModDelay_32::restartLfo(Channel& c) noexcept
{
    c.lfoIncrement = c.lfoRate * 6.2831854820251465 / c.lfoSampleRate;
    c.lfoCoefficient = 2.0 * std::cos(c.lfoIncrement);
    // Seeds the recurrence one and two steps before lfoPhase, so the first step in process yields
    // sin(lfoPhase). At 44100 and a rate of 490 the increment is about 0.0698 rad, one cycle per
    // 90 samples.
    c.lfoState1 = std::sin(c.lfoPhase - c.lfoIncrement);
    c.lfoState2 = std::sin(c.lfoPhase - 2.0 * c.lfoIncrement);
    c.lfoDirty = false;
}

void CStereoModDelay_32::process(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (n < 1)
        return;
    for (auto& c : ch)
        if (c.lfoDirty)
            restartLfo(c);

    Channel& L = ch[0];
    Channel& R = ch[1];
    for (int i = 0; i < n; ++i)
    {
        const float xl = inL[i], xr = inR[i];
        float y[2];
        const float x[2] = {xl, xr};
        for (int k = 0; k < 2; ++k)
        {
            Channel& c = ch[k];
            // Positions run from 1 to kLength, and slot 0 mirrors slot kLength so that idx - 1 is
            // valid at position 1. With writePos 1 and modDelay 2.5, r is -1.5, wraps to 33998.5,
            // and the tap lies halfway between slots 33997 and 33998.
            float r = float(c.writePos) - c.modDelay;
            if (r < 1.0f)
                r += float(kLength);
            int idx = int(r);
            const float f = r - float(idx);
            // A position just below 1 plus the length rounds up to one past the ring: that is position 1.
            if (idx > kLength)
                idx -= kLength;
            const float a = c.line[idx - 1];
            const float b = c.line[idx];
            // The tap is read before this write, so even at modDelay 0 it gives the previous slot.
            // Adding keeps the feedback already waiting here.
            c.line[c.writePos] += x[k];
            y[k] = a + f * (b - a);
            c.lowpassState = c.dampCoeffState * c.lowpassState + c.dampCoeffInput * y[k];
        }
        outL[i] = y[0];
        outR[i] = y[1];

        int pL = L.writePos + L.loopLength;
        if (pL > kLength)
            pL -= kLength;
        int pR = R.writePos + R.loopLength;
        if (pR > kLength)
            pR -= kLength;
        // Assignment discards what the ring held from its last turn; the input is added when the
        // write position arrives. Both low-pass states must already be updated for this sample.
        L.line[pL] = -R.lowpassState * R.feedbackGain;
        R.line[pR] = -L.lowpassState * L.feedbackGain;

        for (auto& c : ch)
        {
            if (c.writePos == kLength)
            {
                c.line[0] = c.line[kLength];
                c.writePos = 1;
            }
            else
                ++c.writePos;
            const double s = c.lfoCoefficient * c.lfoState1 - c.lfoState2;
            c.lfoState2 = c.lfoState1;
            c.lfoState1 = s;
            c.modDelay = float((s + 1.0) * double(c.modAmplitude));
        }
    }
}

void CStereoModDelay_32::setLoopLengths(int lenL, int lenR) noexcept
{
    const int len[2] = {lenL, lenR};
    for (int k = 0; k < 2; ++k)
    {
        ch[k].loopLength = std::clamp(len[k], 0, kLength);
        for (int p = ch[k].loopLength; p < kLength; ++p)
            ch[k].line[p] = 0.0f;
    }
}

void CStereoModDelay_32::setLfoRates(double rateL, double rateR) noexcept
{
    const double r[2] = {rateL, rateR};
    for (int k = 0; k < 2; ++k)
        if (r[k] > 0.0)
        {
            ch[k].lfoRate = r[k];
            ch[k].lfoDirty = true;
        }
}

void CStereoModDelay_32::setModulationAmplitudes(int depthL, int depthR) noexcept
{
    // The read stays inside the line whatever the loop length.
    ch[0].depth = std::clamp(depthL, 0, kLength / 2);
    ch[1].depth = std::clamp(depthR, 0, kLength / 2);
    for (auto& c : ch)
        c.modAmplitude = float(c.depth) / 2.0f;
}

void CStereoModDelay_32::setFeedback(float gainL, float gainR) noexcept
{
    ch[0].feedbackGain = gainL;
    ch[1].feedbackGain = gainR;
}

void CStereoModDelay_32::setDamping(float d) noexcept
{
    for (auto& c : ch)
    {
        c.dampCoeffInput = 1.0f - d;
        c.dampCoeffState = d * dampingScale;
        c.lowpassState = 0.0f;
    }
}

void CStereoModDelay_32::clear() noexcept
{
    for (auto& c : ch)
    {
        std::fill(std::begin(c.line), std::end(c.line), 0.0f);
        c.lowpassState = 0.0f;
    }
}

void CStereoModDelay_32::setSampleRate(float rate) noexcept
{
    // Lengths scale by the ratio to the former rate, so sampleRate is overwritten last. From 44100
    // to 48000 a length of 268 becomes int(291.7) = 291.
    const float q = rate / sampleRate;
    for (auto& c : ch)
    {
        c.writePos = 1;
        c.loopLength = std::clamp(int(float(c.loopLength) * q), 0, kLength);
        c.depth = std::clamp(int(float(c.depth) * q), 0, kLength / 2);
        c.modAmplitude = float(c.depth) / 2.0f;
        if (rate > 1.0f)
        {
            c.lfoSampleRate = rate;
            c.lfoDirty = true;
        }
    }
    clear();
    sampleRate = rate;
}
} // namespace Tarq
