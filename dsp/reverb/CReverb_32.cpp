/*
 * Runs a stereo reverb and derives its settings. Setters store a value and run the numbered groups
 * that depend on it; the groups turn room size, decay and mode into comb lengths, feedback gains,
 * onset offsets and levels. process sends the input through pre-delay, smear and early pattern
 * into a shared ring, from which the combs build the tail, and mixes early, late and dry signal.
 * Later groups read what earlier ones wrote, so after a change of size or mode they must run in
 * ascending order.
 */
#include "dsp/reverb/CReverb_32.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Tarq
{
namespace
{
constexpr float R = CReverb_32::kRate;

struct ModeRow
{
    float t[12];
};
// One row per mode. Several entries form pairs of slope and offset that group 0 applies to
// roomSize, such as t[0] * d + t[1] for the base comb time.
constexpr ModeRow kModes[3] = {
    {{25.0f, 16.8f, 2.0f, 1.5f, 6.0f, 2.6f, 0.0f, 1.8f, 1.1f, 2.0f, 100.0f, 0.5f}},
    {{22.7f, 7.937f, 2.32f, 1.68f, 6.0f, 1.6f, 0.4f, 1.834f, 1.134f, 2.0f, 227.0f, 1.0f}},
    {{20.0f, 15.0f, 7.5f, 1.5f, 10.0f, 2.5f, 0.6f, 3.04f, 2.0f, 2.0f, 0.0f, 0.9f}},
};
constexpr float kOnsetPresets[3] = {0.0f, 0.15f, 0.3f};
constexpr float kWidthPresets[3] = {0.55f, 0.8f, 1.0f};
constexpr float kTailPresets[3] = {200.0f, 400.0f, 600.0f};

// Feedback coefficient of a one-pole low-pass: 1 at a frequency of zero, falling as fd rises. A
// scale of 2 pi places the -3 dB point at fd, and a smaller scale lowers that point in proportion.
float dampingCoefficient(float fd, float scale) noexcept
{
    const float c = std::cos(scale * fd / R);
    return 2.0f - (std::sqrt((1.0f - c) * (3.0f - c)) + c);
}
} // namespace

CReverb_32::CReverb_32()
{
    try
    {
        for (auto& d : preDelay)
            d = std::make_unique<CDelay_32>();
        for (int k = 0; k < kBank; ++k)
        {
            combs.push_back(std::make_unique<CComb_32>());
            allpasses.push_back(std::make_unique<CAllpass_32>());
        }
        pattern = std::make_unique<CPattern_32>();
        inputSmear = std::make_unique<CStereoModDelay_32>();
        tailSmear = std::make_unique<CStereoModDelay_32>();
        shifter = std::make_unique<SpectralPitchShifter>();
    }
    catch (const std::bad_alloc&)
    {
        return; // not valid; the adapter drops the engine
    }
    for (CBiQuad_32* b : {&highCutL, &lowCutL, &highCutR, &lowCutR})
        b->setSampleRate(R);
    shifter->setSampleRate(R);
    pattern->directGain = -0.5f;
    pattern->density = 1.0f;
    pattern->decay = std::min(1.0f, decayTime);
    // mode starts at -1, so this call is not taken for a repeat and sets up every group.
    setMode(0);
    valid = true;
}

CReverb_32::~CReverb_32() = default;

void CReverb_32::levelStep() noexcept
{
    const float d = roomSize;
    // The floor avoids a division by zero when very short decays drive the average to nothing.
    const double avg = averageDecayGain > 1e-9 ? averageDecayGain : 1e-9;
    lateLevel = float(std::sqrt((std::exp(1.38629 - 1.3375 * double(decayTime)) + 1.0) / avg));
    // Built on lateLevel, so it must come second. Dividing by the comb count plus 10 keeps the sum
    // of many combs from growing with room size.
    inputLevel = lateLevel * (0.2f * onsetSpread + 0.4f) * (1.2f * onsetSlope + 1.0f) * (0.5f * d + 0.5f) *
                 (1.05f * earlyLateBalance + 2.45f) / float(combCount + 10);
}

// Hands the comb its read position in each channel's ring. ringWrite counts down, so adding an
// offset reaches older samples. The inner modulo brings a long offset into range first. Before the
// first setBlockSize the ring is empty and nothing is passed on.
void CReverb_32::applyCombRings(int k) noexcept
{
    CComb_32& comb = *combs[size_t(k)];
    if (ringLength <= 0 || ring[0].empty())
        return;
    for (int c = 0; c < 2; ++c)
        comb.setRing(c, ring[c].data(), ringLength, (ringWrite[c] + comb.onsetOffset[c] % ringLength) % ringLength);
}

void CReverb_32::runGroup(int group) noexcept
{
    const ModeRow& row = kModes[std::clamp(mode, 0, 2)];
    const float* t = row.t;
    const float d = roomSize;
    switch (group)
    {
    case 0:
        // With roomSize 0.7071 in mode 0 this gives 4 + 4 + 6 = 14 combs, and baseTime becomes
        // 34.48 ms.
        combCount = std::min(int(6.0f * d) + 4 + int(t[4]), kBank);
        allpassPairs = 2;
        baseTime = t[0] * d + t[1];
        spanFactor = t[2] * d + t[3];
        allpassTime = t[7] * d + t[8];
        onsetSlope = t[6];
        earlyLevel = 0.6f - 0.6f * earlyLateBalance;
        break;
    case 1:
    {
        const int N = combCount;
        int e[2 * kBank + 2] = {};
        // The fixed seed makes the same settings yield the same lengths every time; group 4
        // reseeds for the same reason.
        randomSeed(noise, 34);
        const double start = baseTime, end = double(baseTime) * spanFactor;
        double prev = start;
        // Entries below this index are drawn separately for left and right, the rest are shared by
        // both sides. It is even, so pairs start on an even index: 14 combs at a fraction of 0.1
        // give 2, leaving one comb with differing sides.
        const int pairedFrom = 2 * int(stereoFraction * float(N));
        for (int i = 0; i < 2 * N;)
        {
            // Times rise geometrically from baseTime to baseTime * spanFactor, and the jitter is
            // scaled by the distance from the previous entry. The first entry has none, as prev
            // equals v there.
            const double v = start * std::pow(end / start, double(i) / double(2 * N));
            const double u = noise.nextUnit();
            const double jittered = v + (2.0 * u - 1.0) * (v - prev);
            prev = jittered;
            e[i] = int(jittered * 0.001 * R);
            if (i >= pairedFrom)
            {
                e[i + 1] = e[i];
                i += 2;
            }
            else
                i += 1;
        }
        // Deals the sorted lengths out so that each third of the bank spans short to long, with
        // sides swapped in places. For 14 combs G is 4: comb 5 gets entries 9 and 8, and combs 12
        // and 13 take the leftover 24 to 27. Every entry is used once.
        const int G = N / 3;
        for (int k = 0; k < N; ++k)
        {
            int l, r;
            if (k < G)
                l = e[6 * k], r = e[6 * k + 1];
            else if (k < 2 * G)
                l = e[6 * (k - G) + 3], r = e[6 * (k - G) + 2];
            else if (k < 3 * G)
                l = e[6 * (k - 2 * G) + 4], r = e[6 * (k - 2 * G) + 5];
            else
                l = e[2 * k + 1], r = e[2 * k];
            combs[size_t(k)]->setLengths(l, r);
        }
        // Combs out of use are emptied so that no old tail returns when the count grows.
        for (int k = N; k < kBank; ++k)
            if (!combs[size_t(k)]->clean)
                combs[size_t(k)]->clear();
        const int left = std::min(int(R * 0.001f * (0.9f * d + 0.6f) * 307.0f), CStereoModDelay_32::kLength);
        const int right = std::min(int(R * 0.001f * (0.9f * d + 0.6f) * 229.0f), CStereoModDelay_32::kLength);
        inputSmear->setLoopLengths(left, right);
        break;
    }
    case 2:
    {
        const double T = decayTime;
        const double X = 0.003 * double(baseTime);
        const double P = 1.0 / (double(R) * double(baseTime) * 0.001);
        // G1 is the gain one pass of baseTime needs for a 60 dB fall in T seconds, and g is the
        // same per sample, 10^(-3 / (R * T)). Raising g to a comb's length makes combs of
        // different lengths fade together: at 1.8 s a length of 1520 gets about 0.876.
        const double G1 = 1.0 / std::pow(10.0, X / T);
        const double g = std::pow(G1, P);
        for (int k = 0; k < combCount; ++k)
        {
            CComb_32& c = *combs[size_t(k)];
            c.decayFactor = g;
            for (int s = 0; s < 2; ++s)
            {
                c.feedbackGain[s] = float(std::pow(g, double(c.length[s])));
                c.filterState[s] = 0.0f;
            }
            c.damp = dampCoeff;
            c.undamp = 1.0f - dampCoeff;
        }
        // The tail smear decays in a fifth of the decay time, so it does not outlast the combs.
        const double G2 = 1.0 / std::pow(10.0, X / (0.2 * T));
        const double g2 = std::pow(G2, P);
        tailSmear->setFeedback(float(std::pow(g2, double(tailSmear->ch[0].loopLength))),
                               float(std::pow(g2, double(tailSmear->ch[1].loopLength))));
        tailSmear->setDamping(tailDampCoeff);
        averageDecayGain = (G1 + G2) * 0.5;
        // The input smear's decay is capped at one second and weakened further by the mode's
        // factor.
        const double G3 = double(t[11]) / std::pow(10.0, X / std::min(1.0, 0.2 * T));
        const double g3 = std::pow(G3, P);
        inputSmear->setFeedback(float(std::pow(g3, double(inputSmear->ch[0].loopLength))),
                                float(std::pow(g3, double(inputSmear->ch[1].loopLength))));
        inputSmear->setDamping(tailDampCoeff);
        break;
    }
    case 3:
    {
        const int N = std::max(combCount, 1);
        const int threshold = int(d * 0.22675738f * R);
        for (int k = 0; k < combCount; ++k)
        {
            CComb_32& c = *combs[size_t(k)];
            const int o = int(float(k) * 0.45351475f * R * onsetSpread / float(N));
            c.onsetSlope = onsetSlope;
            c.onsetThreshold = threshold;
            for (int s = 0; s < 2; ++s)
            {
                // Rounds the onset down to whole passes of the comb, so an offset of 3000 becomes
                // 2800 for a length of 1400. The gain below is then what the signal would have
                // after those passes, which keeps late-starting combs on the common decay curve.
                const int off = o - (o % c.length[s]);
                c.onsetOffset[s] = off;
                float gain = float(std::pow(c.decayFactor, double(off)));
                // Combs shorter than the threshold enter more quietly: with a slope of 0.4, a
                // length at half the threshold gets 0.85. A threshold of zero never passes this
                // test, so it is not divided by.
                if (c.length[s] < threshold)
                    gain *= 0.75f * onsetSlope * float(c.length[s]) / float(threshold) + 1.0f - 0.75f * onsetSlope;
                c.inputGain[s] = gain;
            }
            // Must follow the loop above, since it reads the offsets just set.
            applyCombRings(k);
        }
        break;
    }
    case 4:
    {
        randomSeed(noise, 34);
        const int P = allpassPairs;
        float a = allpassTime;
        // Subtracting 0.135 offsets the mean of the random 0.27 * u added below, so the times
        // still grow by about allpassSpan overall.
        const float step = (allpassSpan * a - a) / float(P) - 0.135f;
        int e[kBank / 2] = {};
        for (int k = 0; k < P; ++k)
        {
            const float u = float(noise.nextUnit());
            e[k] = int(a * 0.001f * R);
            a = a + step + 0.27f * u;
        }
        // Shuffles the lengths so that they do not simply rise along the chain; the clamp keeps
        // the index valid for any draw.
        for (int k = 0; k < P; ++k)
        {
            const int j = std::clamp(int(float(noise.nextUnit()) * float(P)), 0, P - 1);
            std::swap(e[j], e[k]);
        }
        for (int k = 0; k < P; ++k)
        {
            allpasses[size_t(2 * k)]->setLength(std::clamp(e[k], 10, 1000));
            int right = e[k];
            // Near full width the right side gets slightly longer all-passes, which makes the two
            // channels differ.
            if (width > 0.9f)
                right += int(100.0 * noise.nextUnit());
            allpasses[size_t(2 * k + 1)]->setLength(std::clamp(right, 10, 1000));
        }
        for (int k = 2 * P; k < kBank; ++k)
            if (!allpasses[size_t(k)]->clean)
                allpasses[size_t(k)]->clear();
        break;
    }
    case 5:
        for (auto& ap : allpasses)
            ap->gain = -0.5f;
        break;
    case 6:
        // Limits apply only to the design, so the getters still return the frequencies as they
        // were set.
        lowCutL.designHighPass(std::max(20.0f, std::min(10000.0f, lowCutHz)), 2.5f);
        lowCutR.designHighPass(std::max(20.0f, std::min(10000.0f, lowCutHz)), 2.5f);
        highCutL.designLowPass(std::min(0.48f * R, std::max(200.0f, highCutHz)), 2.5f);
        highCutR.designLowPass(std::min(0.48f * R, std::max(200.0f, highCutHz)), 2.5f);
        break;
    case 7:
    {
        const float m = modulation;
        float a, b;
        // Up to 0.6 modulation only deepens, beyond that only the rate rises. Both branches meet
        // at a = 1 and b = 1.2.
        if (m > 0.6f)
            a = 0.4f * m + 0.76f, b = 1.2f;
        else
            a = 1.0f, b = 2.0f * m;
        if (m == 0.0f)
            a = b = 0.0f;
        auto rate = [a](float k) {
            const float c = std::clamp(k * a, 0.0f, 1.0f);
            const float r = c * c * 19.95f + 0.05f;
            // Rounds the rate to a whole number of samples per cycle: k = 0.45 with a = 1 asks for
            // 4.09 Hz and gets 44100 / 10782.
            const int p = std::max(1, int(R / r));
            return double(R) / double(p);
        };
        auto depth = [b](float q) {
            const float c = std::clamp(q * b, 0.0f, 1.0f);
            return int(R * 0.05f * c * c);
        };
        inputSmear->setLfoRates(rate(0.19f), rate(0.23f));
        inputSmear->setModulationAmplitudes(depth(0.18f), depth(0.21f));
        tailSmear->setLfoRates(rate(0.45f), rate(0.35f));
        tailSmear->setModulationAmplitudes(depth(0.13f), depth(0.18f));
        break;
    }
    default:
        break;
    }
    levelStep();
}

void CReverb_32::setMode(int m) noexcept
{
    // Repeating the current mode changes nothing. A new one overwrites onset spread, width and
    // tail smear time with its presets, and the closing loop then rebuilds all groups from them.
    // mode is stored first because the groups pick their table row by it.
    m = std::clamp(m, 0, 2);
    if (m == mode)
        return;
    pattern->configure(m);
    mode = m;
    reset();
    setOnsetSpread(kOnsetPresets[m]);
    setWidth(kWidthPresets[m]);
    setTailSmearTime(0.0f, kTailPresets[m]);
    for (int g = 0; g <= 7; ++g)
        runGroup(g);
}

void CReverb_32::setDecayTime(float seconds) noexcept
{
    decayTime = std::clamp(seconds, 0.01f, 45.0f);
    pattern->decay = std::min(1.0f, decayTime);
    pattern->recompute(1);
    pattern->recompute(3);
    runGroup(2);
}

void CReverb_32::setDamping(float f) noexcept
{
    if (f > 15999.0f)
    {
        dampCoeff = 0.0f;
        dampingHz = 16000.0f;
    }
    else
    {
        dampingHz = std::max(5.0f, f);
        // Kept just below half the sample rate, where the cosine formula still falls steadily with
        // frequency.
        const float fd = std::min(0.49f * R, 1.38f * dampingHz);
        dampCoeff = dampingCoefficient(fd, 6.2831855f);
        // Its scale is 0.8 of the one above, so the smears are damped more than the combs: 10000
        // Hz gives about 0.27 against 0.22.
        tailDampCoeff = dampingCoefficient(fd, 5.0265484f);
    }
    runGroup(2);
}

void CReverb_32::setRoomSize(float x) noexcept
{
    // Stored as a square root, which getRoomSize undoes; 0.5 is kept as 0.7071, and the cap means
    // 1 reads back as about 0.98.
    roomSize = std::min(std::sqrt(std::max(x, 0.0f)), 0.99f);
    pattern->setTimeScale(roomSize);
    for (int g : {0, 1, 2, 3, 4, 7})
        runGroup(g);
}

void CReverb_32::setDirectGain(float) noexcept
{
    pattern->directGain = -0.5f;
    runGroup(3);
}

void CReverb_32::setOnsetSpread(float x) noexcept
{
    onsetSpread = std::clamp(x, 0.0f, 1.0f);
    pattern->level = std::clamp(0.5f * onsetSpread + 0.07f, 0.0f, 1.0f);
    pattern->recompute(1);
    pattern->recompute(3);
}

void CReverb_32::setEarlyLateBalance(float) noexcept
{
    earlyLateBalance = 0.3f;
    for (int g : {0, 3, 4})
        runGroup(g);
}

void CReverb_32::setDensity(float) noexcept
{
    for (int g = 0; g <= 4; ++g)
        runGroup(g);
    pattern->density = 1.0f;
}

void CReverb_32::setTailSmearTime(float, float ms) noexcept
{
    tailSmearTime = std::clamp(ms, 50.0f, 750.0f);
    // The right loop keeps the input smear's proportion of its left one.
    const int left = std::min(int(R * 0.001f * tailSmearTime), CStereoModDelay_32::kLength);
    const int right = std::min(int(R * 0.001f * tailSmearTime * (229.0f / 307.0f)), CStereoModDelay_32::kLength);
    tailSmear->setLoopLengths(left, right);
    // Smear feedback is derived from the loop lengths, so it has to be recomputed once they
    // change.
    runGroup(2);
}

void CReverb_32::setPredelay(float ms) noexcept
{
    predelayMs = std::clamp(ms, 0.0f, 1000.0f);
    const int len = std::min(int(predelayMs * 0.001f * R), CDelay_32::kCapacity);
    for (auto& d : preDelay)
        d->setLength(len);
}

void CReverb_32::setWidth(float x) noexcept
{
    width = std::clamp(x, 0.0f, 1.0f);
    // With little modulation, the lower half of the width range only opens the cross-mix and the
    // upper half only separates comb lengths: 0.3 gives 0 and 0.775, 0.55 gives 0.1 and 1.
    if (modulation > 0.2f)
    {
        stereoFraction = width;
        crossMix = std::sqrt(width);
    }
    else if (width < 0.5f)
    {
        stereoFraction = 0.0f;
        crossMix = std::sqrt(2.0f * width);
    }
    else
    {
        stereoFraction = 2.0f * width - 1.0f;
        crossMix = 1.0f;
    }
    pattern->setSpread(width);
}

void CReverb_32::setModulation(float x) noexcept
{
    const float v = std::min(x, 1.0f);
    modulation = v < 0.0f ? 0.1f : 0.9f * v + 0.1f;
    runGroup(7);
    // The width mapping switches at a modulation of 0.2, so it is evaluated again.
    setWidth(width);
}

void CReverb_32::setFilterFrequencies(float lowHz, float highHz) noexcept
{
    lowCutHz = lowHz;
    highCutHz = highHz;
    runGroup(6);
}

void CReverb_32::getFilterFrequencies(float* lowHz, float* highHz) noexcept
{
    if (lowHz != nullptr && highHz != nullptr)
    {
        *lowHz = lowCutHz;
        *highHz = highCutHz;
    }
}

void CReverb_32::setFilterSwitches(int low, int high) noexcept
{
    lowCutOn = low != 0;
    highCutOn = high != 0;
}

void CReverb_32::getFilterSwitches(int* low, int* high) noexcept
{
    if (low != nullptr && high != nullptr)
    {
        *low = lowCutOn ? 1 : 0;
        *high = highCutOn ? 1 : 0;
    }
}

void CReverb_32::setSampleRate(float hz)
{
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(hz > 0.0f))
        return;
    hostRate = hz;
    shifter->setSampleRate(hz);
    // Buffer sizes depend on the host rate. Without a block size yet, this call just returns
    // false.
    setBlockSize(blockSize);
    reset();
}

bool CReverb_32::setBlockSize(int n)
{
    // Stays zero until everything below succeeds, so process does nothing after a failed call.
    blockSize = 0;
    if (n < 1)
        return false;
    const int b = int(R * float(n) / hostRate);
    // The effects run at the internal rate, but a block is never larger than the buffers.
    const int frames = std::max(b, n);
    ringLength = int(0.6f * R);
    // The ring must be longer than a block, because process writes a whole block before the combs
    // read any of it.
    if (ringLength <= frames)
        ringLength = frames + 17;
    try
    {
        for (int c = 0; c < 2; ++c)
        {
            work[c].assign(size_t(frames + 11), 0.0f);
            earlyOut[c].assign(size_t(frames + 11), 0.0f);
            late[c].assign(size_t(frames + 11), 0.0f);
            ring[c].assign(size_t(ringLength), 0.0f);
            dryCopy[c].assign(size_t(n + 1), 0.0f);
        }
        shifter->setBlockSize(n);
        if (!pattern->allocateBlockBuffers(frames + 1))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The new buffers may have moved, so the combs are given fresh pointers and positions,
    // counting down from the last slot.
    ringWrite[0] = ringWrite[1] = ringLength - 1;
    for (int k = 0; k < kBank / 2; ++k)
        applyCombRings(k);
    runGroup(3);
    blockSize = n;
    return true;
}

void CReverb_32::reset() noexcept
{
    for (int k = 0; k < combCount; ++k)
        combs[size_t(k)]->clear();
    for (int k = 0; k < 2 * allpassPairs; ++k)
        allpasses[size_t(k)]->clear();
    for (CBiQuad_32* b : {&highCutL, &lowCutL, &highCutR, &lowCutR})
        b->reset();
    for (auto& d : preDelay)
        d->clear();
    pattern->clear();
    inputSmear->clear();
    tailSmear->clear();
    for (int c = 0; c < 2; ++c)
    {
        for (auto* v : {&work[c], &earlyOut[c], &late[c], &ring[c], &dryCopy[c]})
            std::fill(v->begin(), v->end(), 0.0f);
        emphasisState[c] = 0.0f;
    }
    shifter->reset();
    // Jumps straight to the targets, so no fade is heard after a reset.
    wet = wetTarget;
    dry = dryTarget;
}

void CReverb_32::process(float** in, float** out, int n) noexcept
{
    if (blockSize == 0 || blockSize < n || n <= 0 || in == nullptr || out == nullptr)
        return;
    const float* dryL = in[0];
    const float* dryR = in[1];
    // When output shares the input buffers, the dry signal is copied first so that the final mix
    // does not depend on them.
    if (in[0] == out[0] || in[1] == out[1])
    {
        std::copy(in[0], in[0] + n, dryCopy[0].data());
        std::copy(in[1], in[1] + n, dryCopy[1].data());
        dryL = dryCopy[0].data();
        dryR = dryCopy[1].data();
    }
    float* wl = work[0].data();
    float* wr = work[1].data();
    std::copy(in[0], in[0] + n, wl);
    std::copy(in[1], in[1] + n, wr);
    preDelay[0]->process(wl, n);
    preDelay[1]->process(wr, n);
    inputSmear->process(wl, wr, wl, wr, n);
    shifter->readFeedback(wl, wr, n);
    float* el = earlyOut[0].data();
    float* er = earlyOut[1].data();
    pattern->process(wl, wr, el, er, n);
    float* ll = late[0].data();
    float* lr = late[1].data();
    tailSmear->process(el, er, ll, lr, n);

    // Cross-feed with a constant sum: a crossMix of 1 keeps the channels apart, 0 gives each side
    // half of both.
    const float g1 = (0.5f * crossMix + 0.5f) * inputLevel;
    const float g2 = inputLevel - g1;
    for (int i = 0; i < n; ++i)
    {
        const float a = ll[i], b = lr[i];
        const float x[2] = {g1 * a + g2 * b, g1 * b + g2 * a};
        for (int c = 0; c < 2; ++c)
        {
            // Emphasises highs: a steady signal passes at gain 1 while one alternating each sample
            // is doubled. The previous sample is kept across blocks so the filter runs on without
            // a step.
            ring[c][size_t(ringWrite[c])] = 1.5f * x[c] - 0.5f * emphasisState[c];
            emphasisState[c] = x[c];
            if (--ringWrite[c] < 0)
                ringWrite[c] = ringLength - 1;
        }
    }

    // The smeared signal is now in the ring, so these buffers are free to collect the comb output.
    std::fill(ll, ll + n, 0.0f);
    std::fill(lr, lr + n, 0.0f);
    for (int k = 0; k < combCount; ++k)
    {
        // Two combs in every four have their outputs exchanged, which spreads the tail over both
        // sides.
        if ((k & 3) < 2)
            combs[size_t(k)]->process(ll, lr, n);
        else
            combs[size_t(k)]->process(lr, ll, n);
    }
    for (int j = 0; j < allpassPairs; ++j)
    {
        allpasses[size_t(2 * j)]->process(ll, ll, n);
        allpasses[size_t(2 * j + 1)]->process(lr, lr, n);
    }
    for (int i = 0; i < n; ++i)
    {
        ll[i] = earlyLevel * el[i] + lateLevel * ll[i];
        lr[i] = earlyLevel * er[i] + lateLevel * lr[i];
    }
    shifter->process(ll, lr, n);
    // The cuts act on the wet signal only and come after the shifter.
    if (highCutOn)
    {
        highCutL.process(ll, ll, n);
        highCutR.process(lr, lr, n);
    }
    if (lowCutOn)
    {
        lowCutL.process(ll, ll, n);
        lowCutR.process(lr, lr, n);
    }
    float* oL = out[0];
    float* oR = out[1];
    for (int i = 0; i < n; ++i)
    {
        oL[i] = dry * dryL[i] + wet * ll[i];
        oR[i] = dry * dryR[i] + wet * lr[i];
        // Gains approach their targets by a thousandth per sample, covering about 63 percent in
        // 1000 samples, to avoid clicks.
        dry += (dryTarget - dry) * 0.001f;
        wet += (wetTarget - wet) * 0.001f;
    }
}
} // namespace Tarq
