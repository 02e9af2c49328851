/*
 * Plays a step pattern from a preset record as a gain on each channel. A control tick advances the
 * position, the start delay and the fade-in, and stores the modulation offsets; audio blocks then
 * turn that state into two target gains and slew toward them. When a block needs no audio, the
 * same slew can be advanced without samples. The record is read afresh on each use, and without
 * one the audio is left alone.
 */
#include "dsp/effects/TranceGate.h"

#include "dsp/primitives/DspMath.h"
#include "state/records/EffectRecords.h"

#include <algorithm>
#include <cmath>

namespace
{
// A step lasts its entry divided by the tempo, in seconds: 15 at 120 BPM is 0.125 s, a sixteenth.
// The second row is two thirds of the first (triplets), the third one and a half times it
// (dotted).
constexpr float kStepLength[TranceGate::kSpeeds] = {3.75f,  7.5f,   15.0f, 30.0f, 60.0f, 120.0f, 240.0f,
                                                    2.5f,   5.0f,   10.0f, 20.0f, 40.0f, 80.0f,  160.0f,
                                                    5.625f, 11.25f, 22.5f, 45.0f, 90.0f, 180.0f, 360.0f};
constexpr float kDelayLength[TranceGate::kDelays] = {1.0f, 15.0f, 30.0f, 60.0f, 120.0f, 240.0f, 480.0f, 720.0f, 960.0f};
constexpr float kSettled = 1.0f / 16384.0f;

// Only two speeds can shuffle; 0 means none.
int shufflePeriod(int speed) noexcept
{
    return speed == 1 ? 4 : speed == 2 ? 2 : 0;
}

// Bytes 41.. and 45.. of the record: four bytes of step bits per side.
bool stepOn(const TG_PRESET& p, bool right, int step) noexcept
{
    // Eight steps per byte, lowest bit first: left step 10 is bit 2 of settings[2].
    return (p.settings[(right ? 5 : 1) + step / 8] >> (step % 8)) & 1;
}

float stepLevel(const TG_PRESET& p, bool right, int step) noexcept
{
    return float(Tarq::i8(p.steps[(right ? 32 : 0) + step])) * (1.0f / 127.0f);
}
} // namespace

// Clamps the record's values so that they can index the tables. A loop start equal to the length
// is allowed and means the pattern plays once.
TranceGate::Shape TranceGate::readShape() const noexcept
{
    Shape s;
    s.speed = std::clamp(int(preset->speed), 0, kSpeeds - 1);
    s.length = std::clamp(int(preset->length), 1, 32);
    s.loopStart = std::clamp(int(preset->loopStart), 0, s.length);
    s.delay = std::clamp(int(preset->delay), 0, kDelays - 1);
    s.fade = std::clamp(int(preset->fadeIn), 0, kDelays - 1);
    return s;
}

void TranceGate::setPreset(const TG_PRESET* record, float controlTickRate) noexcept
{
    // The pointer is kept, so the record must stay alive until it is replaced or set to null.
    preset = record;
    tickRate = controlTickRate;
    if (preset == nullptr) return;
    const Shape s = readShape();
    position = tickPosition = 4.0f * tempo / (tickRate * kStepLength[s.speed]);
    delayLeft = s.delay != 0 ? 1.0f : 0.0f;
    fadeLeft = s.fade != 0 ? 1.0f : 0.0f;
}

void TranceGate::tick(float speed, float shuffle, float width, float mix, float contour) noexcept
{
    shuffleOffset = shuffle;
    widthOffset = width;
    mixOffset = mix;
    contourOffset = contour;
    if (preset == nullptr) return;
    const Shape s = readShape();
    // Audio uses the position from before this advance, so the pattern is heard at the place
    // already reached.
    tickPosition = position;
    // Slowing is linear down to an eighth, speeding up is quadratic: -0.5 halves the speed, 0.5
    // triples it and 1 gives nine times.
    const float factor = speed < 0.0f ? std::max(0.125f, 1.0f - std::fabs(speed)) : 1.0f + 8.0f * speed * speed;
    position += factor * tempo / (kStepLength[s.speed] * tickRate);
    if (position >= float(s.length))
    {
        // Keeps the overshoot so the timing does not drift: with length 16 and loop start 4,
        // position 16.3 becomes 4.3.
        if (s.loopStart != s.length)
            position -= float(s.length - s.loopStart);
        else
            position = float(s.length);
        // A large speed-up may step past a whole loop in one tick.
        if (position >= float(s.length)) position = s.loopStart != s.length ? float(s.loopStart) : float(s.length);
    }
    shownPosition.store(tickPosition, std::memory_order_relaxed);
    if (delayLeft > 0.0f)
    {
        delayLeft -= tempo / (kDelayLength[s.delay] * tickRate);
        if (delayLeft < 0.0f) delayLeft = 0.0f;
        // The fade waits until the delay has run out; the tick that ends the delay already takes
        // the first fade step.
        if (delayLeft > 0.0f) return;
    }
    if (fadeLeft > 0.0f) fadeLeft = std::max(0.0f, fadeLeft - tempo / (kDelayLength[s.fade] * tickRate));
}

void TranceGate::targets(float& left, float& right) const noexcept
{
    const TG_PRESET& p = *preset;
    const Shape s = readShape();
    const float shuffle = Tarq::clampUnit(float(p.shuffle) * (1.0f / 127.0f) + shuffleOffset);
    float pos = tickPosition;
    const int period = shufflePeriod(s.speed);
    // Moves the off-beat steps late by reading an earlier position. With period 2 and full
    // shuffle, position 1.3 reads 0.8, so step 0 holds through the first half of step 1.
    if (shuffle >= 0.001f && period != 0 && int(pos) % period == period / 2)
    {
        pos -= float(period / 2) * shuffle * 0.5f;
        if (pos < 0.0f) pos += float(s.length);
    }
    // A finished once-through pattern rests on its last step.
    const int step = std::clamp(int(pos), 0, s.length - 1);
    const float l = stepOn(p, false, step) ? stepLevel(p, false, step) : 0.0f;
    float r = l;
    if (p.stereo != 0) r = stepOn(p, true, step) ? stepLevel(p, true, step) : 0.0f;
    // Width pulls the quieter side toward the louder one: levels 1 and 0 at width 0.5 become 1 and
    // 0.5.
    const float m = std::max(l, r);
    const float w = Tarq::clampUnit(float(p.width) * (1.0f / 127.0f) + widthOffset);
    const float levelL = m + w * (l - m);
    const float levelR = m + w * (r - m);
    const float d = Tarq::clampUnit(float(p.mix) * (1.0f / 127.0f) + mixOffset);
    // The floor is the gain that remains on a silent step. During the delay it is 1, so the gate
    // is open. Halfway through the fade with a mix of 0.8 it is 0.2 + 0.4 = 0.6.
    float floor = 1.0f - d;
    if (delayLeft > 0.0f)
        floor = 1.0f;
    else if (fadeLeft > 0.0f)
        floor = (1.0f - d) + d * fadeLeft;
    left = floor + (1.0f - floor) * levelL;
    right = floor + (1.0f - floor) * levelR;
}

float TranceGate::slewStep() const noexcept
{
    const float c = Tarq::clampUnit(float(preset->contour) * (1.0f / 127.0f) + contourOffset);
    // Gain change per sample. At a rate ratio of 1 a full swing takes about 26667 samples with
    // contour 0 and about 133 with contour 1.
    return (0.0074624997f * c * c + 0.000037499998f) * rateRatio;
}

void TranceGate::process(float** channels, int numSamples) noexcept
{
    if (preset == nullptr || numSamples <= 0) return;
    float t[2];
    targets(t[0], t[1]);
    const float step = slewStep();
    float* gains[2] = {&gainLeft, &gainRight};
    for (int c = 0; c < 2; ++c)
    {
        float* x = channels[c];
        float g = *gains[c];
        const float target = t[c];
        // Once settled, the block is cleared, left untouched or scaled by a constant, depending on
        // whether the target is near 0, near 1 or between.
        if (std::fabs(target - g) < kSettled)
        {
            if (target < kSettled)
                std::fill_n(x, numSamples, 0.0f);
            else if (std::fabs(1.0f - target) >= kSettled)
                for (int i = 0; i < numSamples; ++i)
                    x[i] *= target;
            g = target;
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                x[i] *= g;
                // The max and min stop the ramp exactly at the target, so it can't oscillate
                // around it.
                g = g > target ? std::max(g - step, target) : std::min(g + step, target);
            }
        }
        *gains[c] = g;
    }
}

void TranceGate::skip(int numSamples) noexcept
{
    if (preset == nullptr || numSamples <= 0) return;
    float t[2];
    targets(t[0], t[1]);
    // Covers in one move what process() would slew over the same samples, so the gains are in
    // place when audio resumes.
    const float move = float(numSamples) * slewStep();
    float* gains[2] = {&gainLeft, &gainRight};
    for (int c = 0; c < 2; ++c)
    {
        float g = *gains[c];
        g = g > t[c] ? std::max(g - move, t[c]) : std::min(g + move, t[c]);
        *gains[c] = std::isnan(g) ? t[c] : g;
    }
}

std::int32_t TranceGate::getTailSamples() noexcept
{
    if (preset == nullptr) return 0;
    const Shape s = readShape();
    // One pass of the pattern plus 2 ms: 16 steps of length 15 at 120 BPM give 2.002 s.
    return std::int32_t((float(s.length) * kStepLength[s.speed] / tempo + 0.002f) * sampleRate);
}
