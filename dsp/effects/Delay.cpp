/*
 * Delays sound through two circular lines and mixes the filtered echoes back in. allocate must
 * come before process does anything: it has setSampleRate build the buffers and replay the stored
 * parameters, which set the lengths and smoother targets. In the modes with feedback, process
 * reads a line, filters the echo, writes input plus feedback and mixes the echo with the input,
 * partly through a short modulated delay. Parameter, sync and tempo changes meet in
 * updateDelayLengths, and publishLengths copies the result for other threads.
 */
#include "dsp/effects/Delay.h"

#include "dsp/effects/QuarterWave.h"
#include "foundation/SharedValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace Tarq::fx
{
namespace
{
// Note lengths in whole notes: six straight, six triplet (two thirds of those) and six dotted (one
// and a half times those).
constexpr float kShortTable[18] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f,    1.0f / 48,
                                   1.0f / 24, 1.0f / 12, 1.0f / 6, 1.0f / 3, 2.0f / 3, 3.0f / 64, 3.0f / 32,
                                   3.0f / 16, 3.0f / 8,  3.0f / 4, 3.0f / 2};
// The same three groups with nine lengths each, so the straight ones reach 4 whole notes and the
// dotted ones 6.
constexpr float kLongTable[27] = {1.0f / 32, 1.0f / 16, 1.0f / 8,  1.0f / 4,  1.0f / 2, 1.0f,     2.0f,
                                  3.0f,      4.0f,      1.0f / 48, 1.0f / 24, 1.0f / 12, 1.0f / 6, 1.0f / 3,
                                  2.0f / 3,  4.0f / 3,  2.0f,      8.0f / 3,  3.0f / 64, 3.0f / 32, 3.0f / 16,
                                  3.0f / 8,  3.0f / 4,  3.0f / 2,  3.0f,      4.5f,      6.0f};
constexpr float kDepthTable[5] = {0.33f, 0.33f, 0.33f, 1.0f, 0.0f};
constexpr float kDefaults[Delay::kNumParameters] = {0.7f, 0.3f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1.0f, 0.0f, 0.0f};

inline void step(EffectSmoother& s) noexcept { s.current += (s.target - s.current) * s.coefficient; }
} // namespace

Delay::Delay(bool shortCap) : shortCapacity(shortCap)
{
    std::copy(std::begin(kDefaults), std::end(kDefaults), params);
    // The smoothers inside the lines are not listed here, so setSampleRate and reset treat them by
    // hand.
    smoothers = {&dry, &wet, &mods[0].depth, &mods[1].depth};
}

Delay::~Delay() { freeBuffers(); }

void Delay::freeBuffers() noexcept
{
    for (auto& l : lines)
    {
        l.buffer.reset();
        l.length = 0;
    }
    for (auto& m : mods)
        m.buffer.reset();
}

void Delay::allocate()
{
    // isAllocated needs both flags, so the call below rebuilds after a release but returns at once
    // when the buffers already exist.
    allocationRequested = true;
    setSampleRate(sampleRate);
}

void Delay::release()
{
    allocationRequested = false;
    allocated = false;
    freeBuffers();
}

void Delay::setSampleRate(float rate)
{
    if (rate == sampleRate && isAllocated())
        return;
    // Written this way round so that a NaN rate is refused along with zero and negative ones.
    if (!(rate > 0.0f))
        return;
    IEffect::setSampleRate(rate);
    if (!allocationRequested)
        return;

    allocated = false;
    freeBuffers();
    maxLen = int((shortCapacity ? 5.0f : 10.0f) * rate);
    // At least 3, because modulate wraps its positions modulo modLength - 1.
    if (modLength == 0)
        modLength = std::max(3, int(0.015f * rate));
    bool ok = maxLen > 0;
    for (auto& l : lines)
    {
        // After the first failure the remaining requests are skipped; then everything is freed and
        // allocated stays false, so process leaves the audio untouched.
        l.buffer.reset(ok ? new (std::nothrow) float[size_t(maxLen)] : nullptr);
        ok = ok && l.buffer != nullptr;
    }
    for (auto& m : mods)
    {
        m.buffer.reset(ok ? new (std::nothrow) float[size_t(modLength)] : nullptr);
        ok = ok && m.buffer != nullptr;
    }
    if (!ok)
    {
        freeBuffers();
        return;
    }
    for (auto& l : lines)
    {
        std::fill(l.buffer.get(), l.buffer.get() + maxLen, 0.0f);
        l.length = maxLen;
        l.write = 0;
        l.target = l.current = float(maxLen);
        // The remaining gap halves 16 times a second, at 48000 Hz once every 3000 samples.
        l.glide = 1.0f - std::exp2(-16.0f / rate);
        l.highState = l.lowState = 0.0f;
        for (EffectSmoother* s : {&l.feedback, &l.lowCoeff, &l.highCoeff})
        {
            s->ratio = rateRatio;
            s->coefficient = s->baseCoefficient * rateRatio;
            s->current = s->target = 0.0f;
        }
    }
    for (auto& m : mods)
    {
        std::fill(m.buffer.get(), m.buffer.get() + modLength, 0.0f);
        m.write = 0;
        m.phase = 0.0f;
    }
    allocated = true;
    // allocated has to be true by now, or updateDelayLengths would return early. The -1 gets the
    // stored values past the equality test in setParameter, which derives the targets again with
    // the new rateRatio. In index order, kMix follows kDry and kWet and sets both gains last.
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float old = params[i];
        storeShared(params[i], -1.0f);
        setParameter(i, old);
    }
    publishLengths();
}

// Empties the sound but keeps buffers and settings. The line smoothers and lengths jump to their
// targets, so no earlier movement carries on.
void Delay::reset() noexcept
{
    IEffect::reset();
    if (!isAllocated())
        return;
    for (auto& l : lines)
    {
        std::fill(l.buffer.get(), l.buffer.get() + l.length, 0.0f);
        l.highState = l.lowState = 0.0f;
        for (EffectSmoother* s : {&l.feedback, &l.lowCoeff, &l.highCoeff})
            s->current = s->target;
        l.write = 0;
        l.current = l.target;
        l.glide = 1.0f - std::exp2(-16.0f / sampleRate);
    }
    publishLengths();
    for (auto& m : mods)
    {
        std::fill(m.buffer.get(), m.buffer.get() + modLength, 0.0f);
        m.write = 0;
        m.phase = 0.0f;
    }
}

// Asked outside the render too: the first line's length as last published, never the gliding value itself.
std::int32_t Delay::getTailSamples() noexcept { return std::int32_t(getDelaySamples(1)); }

void Delay::setSync(std::uint8_t mode) noexcept
{
    sync = mode;
    updateDelayLengths();
}

void Delay::setTempo(float bpm) noexcept
{
    if (bpm == tempo)
        return;
    tempo = bpm;
    updateDelayLengths();
}

void Delay::skip(int) noexcept
{
    if (!isAllocated())
        return;
    for (auto& l : lines)
        l.current = l.target;
    for (auto& m : mods)
        m.depth.current = m.depth.target;
    publishLengths();
}

int Delay::lineSamples(int line) const noexcept
{
    const float v = params[kTime];
    const int m = mode();
    long long samples;
    if (sync != 0)
    {
        const float entry = shortCapacity ? kShortTable[std::clamp(int(v * 17.99f), 0, 17)]
                                          : kLongTable[std::clamp(int(v * 26.99f), 0, 26)];
        const float bpm = tempo >= 1.0f ? tempo : 120.0f;
        samples = (long long)(double(entry) * 240.0 * double(sampleRate) / double(bpm));
        if (samples <= 0)
            samples = maxLen / 2;
    }
    else
    {
        // Runs from 1 ms to the full capacity. The widener's second line takes a hundredth of it,
        // up to 50 ms in the short form.
        float seconds = (shortCapacity ? 4.999f : 9.999f) * v + 0.001f;
        if (line == 1 && m == kWidener)
            seconds *= 0.01f;
        samples = (long long)(seconds * sampleRate);
        // Less than one sample becomes 1 ms: the widener at time 0 gets 0.48 samples at 48000 Hz,
        // so 48.
        if (samples <= 0)
            samples = (long long)(sampleRate * 0.001f);
    }
    if (line == 1 && m >= kWidener)
        samples += (long long)(double(samples) * double(params[kStretch]));
    // Halving instead of clamping keeps a synced time in a simple ratio to the tempo: a dotted
    // whole note at 60 bpm lasts 6 s and becomes 3 s in the 5 s line.
    while (samples > maxLen)
        samples >>= 1;
    return int(samples);
}

void Delay::updateDelayLengths() noexcept
{
    if (!isAllocated())
        return;
    for (int k = 0; k < 2; ++k)
    {
        Line& l = lines[k];
        // At least one sample: a read of the sample about to be overwritten would be a full-line delay.
        l.target = l.current = float(std::clamp(lineSamples(k), 1, l.length));
    }
    publishLengths();
}

void Delay::updateDepthScales() noexcept
{
    const int m = mode();
    const float scale = (m >= 0 && m < 5) ? kDepthTable[m] : 0.0f;
    for (auto& s : mods)
        s.depthScale = scale * params[kModulation];
    if (m == kPingPong)
        mods[0].depthScale = params[kModulation];
}

float Delay::getDelaySamples(int line) const noexcept { return loadShared(shownLengths[std::clamp(line - 1, 0, 1)]); }

void Delay::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParameters || params[index] == value)
        return;
    storeShared(params[index], value);
    parametersChanged = true;
    switch (index)
    {
    case kDry:
        dry.target = value;
        break;
    case kWet:
        wet.target = value;
        break;
    case kMix:
        dry.target = quarterCos(value);
        storeShared(params[kDry], dry.target);
        wet.target = quarterSin(value);
        storeShared(params[kWet], wet.target);
        break;
    case kMode:
        updateDepthScales();
        updateDelayLengths();
        break;
    case kTime:
    case kStretch:
        updateDelayLengths();
        break;
    case kFeedback:
        // The factor keeps the loop gain below 1 at a value of 1, so repeats die away.
        for (auto& l : lines)
            l.feedback.target = 0.95f * value;
        break;
    case kHighCut:
        // A coefficient of 0 leaves the low-pass open, so value 1 cuts nothing, while 0.5 gives
        // 0.75 at a rateRatio of 1.
        for (auto& l : lines)
            l.highCoeff.target = std::clamp((1.0f - value * value) * rateRatio, 0.0f, 0.99f);
        break;
    case kLowCut:
        for (auto& l : lines)
            l.lowCoeff.target = std::clamp(value * value * rateRatio, 0.0f, 0.99f);
        break;
    case kModulation:
        updateDepthScales();
        break;
    default:
        break;
    }
}

float Delay::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Delay::setParameterByName(int index, const char* name) noexcept
{
    static const std::map<std::string, int> names = {
        {"mono", 0}, {"stereo", 1}, {"cross", 2}, {"pingpong", 3}, {"widener", 4}};
    int value = 0;
    // Tested first because find builds a std::string from name, which must not be done from null.
    if (name != nullptr)
    {
        const auto it = names.find(name);
        if (it != names.end())
            value = it->second;
    }
    setParameter(index, float(value));
}

// Has to run before the sample's writeLine, while l.write still marks the oldest sample. A length
// of 100.25 mixes three quarters of the sample 100 back with a quarter of the one 101 back. One
// wrap is enough because the length stays within l.length.
inline float Delay::readLine(Line& l) noexcept
{
    l.current += (l.target - l.current) * l.glide;
    const int i = int(l.current);
    const float f = l.current - float(i);
    int a = l.write - i;
    if (a < 0)
        a += l.length;
    int b = a - 1;
    if (b < 0)
        b += l.length;
    return (1.0f - f) * l.buffer[std::size_t(a)] + f * l.buffer[std::size_t(b)];
}

inline float Delay::echo(Line& l, float y) noexcept
{
    step(l.feedback);
    step(l.lowCoeff);
    step(l.highCoeff);
    // Low-pass first; then a second low-pass is subtracted, which takes out the lows. The result
    // is used for output and feedback alike, so each repeat is filtered again.
    l.highState = y + l.highCoeff.current * (l.highState - y);
    l.lowState += (l.highState - l.lowState) * l.lowCoeff.current;
    return l.highState - l.lowState;
}

inline void Delay::writeLine(Line& l, float x) noexcept
{
    l.buffer[std::size_t(l.write)] = x;
    if (++l.write == l.length)
        l.write = 0;
}

inline float Delay::modulate(ModStage& m, float x) noexcept
{
    const float p = m.phase;
    float shape;
    // Two parabolas stand in for a sine between 0 and 1: phase 0 gives 0.5, 0.25 gives 1 and 0.75
    // gives 0.
    if (p < 0.5f)
        shape = 0.5f + 4.0f * p - 8.0f * p * p;
    else
    {
        const float q = p - 0.5f;
        shape = 0.5f - 4.0f * q + 8.0f * q * q;
    }
    m.phase += 4.0f / sampleRate;
    if (m.phase >= 1.0f)
        m.phase -= 1.0f;
    const int slots = modLength - 1;
    m.depth.target = m.depthScale * 0.35f * float(modLength) * shape;
    step(m.depth);
    // The 0.49 offset remains even without modulation; a depthScale of 1 takes the position to at
    // most 0.84 of modLength, inside the buffer.
    const float position = m.depth.current + 0.49f * float(modLength);
    const int i = int(position);
    const float f = position - float(i);
    // m(k) is the sample written k samples ago; the write position holds the oldest.
    int a = (m.write - i) % slots;
    if (a < 0)
        a += slots;
    int b = (m.write - (i - 1)) % slots;
    if (b < 0)
        b += slots;
    const float out = f * m.buffer[std::size_t(a)] + (1.0f - f) * m.buffer[std::size_t(b)];
    m.buffer[std::size_t(m.write)] = x;
    if (++m.write == slots)
        m.write = 0;
    return out;
}

void Delay::process(float** channels, int n) noexcept
{
    if (!isAllocated() || channels == nullptr || n <= 0)
        return;
    const int m = mode();
    if (m < kMono || m > kWidener)
        return;
    float* L = channels[0];
    float* R = channels[1];
    Line& l1 = lines[0];
    Line& l2 = lines[1];
    for (int i = 0; i < n; ++i)
    {
        const float inL = L[i], inR = R[i];
        // The widener just delays the right channel: the left one, the gains and the feedback stay
        // out of it.
        if (m == kWidener)
        {
            const float y = readLine(l2);
            writeLine(l2, inR);
            R[i] = y;
            continue;
        }
        step(dry);
        step(wet);
        const float e1 = echo(l1, readLine(l1));
        switch (m)
        {
        case kMono:
        {
            writeLine(l1, inL + inR + l1.feedback.current * e1);
            const float w = 0.5f * wet.current * modulate(mods[0], e1);
            L[i] = inL * dry.current + w;
            R[i] = inR * dry.current + w;
            break;
        }
        case kStereo:
        {
            const float e2 = echo(l2, readLine(l2));
            writeLine(l1, inL + l1.feedback.current * e1);
            writeLine(l2, inR + l2.feedback.current * e2);
            L[i] = inL * dry.current + wet.current * modulate(mods[0], e1);
            R[i] = inR * dry.current + wet.current * modulate(mods[1], e2);
            break;
        }
        case kCross:
        {
            // Taken before either line is written, so each line gets the other's echo from the
            // same moment. The left input is heard first on the right.
            const float e2 = echo(l2, readLine(l2));
            writeLine(l1, inL + l1.feedback.current * e2);
            writeLine(l2, inR + l2.feedback.current * e1);
            L[i] = inL * dry.current + wet.current * modulate(mods[1], e2);
            R[i] = inR * dry.current + wet.current * modulate(mods[0], e1);
            break;
        }
        default: // ping-pong
        {
            const float e2 = echo(l2, readLine(l2));
            writeLine(l1, 0.5f * (inL + inR) + l1.feedback.current * e2);
            writeLine(l2, modulate(mods[0], e1));
            L[i] = inL * dry.current + wet.current * e1;
            R[i] = inR * dry.current + wet.current * e2;
            break;
        }
        }
    }
    publishLengths();
}

void Delay::publishLengths() noexcept
{
    for (int k = 0; k < 2; ++k)
        storeShared(shownLengths[k], lines[k].current);
}

juce::String Delay::getParameterText(int index, float value)
{
    if (index == kHighCut || index == kLowCut)
    {
        // The cap at 0.99 keeps the logarithm finite. Value 0.5 at a rateRatio of 1 gives c = 0.25
        // and 2019 Hz; value 1 would go past the top and shows 22050 Hz.
        const float c = std::max(0.0f, std::min(value * value * rateRatio, 0.99f));
        int f = int(std::log(1.0f - c) * -7018.733f);
        f = std::min(f, 22050);
        if (f < 6)
            f = 5;
        return juce::String(f) + " Hz";
    }
    return IEffect::getParameterText(index, value);
}
} // namespace Tarq::fx
