/*
 * process writes a stereo block into the queue's slots in block[4] and block[5], filters it there,
 * and runs a phase vocoder per channel and ratio into block[0] to block[3]. The mix goes back over
 * the same slots, is optionally chorused by smear, held to the input's level and only then
 * published to the queue. takeQueued and readFeedback both consume from that queue, so a sample
 * handed to one is gone for the other. The arrays must be at least as long as the queue, because
 * its positions index them directly.
 */
#include "dsp/reverb/SpectralPitchShifter.h"

#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Tarq
{
namespace
{
// Tolerance for gains: closer than this to 1 counts as unity, and below it counts as zero.
constexpr float kSteady = 6.1035156e-5f;
constexpr double kTwoPiD = 6.283185307179586;

// Peak follower: the distance to the rectified sample shrinks by the attack factor when rising and
// by the release factor otherwise.
inline void follow(float& e, const float* x, int n, float attack, float release) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float m = std::fabs(x[i]);
        e = m + (e - m) * (m > e ? attack : release);
    }
}
} // namespace

SpectralPitchShifter::SpectralPitchShifter()
{
    for (int k = 0; k < kFrame; ++k)
        window[k] = float(0.5 - 0.5 * std::cos(kTwoPiD * k / kFrame));
    smear.setLoopLengths(268, 422);
    smear.setModulationAmplitudes(43, 59);
    smear.setLfoRates(0.7701980471611023, 1.1053739786148071);
    smear.setFeedback(0.0676446184515953f, 0.014389771036803722f);
    smear.setDamping(0.26f); // weights 0.156 (state) and 0.74 (input)
    resize(1024, 1024);
    reset();
}

SpectralPitchShifter::~SpectralPitchShifter() = default;

// Growing the arrays allocates, so this belongs outside the audio thread.
void SpectralPitchShifter::resize(int arrayLength, int queueSize)
{
    for (auto& b : block)
        b.resize(size_t(std::max(arrayLength, 1)), 0.0f);
    queue.setTotalSize(std::max(queueSize, 2));
}

void SpectralPitchShifter::setBlockSize(int n)
{
    // The queue keeps one slot free; its storage needs every slot.
    resize(std::max(n, 1) + 1, std::max(n, 1) + 1);
}

void SpectralPitchShifter::setMaxBlock(int n)
{
    resize(std::max(n, 2), std::max(n, 2));
}

void SpectralPitchShifter::clearVoice(Voice& v) noexcept
{
    // Voice must stay plain data for this to be valid. It also leaves rover at 0, which frameStep
    // takes as the sign of a fresh voice.
    std::memset(&v, 0, sizeof(Voice));
}

void SpectralPitchShifter::reset() noexcept
{
    queue.reset();
    smear.clear();
    inputEnvelope = outputEnvelope = 0.0f;
    for (auto& v : voices)
        clearVoice(v);
    for (auto& b : block)
        std::fill(b.begin(), b.end(), 0.0f);
}

void SpectralPitchShifter::setSampleRate(float rate) noexcept
{
    if (!(rate > 0.0f))
        return;
    sampleRate = rate;
    // The distance falls to 1% in rate / 100 samples on attack and in about rate samples on
    // release: 10 ms and 1 s, or 480 and 48000 samples at 48000.
    attackCoeff = std::pow(0.01f, 99.999992f / rate);
    releaseCoeff = std::pow(0.01f, 0.99999994f / rate);
    smear.setSampleRate(rate);
}

void SpectralPitchShifter::setInterval(float s) noexcept
{
    // s is in semitones: 12 gives 2 and 0.5. An s of 0 gives exactly 1, which process treats as a
    // voice switched off.
    ratioUp = std::exp2(s / 12.0f);
    ratioDown = std::exp2(-s / 12.0f);
}

void SpectralPitchShifter::setEnabled(bool on) noexcept
{
    // Only the change from off to on resets, so samples queued before a pause do not sound, and
    // repeated calls leave a running shifter alone.
    if (on && !enabled)
        reset();
    enabled = on;
}

// Streams n samples through one voice and transforms a frame whenever the input buffer fills,
// which happens every kFrame - kLatency samples. The voice carries buffers and phases between
// calls, so a stream may be cut into runs of any length, but must keep its voice and its order.
void SpectralPitchShifter::frameStep(Voice& v, int n, const float* in, float* out, float ratio, float rate) noexcept
{
    if (v.rover == 0)
        v.rover = kLatency;
    const double freqPerBin = double(rate) / kFrame;
    const double expected = kTwoPiD / kOversampling;
    for (int i = 0; i < n; ++i)
    {
        v.inFifo[v.rover] = in[i] * inputGain;
        // Output comes from the frame finished earlier, so a cleared voice starts with silence.
        out[i] = v.outFifo[v.rover - kLatency];
        ++v.rover;
        if (v.rover < kFrame)
            continue;
        v.rover = kLatency;

        for (int k = 0; k < kFrame; ++k)
            v.spectrum[k] = v.inFifo[k] * window[k];
        fft.forward(v.spectrum, v.spectrum);

        for (int k = 0; k < kBins; ++k)
        {
            float re, im;
            if (k == 0)
                re = v.spectrum[0], im = 0.0f;
            else if (k == kBins - 1)
                re = v.spectrum[1], im = 0.0f;
            else
                re = v.spectrum[2 * k], im = v.spectrum[2 * k + 1];
            const float magn = 2.0f * std::sqrt(re * re + im * im);
            const float phase = std::atan2(im, re);
            // The phase advance since the last frame, less what a tone centred on bin k would
            // show, tells how far the tone lies off centre. A remainder of half of expected at bin
            // 10 gives 10.5 bins, times freqPerBin.
            double d = double(phase - v.lastPhase[k]) - double(k) * expected;
            v.lastPhase[k] = phase;
            d -= kTwoPiD * std::floor((d + M_PI) / kTwoPiD); // into [-pi, pi)
            v.anaMagn[k] = magn;
            v.anaFreq[k] = float((double(k) + d * kOversampling / kTwoPiD) * freqPerBin);
        }

        std::fill(std::begin(v.synMagn), std::end(v.synMagn), 0.0f);
        std::fill(std::begin(v.synFreq), std::end(v.synFreq), 0.0f);
        for (int k = 0; k < kBins; ++k)
        {
            // With ratio 2, bin 10 lands on 20 and odd bins stay empty. With 0.5, bins 10 and 11
            // both land on 5: their magnitudes add and the later frequency wins. Targets past the
            // last bin are dropped.
            const int j = int(float(k) * ratio);
            if (j >= 0 && j < kBins)
            {
                v.synMagn[j] += v.anaMagn[k];
                v.synFreq[j] = v.anaFreq[k] * ratio;
            }
        }

        // The real part of the inverse of a one-sided spectrum is half the Hermitian inverse for the
        // inner bins, so the real inverse transform takes those at half weight.
        for (int k = 0; k < kBins; ++k)
        {
            double p = double(v.sumPhase[k]);
            // The two terms add up to the bin's frequency, counted in bins, times expected: a tone
            // at 10.5 bins advances by 10.5 * expected per frame.
            p += kTwoPiD * (double(v.synFreq[k]) - double(k) * freqPerBin) / freqPerBin / kOversampling +
                 double(k) * expected;
            // Wrapping to one turn keeps the running phase precise once it is stored as float.
            p -= kTwoPiD * std::floor(p / kTwoPiD);
            v.sumPhase[k] = float(p);
            const float m = v.synMagn[k];
            const float re = m * std::cos(float(p));
            const float im = m * std::sin(float(p));
            if (k == 0)
                v.spectrum[0] = re;
            else if (k == kBins - 1)
                v.spectrum[1] = re;
            else
            {
                v.spectrum[2 * k] = 0.5f * re;
                v.spectrum[2 * k + 1] = 0.5f * im;
            }
        }
        fft.inverse(v.spectrum, v.spectrum);

        // The second windowing fades the frame edges, where changed phases no longer meet, before
        // the overlapping frames are summed.
        for (int k = 0; k < kFrame; ++k)
            v.outAccum[k] += 2.0f * window[k] / 8192.0f * v.spectrum[k];
        // The first kHop samples are handed out and the sum moves down by as many. The freed tail
        // must be zero because the next frame adds to it.
        std::memcpy(v.outFifo, v.outAccum, sizeof(float) * kHop);
        std::memmove(v.outAccum, v.outAccum + kHop, sizeof(float) * (2 * kFrame - kHop));
        std::fill(v.outAccum + 2 * kFrame - kHop, v.outAccum + 2 * kFrame, 0.0f);
        // The newest kLatency samples stay at the front as the overlap for the next frame.
        std::memmove(v.inFifo, v.inFifo + kHop, sizeof(float) * kLatency);
    }
}

void SpectralPitchShifter::process(const float* left, const float* right, int n) noexcept
{
    if (!enabled || n <= 0)
        return;
    int start[2], size[2];
    // The free space may wrap round the end of the arrays, so it comes as two runs. Input beyond
    // their total is not taken.
    queue.prepareToWrite(n, start[0], size[0], start[1], size[1]);
    if (size[0] + size[1] <= 0)
        return;
    float* qL = block[4].data();
    float* qR = block[5].data();
    std::copy(left, left + size[0], qL + start[0]);
    std::copy(right, right + size[0], qR + start[0]);
    std::copy(left + size[0], left + size[0] + size[1], qL + start[1]);
    std::copy(right + size[0], right + size[0] + size[1], qR + start[1]);

    const float fs = sampleRate;
    // One-pole low-pass weights. Subtracting a low-passed copy from the signal, as done for the 10
    // Hz and highPassHz stages, leaves a high-pass.
    const float aDc = std::exp(-kTwoPi * 10.0f / fs);
    const float aHp = std::exp(-kTwoPi * highPassHz / fs);
    const float aLp = std::exp(-kTwoPi * lowPassHz / fs);
    for (int r = 0; r < 2; ++r)
    {
        float* q[2] = {qL + start[r], qR + start[r]};
        for (int i = 0; i < size[r]; ++i)
            for (int c = 0; c < 2; ++c)
            {
                float x = q[c][i];
                dcState[c] = aDc * dcState[c] + (1.0f - aDc) * x;
                x -= dcState[c];
                // The input level is taken from the left channel alone, after the DC stage but
                // before the other filters. The output level below also uses only the left.
                if (c == 0)
                {
                    const float m = std::fabs(x);
                    inputEnvelope = m + (inputEnvelope - m) * (m > inputEnvelope ? attackCoeff : releaseCoeff);
                }
                hpState[c] = aHp * hpState[c] + (1.0f - aHp) * x;
                x -= hpState[c];
                lpState[c] = aLp * lpState[c] + (1.0f - aLp) * x;
                q[c][i] = lpState[c];
            }
    }

    float ratioA[2] = {0, 0}, ratioB[2] = {0, 0};
    bool onA = false, onB = false;
    switch (mode)
    {
    case 0:
        ratioA[0] = ratioA[1] = ratioUp;
        onA = true;
        break;
    case 1:
        ratioA[0] = ratioUp;
        ratioA[1] = ratioDown;
        onA = true;
        break;
    case 2:
        ratioA[0] = ratioA[1] = ratioUp;
        ratioB[0] = ratioB[1] = ratioDown;
        onA = onB = true;
        break;
    // Other modes leave both pairs off, and the block becomes silence.
    default:
        break;
    }
    // A pair at ratio 1 is skipped and adds nothing; the dry signal does not take its place.
    if (ratioA[0] == 1.0f)
        onA = false;
    if (ratioB[0] == 1.0f)
        onB = false;

    for (int r = 0; r < 2; ++r)
    {
        if (size[r] <= 0)
            continue;
        // Voices 0 and 1 serve the first ratio pair, 2 and 3 the second. The first run must be
        // finished before the second, since the voices continue across the wrap.
        for (int c = 0; c < 2; ++c)
        {
            const float* in = block[4 + c].data() + start[r];
            float* outA = block[c].data() + start[r];
            float* outB = block[2 + c].data() + start[r];
            if (onA)
                frameStep(voices[c], size[r], in, outA, ratioA[c], fs);
            else
                std::fill(outA, outA + size[r], 0.0f);
            if (onB)
                frameStep(voices[2 + c], size[r], in, outB, ratioB[c], fs);
            else
                std::fill(outB, outB + size[r], 0.0f);
        }
    }

    // Two voices peaking at 1 together sum to 0.9 at this gain.
    const float g = (onA && onB) ? 0.45f : 1.0f;
    const bool unscaled = std::fabs(1.0f - g) < kSteady;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
        {
            float* q = block[4 + c].data() + start[r];
            const float* a = block[c].data() + start[r];
            const float* b = block[2 + c].data() + start[r];
            for (int i = 0; i < size[r]; ++i)
            {
                float v = onA && onB ? a[i] + b[i] : onA ? a[i] : onB ? b[i] : 0.0f;
                q[i] = unscaled ? v : g * v;
            }
        }

    if (chorusOn)
        for (int r = 0; r < 2; ++r)
            smear.process(qL + start[r], qR + start[r], qL + start[r], qR + start[r], size[r]);

    for (int r = 0; r < 2; ++r)
        follow(outputEnvelope, qL + start[r], size[r], attackCoeff, releaseCoeff);

    // This only ever attenuates: an input level of 0.2 against an output level of 0.5 gives 0.4,
    // while a quieter output keeps 1. The divisor is above the input level, which is not negative,
    // so it cannot be zero.
    levelGain = outputEnvelope > inputEnvelope ? inputEnvelope / outputEnvelope : 1.0f;
    if (levelGain < kSteady || std::fabs(1.0f - levelGain) >= kSteady)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
            {
                float* q = block[4 + c].data() + start[r];
                const float gain = levelGain < kSteady ? 0.0f : levelGain;
                for (int i = 0; i < size[r]; ++i)
                    q[i] *= gain;
            }
    // Publishing comes last, so readers do not meet samples that are still being worked on.
    queue.finishedWrite(size[0] + size[1]);
}

// Overwrites left and right with queued samples and returns how many, which may be fewer than n;
// the rest of the arrays stays untouched. At or below kReadThreshold nothing is taken.
int SpectralPitchShifter::takeQueued(float* left, float* right, int n) noexcept
{
    if (n <= 0 || queue.getNumReady() <= kReadThreshold)
        return 0;
    int start[2], size[2];
    queue.prepareToRead(n, start[0], size[0], start[1], size[1]);
    const float* qL = block[4].data();
    const float* qR = block[5].data();
    std::copy(qL + start[0], qL + start[0] + size[0], left);
    std::copy(qR + start[0], qR + start[0] + size[0], right);
    std::copy(qL + start[1], qL + start[1] + size[1], left + size[0]);
    std::copy(qR + start[1], qR + start[1] + size[1], right + size[0]);
    queue.finishedRead(size[0] + size[1]);
    return size[0] + size[1];
}

void SpectralPitchShifter::readFeedback(float* left, float* right, int n) noexcept
{
    if (n <= 0 || queue.getNumReady() <= kReadThreshold)
        return;
    const float g = feedback;
    int start[2], size[2];
    queue.prepareToRead(n, start[0], size[0], start[1], size[1]);
    const float* q[2] = {block[4].data(), block[5].data()};
    float* out[2] = {left, right};
    // A gain below kSteady adds nothing, yet the samples are still consumed below, so the queue
    // keeps draining.
    if (g >= kSteady)
        for (int c = 0; c < 2; ++c)
        {
            int o = 0;
            for (int r = 0; r < 2; ++r)
                for (int i = 0; i < size[r]; ++i, ++o)
                    out[c][o] += std::fabs(1.0f - g) < kSteady ? q[c][start[r] + i] : g * q[c][start[r] + i];
        }
    queue.finishedRead(size[0] + size[1]);
}
} // namespace Tarq
