/*
 * Each input sample is compressed, low-passed and averaged until a channel's phase passes one
 * clock period; then process steps that channel's stage ring, saturates what comes out and holds
 * it, and the held value is smoothed, expanded and mixed back. updateDelayTime turns the time
 * value, or the tempo, into delaySeconds, from which process derives the clock at the start of a
 * block. Rate and block size changes go through rebuild, which clears the stages and sets
 * allocated; until then process returns at once.
 */
#include "dsp/effects/BucketDelay.h"

#include "dsp/effects/QuarterWave.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
// Whole notes of the tempo-synchronised times.
constexpr float kNoteLengths[18] = {1.0f / 32, 1.0f / 16, 1.0f / 8,  1.0f / 4, 1.0f / 2, 1.0f,
                                    1.0f / 48, 1.0f / 24, 1.0f / 12, 1.0f / 6, 1.0f / 3, 2.0f / 3,
                                    3.0f / 64, 3.0f / 32, 3.0f / 16, 3.0f / 8, 3.0f / 4, 3.0f / 2};

// Spans ten octaves: 0.5 gives about 523 Hz, 1.0 about 16.7 kHz.
float cutoffHz(float v) noexcept
{
    return 16.3516f * std::exp2(10.0f * v);
}

float poleCoefficient(float hz, float period) noexcept
{
    const float exponent = -6.2831855f * hz * period;
    // Past -104 the result would underflow a float, so zero is returned without the call; a zero
    // coefficient means no smoothing.
    return exponent < -104.0f ? 0.0f : std::exp(exponent);
}
} // namespace

BucketDelay::BucketDelay()
{
    for (auto* f : {&antiAlias, &reconstruction1, &reconstruction2})
    {
        f->setType(juce::dsp::StateVariableTPTFilterType::lowpass);
        f->setResonance(0.70710677f);
    }
}

void BucketDelay::updateDelayTime() noexcept
{
    const float v = std::clamp(params[kTime], 0.0f, 1.0f);
    if (sync != 0)
    {
        const float bpm = tempo > 0.0f ? tempo : 120.0f;
        // 240 / bpm is the length in seconds of a whole note of four beats. At 120 bpm a value of
        // 1.0 picks 3/2 notes, which is 3 s, and the halving below brings that to 0.75 s, within
        // the one-second limit.
        float seconds = kNoteLengths[std::clamp(int(v * 17.99f), 0, 17)] * 240.0f / bpm;
        while (seconds > 1.0f)
            seconds *= 0.5f;
        delaySeconds = std::max(seconds, 0.0001f);
    }
    else
        delaySeconds = 0.01f + 0.99f * v;
}

std::int32_t BucketDelay::getTailSamples() noexcept
{
    return std::int32_t(sampleRate * delaySeconds) + 45;
}

void BucketDelay::setSync(std::uint8_t mode) noexcept
{
    sync = mode;
    updateDelayTime();
}

void BucketDelay::setSampleRate(float rate)
{
    allocated = false;
    IEffect::setSampleRate(rate);
    rebuild();
}

void BucketDelay::setBlockSize(std::uint32_t frames)
{
    allocated = false;
    blockSize = frames;
    rebuild();
}

void BucketDelay::rebuild()
{
    const juce::dsp::ProcessSpec spec{double(sampleRate), juce::uint32(std::max<std::uint32_t>(blockSize, 1)), 2};
    for (auto* f : {&antiAlias, &reconstruction1, &reconstruction2})
    {
        f->setType(juce::dsp::StateVariableTPTFilterType::lowpass);
        f->prepare(spec);
    }
    envCoefficient = 100.0f / sampleRate;
    c50 = std::exp(-6.2831855f * 50.0f / sampleRate);
    // The seeds differ so that the channels do not share their noise, and must not be zero, since
    // shifts and xors keep a zero state at zero.
    const std::uint32_t seeds[2] = {3983823963u, 1885682927u};
    for (int c = 0; c < 2; ++c)
    {
        Channel& ch = channels[c];
        ch.envIn = ch.envOut = 0.0f;
        ch.dc = 0.0f;
        std::fill(std::begin(ch.stages), std::end(ch.stages), 0.0f);
        ch.writeIndex = 0;
        ch.phase = 0.0f;
        ch.random = seeds[c];
    }
    oscX = 0.0f, oscY = 1.0f, oscStep = 13.37f / sampleRate;
    updateDelayTime();
    allocated = true;
}

void BucketDelay::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParams) return;
    if (index == kMix)
    {
        // Mix is not stored itself; it writes dry and wet.
        const float dry = quarterCos(value), wet = quarterSin(value);
        if (dry != params[kDry] || wet != params[kWet]) parametersChanged = true;
        storeShared(params[kDry], dry);
        storeShared(params[kWet], wet);
        return;
    }
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (v == params[index]) return;
    storeShared(params[index], v);
    parametersChanged = true;
    if (index == kTime) updateDelayTime();
}

float BucketDelay::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

BucketDelay::BucketBuffer BucketDelay::getBucketBuffer(int channel) const noexcept
{
    return {channels[std::clamp(channel, 0, 1)].stages, kStages};
}

float BucketDelay::nextRandom(Channel& c) noexcept
{
    std::uint32_t s = c.random;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    c.random = s;
    // The top 23 bits scaled by 2^-22 give 0 to just under 2, so the result runs from -1 up to but
    // not including 1.
    return float((s * 1597334677u) >> 9) * 2.3841858e-7f - 1.0f;
}

void BucketDelay::process(float** io, int n) noexcept
{
    if (!allocated || n <= 0) return;
    const float clock = float(kStages) / delaySeconds;
    const float period = 1.0f / clock;
    // Held below the audio band's edge too, for the filters' sake at low host rates.
    const float cutoff = std::min(std::clamp(clock * 0.5f, 30.0f, 12000.0f), 0.45f * sampleRate);
    for (auto* f : {&antiAlias, &reconstruction1, &reconstruction2})
        f->setCutoffFrequency(cutoff);
    const float cHi = poleCoefficient(cutoffHz(params[kHighCut]), period);
    const float cLo = poleCoefficient(cutoffHz(params[kLowCut]), period);
    const float fb = 0.99f * params[kFeedback];
    const float drive = 4.99f * params[kDrive];
    const float hiss = 0.009f * params[kAge] + 0.001f;
    const float jitter = 0.5f * params[kAge];
    const float wobble = 0.02f * params[kWidth];
    const float w = params[kWidth];
    const float norm = 1.0f / (1.0f + w);
    const float inverseRate = 1.0f / sampleRate;

    for (int i = 0; i < n; ++i)
    {
        // Width 0 gives both channels the sum of left and right, width 1 gives them back
        // unchanged: left 1 and right 0 become 1 and 1, or stay 1 and 0.
        const float m = io[0][i] + io[1][i], s = (io[0][i] - io[1][i]) * w;
        const float inputs[2] = {(m + s) * norm, (m - s) * norm};
        for (int c = 0; c < 2; ++c)
        {
            Channel& ch = channels[c];
            const float x = inputs[c];
            ch.envIn += (std::fabs(x) - ch.envIn) * envCoefficient;
            // The 0.1 keeps silence from dividing by zero and caps the gain at 10; the expander
            // below multiplies by its own envelope to roughly undo this.
            const float compressed = x / (ch.envIn + 0.1f);
            ch.sum += antiAlias.processSample(c, compressed);
            ch.count += 1.0f;
            if (ch.phase > period)
            {
                const float avg = ch.sum / ch.count;
                float o = 0.0f;
                // A fast clock needs several steps per sample: at 10 ms it runs at 204.8 kHz, more
                // than four steps at 44.1 kHz. The slot is read before it is overwritten, so o is
                // 2,048 steps old, and the index mask needs kStages to stay a power of two.
                while (ch.phase > period)
                {
                    o = ch.stages[ch.writeIndex];
                    ch.highCut = (1.0f - cHi) * (fb * o + avg) + cHi * ch.highCut;
                    ch.lowCut = (1.0f - cLo) * ch.highCut + cLo * ch.lowCut;
                    ch.stages[ch.writeIndex] = ch.highCut - ch.lowCut;
                    ch.writeIndex = (ch.writeIndex + 1) & (kStages - 1);
                    ch.phase -= period;
                }
                // A stage output of 1 stays 1 at any drive while quieter ones are lifted: at full
                // drive 0.1 gives y = 0.5 and held = 0.4.
                const float y = o * (0.01f + drive);
                ch.held = y * (drive + 1.01f) / ((std::fabs(y) + 1.0f) * (0.01f + drive));
                ch.sum = avg;
                ch.count = 1.0f;
            }
            const float h = std::clamp(ch.held, -2.0f, 2.0f);
            const float z = h + 0.0625f - h * h * h / 32.0f - 0.0060240962f * h * h + nextRandom(ch) * hiss;
            const float q = reconstruction2.processSample(c, reconstruction1.processSample(c, z));
            ch.envOut += (std::fabs(q) - ch.envOut) * envCoefficient;
            const float v = q * ch.envOut;
            ch.dc = c50 * ch.dc + (1.0f - c50) * v;
            io[c][i] = x * params[kDry] + (v - ch.dc) * params[kWet];
            const float u = c == 0 ? oscX : oscY;
            const float j = nextRandom(ch) * jitter + (0.5f * u + 0.5f) * wobble;
            ch.phase += (1.0f + j) * inverseRate;
        }
        // oscX is updated from the new oscY; using the old values in both lines would make the
        // oscillation grow.
        oscY -= oscStep * oscX;
        oscX += oscStep * oscY;
    }
}
} // namespace Tarq::fx
