#include "dsp/effects/Vinylizer.h"

#include <algorithm>
#include <limits>

namespace Tarq::fx
{
Vinylizer::Vinylizer(std::uint32_t& randomState) : simulator(randomState)
{
    std::fill(std::begin(params), std::end(params), -1.0f);
}

void Vinylizer::allocate()
{
    std::fill(std::begin(params), std::end(params), -1.0f);
    simulator.vibrato.allocateBuffers();
    allocated = true;
}

void Vinylizer::release()
{
    allocated = false;
    simulator.vibrato.freeBuffers();
}

void Vinylizer::reset() noexcept
{
    IEffect::reset();
    auto& v = simulator.vibrato;
    if (v.bufferL != nullptr && v.bufferR != nullptr)
    {
        std::fill_n(v.bufferL.get(), DSP::FX::CVibrato::kLength, 0.0f);
        std::fill_n(v.bufferR.get(), DSP::FX::CVibrato::kLength, 0.0f);
    }
}

void Vinylizer::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    simulator.setSampleRate(rate);
}

void Vinylizer::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == value) return;
    storeShared(params[index], value);
    simulator.setParameter(index, value);
    parametersChanged = true;
}

float Vinylizer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Vinylizer::process(float** channels, int numSamples) noexcept
{
    if (allocated && numSamples > 0) simulator.process(channels, channels, numSamples);
}

bool Vinylizer::holdsNoise(int slot, const std::int8_t* left, const std::int8_t* right,
                           std::int64_t frames) const noexcept
{
    if (slot < 0 || slot >= kNoiseSlots) return false;
    const Registration& r = noises[slot];
    frames = std::min<std::int64_t>(frames, std::numeric_limits<std::int32_t>::max());
    return r.channels[0] == left && r.channels[1] == right && r.sample.frames == frames;
}

void Vinylizer::setNoise(int slot, const std::int8_t* left, const std::int8_t* right, std::int64_t frames) noexcept
{
    if (slot < 0 || slot >= kNoiseSlots || frames <= 0 || left == nullptr || right == nullptr) return;
    // The loop positions are 32-bit.
    frames = std::min<std::int64_t>(frames, std::numeric_limits<std::int32_t>::max());
    Registration& r = noises[slot];
    r.channels[0] = left;
    r.channels[1] = right;
    r.sample.channels = 2;
    r.sample.rate = 44100.0f;
    r.sample.frames = frames;
    r.sample.data = r.channels;
    r.sample.loopStart = 0;
    r.sample.loopEnd = std::int32_t(frames);
    simulator.setNoiseSlot(slot, &r.sample);
}
} // namespace Tarq::fx
