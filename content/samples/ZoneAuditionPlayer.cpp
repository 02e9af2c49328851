/*
 * Plays a clamped region of a source buffer by pushing it through a resampler in blocks of 16
 * frames and adding the result to the output channels. play sets up the whole state under the
 * lock; render advances it under the same lock and drops source at the end, which marks the player
 * as idle. The queries read the atomics without the lock. The ratio is fixed in play, so a new
 * output rate counts from the next play on.
 */
#include "content/samples/ZoneAuditionPlayer.h"

#include <algorithm>

namespace Tarq
{
ZoneAuditionPlayer::ZoneAuditionPlayer() = default;

void ZoneAuditionPlayer::setOutputRate(int rate) noexcept
{
    const std::lock_guard<std::mutex> guard(lock);
    outputRate = rate;
}

void ZoneAuditionPlayer::play(const juce::AudioBuffer<float>* buffer, u32 regionStart, u32 regionLength,
                              int rate)
{
    const std::lock_guard<std::mutex> guard(lock);
    // A region past the end of its source would read freed or foreign memory: keep it inside.
    const u32 frames = buffer != nullptr ? u32(std::max(0, buffer->getNumSamples())) : 0;
    // The start is clamped first so that frames - regionStart cannot wrap below zero. With 1000
    // frames, a start of 900 and a length of 300 become 900 and 100; a null buffer gives 0 and 0.
    regionStart = std::min(regionStart, frames);
    regionLength = std::min(regionLength, frames - regionStart);
    source = buffer != nullptr && buffer->getNumChannels() > 0 ? buffer : nullptr;
    start = regionStart;
    length = regionLength;
    sourceRate = rate;
    position = regionStart;
    framesOutput = 0;
    resampler.reset();
    resampler.setRatio(rate > 0 && outputRate > 0 ? double(outputRate) / double(rate) : 1.0);
}

bool ZoneAuditionPlayer::isPlaying(const juce::AudioBuffer<float>* buffer, u32 regionStart,
                                   u32 regionLength) const noexcept
{
    return buffer != nullptr && source.load() == buffer && start.load() == regionStart &&
           length.load() == regionLength;
}

bool ZoneAuditionPlayer::isPlayingSource(const juce::AudioBuffer<float>* buffer) const noexcept
{
    return buffer != nullptr && source.load() == buffer;
}

i64 ZoneAuditionPlayer::getPosition() const noexcept
{
    return source.load() != nullptr ? i64(position.load()) : -1;
}

void ZoneAuditionPlayer::stop()
{
    const std::lock_guard<std::mutex> guard(lock);
    source = nullptr;
}

void ZoneAuditionPlayer::render(float* const* outputs, int numChannels, int frames) noexcept
{
    std::unique_lock<std::mutex> guard(lock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    const auto* buffer = source.load();
    if (buffer == nullptr || numChannels <= 0) return;

    const u32 end = start.load() + length.load();
    int done = 0;
    while (done < frames)
    {
        const int want = std::min(kScratch, frames - done);
        while (resampler.getNumReady() < want && resampler.getFreeSpace() >= kBlock)
        {
            float block[2][kBlock] = {};
            const u32 pos = position.load();
            const int take = int(std::min<u32>(kBlock, end > pos ? end - pos : 0));
            if (take > 0 && !buffer->hasBeenCleared())
            {
                // A mono source feeds both sides from channel 0.
                const int right = buffer->getNumChannels() > 1 ? 1 : 0;
                std::copy_n(buffer->getReadPointer(0, int(pos)), take, block[0]);
                std::copy_n(buffer->getReadPointer(right, int(pos)), take, block[1]);
            }
            // With 10 frames left this turn pushes 10 and the next one 16 of silence, while
            // position stays at end.
            position = pos + u32(take);
            const float* channels[2] = {block[0], block[1]};
            // Once the region is used up, silence keeps the resampler fed.
            resampler.push(channels, 2, take > 0 ? take : kBlock);
        }
        float* pulled[2] = {scratch[0], scratch[1]};
        const int got = resampler.pull(pulled, 2, want);
        // An empty pull would leave done unchanged and loop forever.
        if (got <= 0) break;
        for (int c = 0; c < numChannels; ++c)
        {
            const float* from = scratch[std::min(c, 1)];
            for (int i = 0; i < got; ++i)
                outputs[c][done + i] += from[i];
        }
        done += got;
        framesOutput += got;
    }
    // The end is judged by frames put out, not by position, which runs ahead of what has been
    // heard. 1000 frames from 44100 to 48000 Hz make about 1088, and source is dropped once more
    // have come out.
    if (double(framesOutput) > resampler.getRatio() * double(length.load())) source = nullptr;
}
} // namespace Tarq
