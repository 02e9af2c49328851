/*
 * Incoming audio is written to a power-of-two ring per channel and read back at a distance behind
 * the write head equal to the pattern value times the pattern length. Pattern values pass through
 * a short queue, so a jump is known some samples before the read head makes it and the output can
 * be faded to zero in time. Every processed or skipped block ends in advance, which moves the
 * musical position and the write head and publishes the state for display. New pattern tables
 * arrive through one atomic index that says which side may touch the shared buffer.
 */
#include "dsp/effects/Glitch.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Tarq::fx
{
namespace
{
// Pattern lengths in whole notes: straight, triplet and dotted values.
constexpr float kLengths[15] = {1.0f / 8, 1.0f / 4, 1.0f / 2,  1.0f,     2.0f,     1.0f / 12, 1.0f / 6, 1.0f / 3,
                                2.0f / 3, 4.0f / 3, 3.0f / 16, 3.0f / 8, 3.0f / 4, 3.0f / 2,  3.0f};
constexpr int kGuardBefore = 4, kGuardAfter = 5;

float smoothStep(float e) noexcept
{
    // Rises from 0 to 1 with zero slope at both ends, so a linear fade put through it starts and
    // stops without a corner; 0.25 becomes about 0.10.
    return e * e * e * (e * (6.0f * e - 15.0f) + 10.0f);
}

float step(EffectSmoother& s) noexcept
{
    return s.current += (s.target - s.current) * s.coefficient;
}
} // namespace

Glitch::Glitch() : patterns(size_t(kPatterns) * kPatternStride, 0.0f), offeredTable(size_t(kPatternStride), 0.0f)
{
    smoothers = {&shift, &depth};
}

void Glitch::fillPattern(float* target, const float* table) noexcept
{
    std::copy_n(table, kPoints, target + 1);
    // The points form a cycle: index 0 repeats the last one and the two after the end repeat the
    // first two, so interpolation across the seam needs no special case.
    target[0] = target[kPoints];
    target[kPoints + 1] = target[1];
    target[kPoints + 2] = target[2];
}

bool Glitch::offerPattern(int k, const float* table) noexcept
{
    // A value of 0 or more means the previous table is still waiting, and writing now could tear
    // the copy in takeOfferedPattern.
    if (k < 0 || k >= kPatterns || offered.load(std::memory_order_acquire) >= 0) return false;
    fillPattern(offeredTable.data(), table);
    // Stored after the fill with release order, so a reader that sees k also sees the whole table.
    offered.store(k, std::memory_order_release);
    return true;
}

void Glitch::takeOfferedPattern() noexcept
{
    const int k = offered.load(std::memory_order_acquire);
    if (k < 0) return;
    std::copy_n(offeredTable.data(), kPatternStride, pattern(k));
    offered.store(-1, std::memory_order_release);
}

int Glitch::smoothLength() const noexcept
{
    // The look-ahead ring holds 64 values.
    return std::clamp(int(params[kSmooth]), 1, kLookAhead);
}

double Glitch::patternSamples() const noexcept
{
    // A whole note lasts about 240 / tempo seconds: a length of 1/4 at tempo 120 and 44100 Hz
    // gives 22050 samples.
    return double(params[kLength]) * double(sampleRate) * 239.99998 / double(tempo);
}

std::int32_t Glitch::getTailSamples() noexcept
{
    return std::int32_t(params[kLength] * 239.99998f * sampleRate / tempo);
}

float Glitch::getPatternPosition() const noexcept
{
    return float(std::fmod(position, double(params[kLength])) / double(params[kLength]));
}

Glitch::Shown Glitch::shown() const noexcept
{
    const int state = shownState.load(std::memory_order_relaxed);
    return {state & 0xff, (state & 0x100) != 0, (state & 0x200) != 0, shownPosition.load(std::memory_order_relaxed)};
}

void Glitch::publish() noexcept
{
    shownState.store(activePattern | (playing ? 0x100 : 0) | (keyTrigger ? 0x200 : 0), std::memory_order_relaxed);
    shownPosition.store(getPatternPosition(), std::memory_order_relaxed);
}

float Glitch::patternValue(float x) noexcept
{
    const float* P = pattern(activePattern);
    const float p = x * float(kPoints);
    const float whole = std::floor(p);
    const int i = int(whole) & (kPoints - 1);
    const float value = P[i] + (P[i + 1] - P[i]) * (p - whole);
    // Both smoothers move one step per call, so calling this more than once per sample would speed
    // up their glides.
    const float offset = step(shift), scale = step(depth);
    return limit((value + offset) * scale, 0.0f, 1.0f);
}

void Glitch::allocate()
{
    int size = 1;
    // Rounding up to a power of two lets a bit mask wrap the index; 44100 Hz needs 529200 samples
    // and gets 1048576.
    while (size < int(sampleRate * 12.0f))
        size <<= 1;
    for (auto& h : historyData)
    {
        h.reset(new (std::nothrow) float[size_t(size + kGuardBefore + kGuardAfter)]);
        if (h == nullptr)
        {
            // A failure on the second channel also frees the first, so process never meets half a
            // history.
            release();
            return;
        }
        std::fill_n(h.get(), size + kGuardBefore + kGuardAfter, 0.0f);
    }
    historySize = size;
    writeIndex = 0;
    IEffect::reset();
    onFirstNoteOn();
    allocated = true;
}

void Glitch::release()
{
    allocated = false;
    for (auto& h : historyData)
        h.reset();
    historySize = 0;
}

void Glitch::reset() noexcept
{
    IEffect::reset();
    for (auto& h : historyData)
        if (h != nullptr) std::fill_n(h.get(), historySize + kGuardBefore + kGuardAfter, 0.0f);
    onFirstNoteOn();
}

float Glitch::history(int ch, std::int64_t index) const noexcept
{
    // The mask also wraps negative indices correctly, which matters for reads reaching back before
    // the first written sample.
    return historyData[ch][std::size_t(kGuardBefore + (index & (historySize - 1)))];
}

void Glitch::start(int patternIndex) noexcept
{
    activePattern = std::clamp(patternIndex, 0, kPatterns - 1);
    float* P = pattern(activePattern);
    // Guard points are renewed here because the owner can write points directly through pattern()
    // without going through fillPattern.
    P[0] = P[kPoints];
    P[kPoints + 1] = P[1];
    P[kPoints + 2] = P[2];
    writeCount = readCount = 0;
    shift.current = shift.target;
    depth.current = depth.target;
    const float first = limit(depth.current * (shift.current + P[0]), 0.0f, 1.0f);
    // Queues F - 1 copies of the opening value. Process pushes one value and reads one per sample,
    // so each is used F - 1 samples after it was computed; with F = 4, three are waiting at the
    // start.
    for (int i = 0; i < smoothLength() - 1; ++i)
        push(first);
    previousValue = first;
    position = 0.0;
    fadeTarget = fadeLevel = 1.0f;
    playing = true;
}

void Glitch::onFirstNoteOn() noexcept
{
    if (!keyTrigger) start(selectedPattern);
}

void Glitch::noteOn(int note, int) noexcept
{
    if (!keyTrigger || note < keyBase || note > keyBase + 11) return;
    // Twelve consecutive keys from keyBase select patterns 0 to 11, and a new key restarts the
    // pattern even while another is held.
    stopFade = 1.0f;
    activeNote = note;
    start(note - keyBase);
}

void Glitch::noteOff(int note) noexcept
{
    // Only the most recent key stops playback; releasing an earlier one changes nothing.
    if (keyTrigger && playing && note == activeNote)
    {
        playing = false;
        stopFade = 1.0f;
    }
}

void Glitch::setKeyTrigger(bool on) noexcept
{
    if (on == keyTrigger) return;
    playing = false;
    stopFade = 1.0f;
    keyTrigger = on;
}

void Glitch::topUp() noexcept
{
    const int F = smoothLength();
    // Keeps the queue at F - 1 values when the smoothing length changes. Going from 8 to 4 drops
    // the oldest four of seven; going from 4 to 8 appends four copies of the current value.
    if (writeCount - readCount >= F) readCount = writeCount - (F - 1);
    const float g = patternValue(getPatternPosition());
    while (writeCount - readCount < F - 1)
        push(g);
}

void Glitch::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || given[index] == v) return;
    given[index] = v;
    switch (index)
    {
    case kMix:
        storeShared(params[kMix], v);
        storeShared(params[kDry], quarterCos(v));
        storeShared(params[kWet], quarterSin(v));
        break;
    case kLength:
        // For example 0.5 gives index 7, a third of a whole note; 1.0 would give 15 and is clamped
        // to 14.
        storeShared(params[kLength], kLengths[std::clamp(int(15.0f * v), 0, 14)]);
        break;
    case kDepth:
        depth.target = v;
        storeShared(params[kDepth], depth.target);
        break;
    case kShift:
        shift.target = v;
        storeShared(params[kShift], shift.target);
        break;
    default:
        storeShared(params[index], v);
        break;
    }
    topUp();
    parametersChanged = true;
}

float Glitch::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Glitch::advance(int n) noexcept
{
    // The wrap at 192 whole notes is a multiple of every entry in kLengths, so it does not shift
    // the phase of the pattern.
    position = std::fmod(position + double(n) / ((239.99998 / double(tempo)) * double(sampleRate)), kWrap);
    writeIndex += n;
    publish();
}

void Glitch::skip(int numSamples) noexcept
{
    // Time runs on without audio being written, so the pattern is still in step with the tempo
    // when processing resumes.
    takeOfferedPattern();
    advance(numSamples);
}

void Glitch::process(float** channels, int n) noexcept
{
    takeOfferedPattern();
    if (!allocated || historySize == 0 || n <= 0) return;
    const float* x[2] = {channels[0], channels[1]};
    bool loud = false;
    for (int ch = 0; ch < 2 && !loud; ++ch)
        for (int i = 0; i < n && !loud; ++i)
            loud = std::fabs(x[ch][i]) >= 3.0517578e-5f;
    // Restarted by any block with a sample of at least 2^-15, so signalPresent stays true for
    // about one pattern length after the last such block.
    if (loud) signalCountdown = int(patternSamples());
    signalCountdown -= n;
    signalPresent = signalCountdown > 0;

    const std::int64_t mask = historySize - 1;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* h = historyData[ch].get() + kGuardBefore;
        for (int i = 0; i < n; ++i)
            h[(writeIndex + i) & mask] = x[ch][i];
        // Interpolation reads up to two samples past the newest one; repeating it there stops
        // those reads from picking up audio a full ring old.
        const float last = h[(writeIndex + n - 1) & mask];
        h[(writeIndex + n) & mask] = last;
        h[(writeIndex + n + 1) & mask] = last;
    }

    const int F = smoothLength();
    const float dry = params[kDry], wet = params[kWet];
    if (playing && wet > 0.001f)
    {
        const double length = patternSamples();
        // The 1024 samples held back keep the furthest read from running into the part of the ring
        // that this block has just overwritten.
        const float L = float(std::min(double(historySize - 1024), length));
        const double d = 1.0 / length;
        // Starts F samples ahead of the current position to make up for the delay through the
        // queue.
        double pos = std::fmod(position, double(params[kLength])) / double(params[kLength]) + F * d;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* h = historyData[ch].get();
            h[kGuardBefore - 1] = h[kGuardBefore + historySize - 1];
            h[kGuardBefore + historySize] = h[kGuardBefore];
            h[kGuardBefore + historySize + 1] = h[kGuardBefore + 1];
        }
        const float rate = 1.0f / float(F);
        for (int i = 0; i < n; ++i)
        {
            const float g = patternValue(float(pos - std::floor(pos)));
            push(g);
            const float g1 = lookAhead[(writeCount - 2) & (kLookAhead - 1)];
            const float gd = lookAhead[readCount++ & (kLookAhead - 1)];

            // Read speed in samples per sample: 1 when the pattern value is steady, large when it
            // jumps.
            const float s1 = std::fabs((g1 - g) * L + 1.0f);
            if (s1 > 6.0f)
                fadeTarget = -1.0f;
            else if (s1 < 4.0f)
                fadeTarget = std::clamp(fadeTarget + rate, -1.0f, 1.0f);
            fadeLevel = limit(fadeLevel + std::clamp(fadeTarget - fadeLevel, -rate, rate), 0.0f, 1.0f);

            const float s2 = std::fabs(1.0f + (previousValue - gd) * L);
            // Fades out a nearly stationary read head, which would otherwise output an almost
            // constant value: speed 0.01 gives 0, 0.05 gives 0.44 and 0.1 or more gives 1.
            gateTarget = s2 < 0.01f ? 0.0f : std::min(s2, 0.1f) * 11.111111f - 0.111111f;
            gateLevel = limit(gateLevel + std::clamp(gateTarget - gateLevel, -rate, rate), 0.0f, 1.0f);

            // Computed in double because writeIndex keeps growing and a float would lose the
            // fraction.
            const double r = double(writeIndex + i + 1 - F) - double(gd) * double(L);
            const double whole = std::floor(r);
            const auto k = std::int64_t(whole);
            const float t = float(r - whole);
            const float level = wet * smoothStep(fadeLevel) * smoothStep(gateLevel);
            for (int ch = 0; ch < 2; ++ch)
            {
                const float p0 = history(ch, k - 1), p1 = history(ch, k), p2 = history(ch, k + 1),
                            p3 = history(ch, k + 2);
                // Cubic through four neighbours that equals p1 at t = 0 and p2 at t = 1.
                const float v =
                    p1 +
                    0.5f * t *
                        (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
                channels[ch][i] = lastOutput[ch] = level * v + dry * channels[ch][i];
            }
            previousValue = gd;
            pos += d;
        }
    }
    else if (playing)
    {
        // patternValue does not run in this branch, so the smoothers jump to their targets instead
        // of gliding from old values later.
        shift.current = shift.target;
        depth.current = depth.target;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                channels[ch][i] *= dry;
    }
    else
    {
        shift.current = shift.target;
        depth.current = depth.target;
        for (int i = 0; i < n; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // Stopped playback keeps the F - 1 sample delay of the read head, and the last
                // played output is crossfaded into it over F samples.
                const float normal = wet * history(ch, writeIndex + i + 1 - F) + dry * channels[ch][i];
                channels[ch][i] = normal + (lastOutput[ch] - normal) * stopFade;
            }
            stopFade = limit(stopFade - 1.0f / float(F), 0.0f, 1.0f);
        }
    }
    advance(n);
}
} // namespace Tarq::fx
