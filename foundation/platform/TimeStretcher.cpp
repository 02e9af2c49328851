/*
 * Holds source frames in a FIFO, reads grains from it at the speed set by the pitch and adds them,
 * one hop apart, into an output accumulator. Nominal grain starts advance by hop / stretch in the
 * source, which keeps duration independent of pitch. A caller sets pitch and stretch, asks for the
 * frames needed, then passes them to process, which adds grains until a block is finished. After
 * the input ends, flush drains the remainder, and reset prepares for another stream.
 */
#include "foundation/platform/TimeStretcher.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
std::unique_ptr<TimeStretcher> TimeStretcher::create(int outputFramesPerCall, int channels, int quality,
                                                     float sampleRate, float minimumProduct)
{
    // The negated comparison refuses a NaN rate too.
    if (outputFramesPerCall <= 0 || channels <= 0 || !(sampleRate > 0.0f)) return nullptr;
    std::unique_ptr<TimeStretcher> s(new TimeStretcher(outputFramesPerCall, channels, quality));
    s->minimumProduct = minimumProduct > 0.0f ? minimumProduct : 0.1f;
    return s;
}

TimeStretcher::TimeStretcher(int outputFrames, int channels, int quality)
    : blockFrames(outputFrames), numChannels(channels), hop(quality == 0   ? 512
                                                            : quality == 1 ? 384
                                                                           : 256),
      tolerance(hop / 2)
{
    // One call may need a whole grain at the highest pitch plus the hop at the fastest speed.
    maxInput = int(std::ceil(2.0 * hop * kMaxPitch + double(hop) / kMinStretch)) + 2 * tolerance + 2 * blockFrames + 8;
    // Room beyond one call's maximum is for source kept from earlier calls.
    fifoCapacity = 2 * maxInput;
    fifo.assign(size_t(channels), std::vector<float>(size_t(fifoCapacity), 0.0f));
    // Grains are added only while ready is below blockFrames, so the furthest one ends at
    // blockFrames - 1 + 2 * hop and fits.
    overlap.assign(size_t(channels), std::vector<float>(size_t(2 * hop + blockFrames), 0.0f));
    window.resize(size_t(2 * hop));
    // Window values one hop apart sum to 1, because the cosine changes sign over a hop;
    // overlapping grains therefore keep a steady level.
    for (int i = 0; i < 2 * hop; ++i)
        window[size_t(i)] = float(0.5 - 0.5 * std::cos(M_PI * (i + 0.5) / hop));
}

void TimeStretcher::initialise(int) noexcept
{
    reset();
}

void TimeStretcher::reset() noexcept
{
    for (auto& c : fifo)
        std::fill(c.begin(), c.end(), 0.0f);
    for (auto& c : overlap)
        std::fill(c.begin(), c.end(), 0.0f);
    fifoStart = 0.0;
    fifoCount = 0;
    nextGrain = 0.0;
    lastStart = -1.0;
    ready = pending = 0;
    flushing = false;
}

void TimeStretcher::setStretchPitch(float& p, bool, float s) noexcept
{
    stretch = std::isfinite(s) ? std::clamp(s, kMinStretch, kMaxStretch) : 1.0f;
    float value = std::isfinite(p) ? p : 1.0f;
    // With a minimum product of 0.1 and a stretch of 0.5, a pitch of 0.1 is raised to 0.2.
    if (value * stretch < minimumProduct) value = minimumProduct / stretch;
    pitch = std::clamp(value, kMinPitch, kMaxPitch);
    p = pitch;
}

// Finds where the last grain needed for the next block stops reading and subtracts what the FIFO
// already covers. For a fresh stream with hop 256, a block of 512 and pitch and stretch 1, two
// grains are needed: the second starts at 256 and spans 643, so the answer is 899.
int TimeStretcher::getInputFramesNeeded() const noexcept
{
    if (flushing) return 0;
    const int grains = std::max(0, (blockFrames - ready + hop - 1) / hop);
    if (grains == 0) return 0;
    const double finalStart = nextGrain + double(grains - 1) * hop / stretch;
    const double needEnd = std::ceil(finalStart + grainSpan());
    const double have = fifoStart + fifoCount;
    return int(std::clamp(needEnd - have, 0.0, double(std::min(maxInput, fifoCapacity - fifoCount))));
}

float TimeStretcher::sourceAt(int channel, double position) const noexcept
{
    const double local = position - fifoStart;
    const int i = int(std::floor(local));
    // The last held frame has no right neighbour and is returned as it is; positions outside the
    // FIFO read as silence.
    if (i < 0 || i + 1 >= fifoCount) return i >= 0 && i < fifoCount ? fifo[size_t(channel)][size_t(i)] : 0.0f;
    const float f = float(local - i);
    const float a = fifo[size_t(channel)][size_t(i)], b = fifo[size_t(channel)][size_t(i + 1)];
    return a + (b - a) * f;
}

// Alignment is judged on the sum of the channels, so one shift serves them all and their relative
// timing is kept.
float TimeStretcher::mixAt(double position) const noexcept
{
    float sum = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        sum += sourceAt(c, position);
    return sum;
}

double TimeStretcher::alignedStart() const noexcept
{
    // After a reset there is no previous grain to line up with.
    if (lastStart < 0.0) return nextGrain;
    // The previous grain's natural continuation, against candidates around the nominal start:
    // a coarse search on every fourth sample, then a fine one around the best.
    const double target = lastStart + double(hop) * pitch;
    float continuation[1024];
    const int points = std::min(hop / 2, 1024);
    for (int j = 0; j < points; ++j)
        continuation[j] = mixAt(target + double(2 * j) * pitch);
    // Correlation divided by the root of the candidate's energy, so a loud passage does not win by
    // level alone. The continuation's energy is the same for each candidate and can be left out;
    // the tiny starting energy prevents division by zero in silence.
    auto score = [&](double start, int step)
    {
        float cross = 0.0f, energy = 1e-9f;
        // Step 4 compares every second point, step 2 each point.
        for (int j = 0; j < points; j += step / 2)
        {
            const float c = mixAt(start + double(2 * j) * pitch);
            cross += c * continuation[j];
            energy += c * c;
        }
        return cross / std::sqrt(energy);
    };
    // Source before fifoStart has been dropped, so the search may not begin earlier.
    const double low = std::max(nextGrain - tolerance, fifoStart);
    int best = 0;
    float bestScore = -1e30f;
    for (int d = int(low - nextGrain); d <= tolerance; d += 4)
        if (const float v = score(nextGrain + d, 4); v > bestScore)
        {
            bestScore = v;
            best = d;
        }
    const int coarse = best;
    // This can go 3 frames past the tolerance, which the extra 3 in grainSpan allows for.
    for (int d = coarse - 3; d <= coarse + 3; ++d)
        if (nextGrain + d >= low)
            if (const float v = score(nextGrain + d, 2); v > bestScore)
            {
                bestScore = v;
                best = d;
            }
    return nextGrain + best;
}

void TimeStretcher::addGrain() noexcept
{
    const int length = 2 * hop;
    const double start = alignedStart();
    for (int c = 0; c < numChannels; ++c)
    {
        // Starting at ready lays the rising half of this grain over the falling half of the
        // previous one.
        float* o = overlap[size_t(c)].data() + ready;
        for (int j = 0; j < length; ++j)
            o[j] += window[size_t(j)] * sourceAt(c, start + double(j) * pitch);
    }
    lastStart = start;
    pending = ready + length;
    // Only the first hop is final now; the next grain still adds to the second.
    ready += hop;
    // Advancing from the nominal start, not the aligned one, keeps alignment shifts from
    // accumulating into a change of duration.
    nextGrain += double(hop) / stretch;
    // Source before both the next search range and the continuation of this grain is no longer needed.
    const double keep = std::min(nextGrain - tolerance, lastStart + double(hop) * pitch);
    const int drop = std::clamp(int(std::floor(keep - fifoStart)) - 1, 0, fifoCount);
    if (drop > 0)
    {
        for (auto& ch : fifo)
            std::copy(ch.begin() + drop, ch.begin() + fifoCount, ch.begin());
        fifoCount -= drop;
        fifoStart += drop;
    }
}

void TimeStretcher::process(const float* const* input, int inputFrames, float* const* output) noexcept
{
    // Frames that do not fit in the FIFO are not taken.
    const int take = std::clamp(inputFrames, 0, fifoCapacity - fifoCount);
    for (int c = 0; c < numChannels; ++c)
        if (input != nullptr && input[c] != nullptr)
            std::copy(input[c], input[c] + take, fifo[size_t(c)].begin() + fifoCount);
    fifoCount += take;
    while (ready < blockFrames)
        addGrain();
    for (int c = 0; c < numChannels; ++c)
    {
        auto& o = overlap[size_t(c)];
        std::copy(o.begin(), o.begin() + blockFrames, output[c]);
        // The unfinished tail moves to the front before the space behind it is cleared, since
        // addGrain adds to what is there. With a block of 512 and 768 pending, 256 frames remain.
        std::copy(o.begin() + blockFrames, o.begin() + std::max(pending, blockFrames), o.begin());
        std::fill(o.begin() + std::max(pending - blockFrames, 0), o.end(), 0.0f);
    }
    ready -= blockFrames;
    pending = std::max(pending - blockFrames, 0);
}

// Call it repeatedly until it returns 0, as the tail can outlast a block and the last piece may be
// shorter than one. From the first call on, getInputFramesNeeded answers 0 until reset.
int TimeStretcher::flush(float* const* output) noexcept
{
    flushing = true;
    // Grains continue over the source still held; once they pass its end the overlap tail is final.
    while (ready < blockFrames && nextGrain < fifoStart + fifoCount)
        addGrain();
    if (ready < blockFrames) ready = pending;
    const int n = std::min(ready, blockFrames);
    if (n <= 0) return 0;
    for (int c = 0; c < numChannels; ++c)
    {
        auto& o = overlap[size_t(c)];
        std::copy(o.begin(), o.begin() + n, output[c]);
        std::copy(o.begin() + n, o.end(), o.begin());
        std::fill(o.end() - n, o.end(), 0.0f);
    }
    ready -= n;
    pending = std::max(pending - n, ready);
    return n;
}
} // namespace Tarq
