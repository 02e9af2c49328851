/*
 * Adds one filtered mono signal of hiss and crackles to both channels. The left input drives an
 * envelope follower, which scales the noise fully when no notes are held and by the follow control
 * otherwise. Block size and rate changes clear notesHeld, so full following returns until the next
 * first note.
 */
#include "dsp/effects/Noise.h"

#include "dsp/primitives/Limit.h"

#include <cmath>

namespace Tarq::fx
{
std::uint32_t Noise::Pcg32::next() noexcept
{
    const std::uint64_t old = state;
    state = old * 6364136223846793005ull + increment;
    const auto xorShifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    // The output is built from the state before the update. The mask turns a left shift of 32,
    // undefined when rot is 0, into a shift of 0.
    return (xorShifted >> rot) | (xorShifted << ((~rot + 1u) & 31u));
}

Noise::Noise()
{
    allocated = true;
    updatePole();
}

void Noise::updatePole() noexcept
{
    const float v = params[kDamping];
    // One-pole coefficient for a cutoff running from 500 Hz at v = 0 to 20 kHz at v = 1.
    pole = std::exp(-2.0f * float(M_PI) * (500.0f + 19500.0f * v * v) / sampleRate);
}

void Noise::setBlockSize(std::uint32_t frames) noexcept
{
    blockSize = frames;
    notesHeld = false;
}

void Noise::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    updatePole();
    notesHeld = false;
}

void Noise::setParameter(int index, float value) noexcept
{
    if (index < kCrackle || index >= kNumParams) return;
    const float v = limit(value, 0.0f, 1.0f);
    if (params[index] == v) return;
    storeShared(params[index], v);
    if (index == kDamping) updatePole();
    parametersChanged = true;
}

float Noise::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Noise::process(float** channels, int n) noexcept
{
    const float follow = notesHeld ? params[kFollow] : 1.0f;
    const float attack = std::pow(0.01f, 999999.9f / sampleRate);
    const float tail = params[kTail];
    // The release covers 99 % of a fall in 1 ms at tail 0 and about 5 s at tail 1.
    const float release = std::pow(0.01f, 999.99994f / ((1.0f + 5000.0f * tail * tail) * sampleRate));
    // Compared with a full 32-bit draw, this gives a crackle chance from 0.00005 to 0.005 per
    // sample, roughly 2 to 220 per second at 44100 Hz.
    const auto threshold = std::uint32_t(params[kCrackleRate] * 21260088.0f + 214748.36f);
    const float hiss = params[kNoise], crackleLevel = params[kCrackle];
    for (int i = 0; i < n; ++i)
    {
        const float level = std::fabs(channels[0][i]);
        envelope = level + (envelope - level) * (level > envelope ? attack : release);
        const float noise = float(random.next() & 0xffffu) * 4.5902443e-6f - 0.15f;
        float crackle = 0.0f;
        if (random.next() <= threshold) crackle = std::int16_t(random.next() & 0xffffu) >= 0 ? -1.0f : 1.0f;
        filterState = pole * filterState + (noise * hiss + crackle * crackleLevel) * (1.0f - pole);
        // Follow 0 leaves the noise level constant, and follow 1 multiplies it by the envelope.
        const float added = ((envelope - 1.0f) * follow + 1.0f) * filterState;
        channels[0][i] += added;
        channels[1][i] += added;
    }
}
} // namespace Tarq::fx
