#include "dsp/reverb/CFdnReverb_32.h"

#include "dsp/primitives/ApplyGainRamp.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace Tarq
{
namespace
{
constexpr float kTapGains[6] = {0.6f, 0.6f, 0.55f, 0.5f, 0.4f, 0.4f};
constexpr float kTapBase[4][6] = {
    {351.6f, 578.75f, 965.89996f, 1661.85f, 2445.8f, 3629.35f},
    {478.75f, 739.69995f, 1270.35f, 2031.4f, 2881.1501f, 3985.5f},
    {1006.80005f, 2338.75f, 4319.9f, 5239.35f, 7620.1997f, 10380.551f},
    {1651.25f, 2986.0999f, 3684.1501f, 6609.4f, 8950.851f, 7558.5f},
};
constexpr float kModBase[16] = {1543, 9187, 2179, 4211, 3203, 8999, 6047, 7001,
                                2741, 6073, 9643, 7591, 3319, 6163, 7151, 3329};

struct FeedbackRoute
{
    int input; // 0 a, 1 b
    int group; // 0 d0..d7, 1 d8..d15
    int row;
    bool damped;
    int dampIndex;
};
constexpr FeedbackRoute kRoutes[16] = {
    {0, 0, 0, true, 0},  {1, 1, 1, true, 1},  {0, 0, 2, true, 2},  {1, 1, 3, true, 3},
    {0, 0, 4, false, 0}, {1, 1, 5, false, 0}, {1, 0, 6, false, 0}, {0, 1, 7, false, 0},
    {1, 1, 0, true, 4},  {0, 0, 1, true, 5},  {0, 1, 2, true, 6},  {1, 0, 3, true, 7},
    {1, 1, 4, false, 0}, {0, 0, 5, false, 0}, {1, 1, 6, false, 0}, {0, 0, 7, false, 0},
};

constexpr bool hadamardNegative(int r, int j) { return (__builtin_popcount(unsigned(r & j)) & 1) != 0; }

bool isPrime(int n) noexcept
{
    if (n < 2)
        return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

void rearm(CFdnReverb_32::Pair& p) noexcept
{
    if (std::fabs(p.current - p.target) <= 0.001f)
        p.current = p.current <= p.target ? p.target - 0.00101f : p.target + 0.00101f;
}

bool takeOver(CFdnReverb_32::Pair& p) noexcept
{
    if (!(std::fabs(p.current - p.target) > 0.001f))
        return false;
    p.current = p.target;
    return true;
}
} // namespace

CFdnReverb_32::CFdnReverb_32()
{
    for (auto& t : taps)
    {
        std::fill(std::begin(t.ring), std::end(t.ring), 0.0f);
        std::fill(std::begin(t.gain), std::end(t.gain), 0.0f);
        std::fill(std::begin(t.delay), std::end(t.delay), 0);
    }
    init();
}

CFdnReverb_32::~CFdnReverb_32() = default;

void CFdnReverb_32::init()
{
    std::fill(std::begin(gains), std::end(gains), 0.0f);
    for (Pair* p : {&variant, &preDelay, &lowCut, &highCut, &damping, &decay, &modulation})
        rearm(*p);
    inputCoeff = 0.7f;
    shimmer.setMaxBlock(12000);
    shimmer.setSampleRate(44100.0f);
    sizeIndex = -1;
}

int CFdnReverb_32::scaledLength(float s, float base) noexcept
{
    int n = int(s * base);
    if (n >= 4 && (n % 2) == 0)
        ++n;
    while (!isPrime(n))
        ++n;
    return n;
}

bool CFdnReverb_32::allocateBuffers()
{
    try
    {
        for (auto& t : taps)
        {
            t.tapCount = 6;
            std::copy(std::begin(kTapGains), std::end(kTapGains), t.gain);
        }
        for (int c = 0; c < 2; ++c)
        {
            earlyAllpass[c] = std::make_unique<PlainSection>();
            diffuser1[c] = std::make_unique<NestedSection>();
            diffuser2[c] = std::make_unique<NestedSection>();
            preDelayLine[c] = std::make_unique<PreDelayLine>();
            std::fill(std::begin(preDelayLine[c]->ring), std::end(preDelayLine[c]->ring), 0.0f);
        }
        bank = std::make_unique<DelayBank>();
        for (auto& line : bank->lines)
            std::fill(std::begin(line.ring), std::end(line.ring), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        freeBuffers();
        return false;
    }
    shimmer.reset();
    shimmer.inputGain = 0.45f;
    return true;
}

void CFdnReverb_32::freeBuffers()
{
    for (int c = 0; c < 2; ++c)
    {
        earlyAllpass[c].reset();
        diffuser1[c].reset();
        diffuser2[c].reset();
        preDelayLine[c].reset();
    }
    bank.reset();
    init();
}

void CFdnReverb_32::clear() noexcept
{
    for (auto& t : taps)
        std::fill(std::begin(t.ring), std::end(t.ring), 0.0f);
    inputState[0] = inputState[1] = 0.0f;
    highCutState[0] = highCutState[1] = 0.0f;
    lowCutState[0] = lowCutState[1] = lowCutPrev[0] = lowCutPrev[1] = 0.0f;
    if (bank)
    {
        for (int c = 0; c < 2; ++c)
        {
            earlyAllpass[c]->clear();
            diffuser1[c]->clear();
            diffuser2[c]->clear();
            std::fill(std::begin(preDelayLine[c]->ring), std::end(preDelayLine[c]->ring), 0.0f);
        }
        for (auto& line : bank->lines)
            std::fill(std::begin(line.ring), std::end(line.ring), 0.0f);
    }
    shimmer.reset();
}

void CFdnReverb_32::setParameter(int id, float v) noexcept
{
    switch (id)
    {
    case 0: mix = v; break;
    case 1: variant.target = v; break;
    case 2: decay.target = v; break;
    case 3: preDelay.target = v; break;
    case 4: damping.target = v; break;
    case 5: lowCut.target = v * v * v; break;
    case 6: highCut.target = v * v * v; break;
    case 7: balance = v; break;
    case 8: modulation.target = v; break;
    case 9: shimmer.setEnabled(v > 0.5f); break;
    case 10: shimmerAmount = v; break;
    case 11: shimmer.setInterval(v); break;
    case 12: shimmer.mode = int(v); break;
    default: break;
    }
}

void CFdnReverb_32::setSize(float factor) noexcept
{
    const float s = factor * 0.85f + 0.15f;
    clear();
    if (!bank)
        return;
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 6; ++k)
            taps[l].delay[k] = scaledLength(s, kTapBase[l][k]);
    earlyAllpass[0]->setDelay(float(scaledLength(s, 349.79f)));
    earlyAllpass[1]->setDelay(float(scaledLength(s, 503.55002f)));
    const float outer1[2] = {525.93f, 796.50995f}, inner1[2] = {731.49f, 501.72998f};
    const float outer2[2] = {782.27f, 359.18997f}, inner2[2] = {238.37001f, 676.25f};
    for (int c = 0; c < 2; ++c)
    {
        diffuser1[c]->setDelay(float(scaledLength(s, outer1[c])));
        diffuser1[c]->inner->setDelay(float(scaledLength(s, inner1[c])));
        diffuser2[c]->setDelay(float(scaledLength(s, outer2[c])));
        diffuser2[c]->inner->setDelay(float(scaledLength(s, inner2[c])));
    }
    for (int i = 0; i < 16; ++i)
    {
        bank->base[i] = float(scaledLength(s, kModBase[i]));
        bank->lines[i].targetDelay = bank->base[i];
    }
}

void CFdnReverb_32::process(float** channels, int n) noexcept
{
    if (!bank || channels == nullptr || n <= 0)
        return;
    for (int pos = 0; pos < n; pos += kChunk)
        processChunk(channels[0] + pos, channels[1] + pos, std::min(kChunk, n - pos));
}

void CFdnReverb_32::processChunk(float* left, float* right, int n) noexcept
{
    const bool variantChanged = takeOver(variant);
    if (takeOver(preDelay))
    {
        const float d = preDelay.current * 44096.0f + 2.0f;
        for (auto& line : preDelayLine)
        {
            line->delay = d;
            int r = int(float(line->writeIndex) - d);
            if (r < 0)
                r += kPreDelayRing;
            line->readIndex = r;
        }
    }
    if (takeOver(highCut))
        highCutCoeff = highCut.current;
    if (takeOver(lowCut))
        lowCutCoeff = 1.0f - lowCut.current;
    if (takeOver(damping))
        bank->damping.target = 0.8f - 0.8f * damping.current;
    if (takeOver(decay))
    {
        const float v = decay.current;
        bank->decay.target = v * 0.693f * (2.0f - v);
        bank->negDecay.target = -bank->decay.target;
    }
    if (takeOver(modulation))
        bank->lfoDepth = modulation.current * 30.0f;

    const int k = int(std::lround(variant.current * 4.0f));
    if (variantChanged || k != sizeIndex)
    {
        sizeIndex = k;
        static constexpr float kFactors[5] = {0.3f, 0.8f, 1.0f, 1.35f, 3.75f};
        setSize(k >= 1 && k <= 4 ? kFactors[k] : 0.3f);
    }

    const double phi = bank->lfoPhase;
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < 8; ++i)
    {
        const double a = phi + i * double(bank->lfoSpread);
        const double b = phi + (i + 1) * double(bank->lfoSpread);
        bank->lines[i].targetDelay = bank->base[i] + bank->lfoDepth * float(std::sin(twoPi * (a - std::floor(a))));
        bank->lines[8 + i].targetDelay =
            bank->base[8 + i] + bank->lfoDepth * float(std::sin(twoPi * (b - std::floor(b))));
    }
    const double next = phi + n * 0.00005;
    bank->lfoPhase = float(next - std::floor(next));

    shimmer.feedback = shimmerAmount * 0.57f;

    std::copy(left, left + n, work[0]);
    std::copy(right, right + n, work[1]);
    render(work[0], work[1], n);

    const float x = mix * 1.5707964f;
    const float wetTarget = 0.45f * std::sin(x);
    const float dryTarget = std::sin(x + 1.5707964f);
    float* host[2] = {left, right};
    for (int c = 0; c < 2; ++c)
    {
        applyGainRamp(work[c], n, gains[2 + c], wetTarget, 0.0075f);
        applyGainRamp(host[c], n, gains[c], dryTarget, 0.0075f);
        for (int i = 0; i < n; ++i)
            host[c][i] += work[c][i];
    }
}

void CFdnReverb_32::render(float* xl, float* xr, int n) noexcept
{
    const int fedCount = shimmer.takeQueued(fed[0], fed[1], n);
    const float q = shimmer.feedback;
    DelayBank& B = *bank;
    float* x[2] = {xl, xr};

    for (int j = 0; j < n; ++j)
    {
        float u[2];
        for (int c = 0; c < 2; ++c)
        {
            PreDelayLine& pd = *preDelayLine[c];
            float p = pd.ring[pd.readIndex];
            const int w = pd.writeIndex;
            if (++pd.readIndex == kPreDelayRing)
                pd.readIndex = 0;
            if (++pd.writeIndex == kPreDelayRing)
                pd.writeIndex = 0;
            pd.ring[w] = x[c][j];
            if (q > 0.0f && j < fedCount)
                p += q * fed[c][j];
            inputState[c] += inputCoeff * (p - inputState[c]);
            u[c] = inputState[c];

            float e = u[c];
            for (int stage = 0; stage < 2; ++stage)
            {
                TapLine& t = taps[stage * 2 + c];
                float sum = e;
                for (int k = 0; k < t.tapCount; ++k)
                {
                    int r = t.writeIndex - t.delay[k];
                    if (r < 0)
                        r += kTapRing;
                    sum += t.gain[k] * t.ring[r];
                }
                t.ring[t.writeIndex] = e;
                if (++t.writeIndex == kTapRing)
                    t.writeIndex = 0;
                e = sum;
            }
            early[c][j] = earlyAllpass[c]->tick(e);
        }

        const float a = diffuser2[0]->tick(diffuser1[0]->tick(u[0]));
        const float b = diffuser2[1]->tick(diffuser1[1]->tick(u[1]));

        B.decay.current += (B.decay.target - B.decay.current) * 0.015625f;
        B.negDecay.current += (B.negDecay.target - B.negDecay.current) * 0.015625f;
        B.damping.current += (B.damping.target - B.damping.current) * 0.015625f;
        const float g = B.decay.current, h = B.negDecay.current, damp = B.damping.current;

        float d[16];
        for (int i = 0; i < 16; ++i)
        {
            ModLine& m = B.lines[i];
            m.currentDelay += (m.targetDelay - m.currentDelay) * m.smoothing;
            float pos = float(m.writeIndex) - m.currentDelay;
            if (pos < 0.0f)
                pos += float(kModRing);
            if (pos >= float(kModRing))
                pos = 0.0f;
            const int i0 = int(pos);
            const int i1 = i0 + 1 < kModRing ? i0 + 1 : 0;
            const float f = pos - float(i0);
            d[i] = m.ring[i0] + f * (m.ring[i1] - m.ring[i0]);
        }

        float late[2] = {0.0f, 0.0f};
        for (int i = 0; i < 8; ++i)
        {
            late[0] += d[i];
            late[1] += d[8 + i];
        }

        const float in[2] = {a, b};
        for (int line = 0; line < 16; ++line)
        {
            const FeedbackRoute& route = kRoutes[line];
            const float* src = d + route.group * 8;
            float z = in[route.input];
            for (int jj = 0; jj < 8; ++jj)
                z += (hadamardNegative(route.row, jj) ? h : g) * src[jj];
            float value;
            if (route.damped)
            {
                float& s = B.dampState[route.dampIndex];
                s = damp * s + (1.0f - damp) * z;
                value = 0.5f * s;
            }
            else
                value = 0.5f * z;
            ModLine& m = B.lines[line];
            m.ring[m.writeIndex] = value;
            if (++m.writeIndex == kModRing)
                m.writeIndex = 0;
        }
        xl[j] = late[0];
        xr[j] = late[1];
    }

    const float earlyTarget = std::clamp(2.0f - 2.0f * balance, 0.0f, 1.0f);
    const float lateTarget = std::clamp(2.0f * balance, 0.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
    {
        applyGainRamp(early[c], n, gains[4 + c], earlyTarget, 0.0075f);
        applyGainRamp(x[c], n, gains[6 + c], lateTarget, 0.0075f);
        for (int i = 0; i < n; ++i)
            x[c][i] += early[c][i];
    }

    shimmer.process(xl, xr, n);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            highCutState[c] += (x[c][i] - highCutState[c]) * highCutCoeff;
            const float hx = highCutState[c];
            lowCutState[c] = (lowCutState[c] + hx - lowCutPrev[c]) * lowCutCoeff;
            lowCutPrev[c] = hx;
            x[c][i] = lowCutState[c];
        }
}
} // namespace Tarq
