/*
 * Stereo audio is convolved with a loaded impulse and mixed with the dry signal. Parameters are
 * kept in the effect and copied into an Engine that owns the buffers, filters and convolvers; the
 * engine exists only between allocate and release, and allocate replays the stored parameters into
 * it. Code that resizes buffers or swaps the impulse holds the engine's region, while process only
 * tries to enter it and leaves the input as it is when it cannot. Each block then runs through
 * pre-delay, input width, convolution, gain, cut filters, two boost sections and output width
 * before the mix.
 */
#include "dsp/effects/Impulse.h"

#include "dsp/effects/QuarterWave.h"
#include "foundation/CriticalRegion.h"
#include "foundation/platform/PartitionedConvolver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Tarq::fx
{
namespace
{
constexpr float kOnsetLevel = 0.00024414063f; // 2^-12
constexpr float kGainScale = 0.049881555f;
constexpr float kRoot2Half = 0.70710677f;

// Cookbook section at the reference rate: type 0 peaking, 1 low shelf; bandwidth in octaves.
struct Section
{
    int type = 0;
    float frequency = 1000.0f, bandwidth = 1.0f, gainDb = 0.0f;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};

    void compute(float rate) noexcept
    {
        // A is the square root of the linear gain, so a peaking section reaches A * A at its
        // centre: 6 dB gives A = 1.41 and a gain of 2.
        const double A = std::pow(10.0, double(gainDb) / 40.0);
        // The lower bound keeps sn away from zero, since alpha divides by it.
        const double f = std::clamp(double(frequency), 5.0, 22000.0);
        const double w0 = 2.0 * M_PI * f / double(rate);
        const double sn = std::sin(w0), cs = std::cos(w0);
        const double bw = std::max(double(bandwidth), 0.00001);
        const double alpha = sn * std::sinh(std::log(2.0) / 2.0 * bw * w0 / sn);
        double n0, n1, n2, d0, d1, d2;
        if (type == 0)
        {
            n0 = 1 + alpha * A, n1 = -2 * cs, n2 = 1 - alpha * A;
            d0 = 1 + alpha / A, d1 = -2 * cs, d2 = 1 - alpha / A;
        }
        else
        {
            const double s = 2.0 * std::sqrt(A) * alpha;
            n0 = A * ((A + 1) - (A - 1) * cs + s);
            n1 = 2 * A * ((A - 1) - (A + 1) * cs);
            n2 = A * ((A + 1) - (A - 1) * cs - s);
            d0 = (A + 1) + (A - 1) * cs + s;
            d1 = -2 * ((A - 1) + (A + 1) * cs);
            d2 = (A + 1) + (A - 1) * cs - s;
        }
        b0 = float(n0 / d0), b1 = float(n1 / d0), b2 = float(n2 / d0), a1 = float(d1 / d0), a2 = float(d2 / d0);
    }
    float run(int ch, float x) noexcept
    {
        // Stores past inputs and outputs rather than internal sums, so coefficients can be
        // recomputed between blocks while the history stays valid.
        const float y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
        x2[ch] = x1[ch], x1[ch] = x, y2[ch] = y1[ch], y1[ch] = y;
        return y;
    }
    void clear() noexcept
    {
        for (int c = 0; c < 2; ++c)
            x1[c] = x2[c] = y1[c] = y2[c] = 0.0f;
    }
};

struct Glide
{
    float target = 0.0f, current = 0.0f;
};
} // namespace

struct Impulse::Engine
{
    float hostRate = 44100.0f;
    int capacity = 0;
    int preDelayLength = 0, preDelayPosition = 0;
    std::vector<float> ring[2];
    std::vector<float> dry[2], delayed[2], wet[2];
    Glide dryGain, wetGain, lowPass, highPass, side, mid{1.0f, 1.0f};
    float lowState[2] = {}, highState[2] = {};
    Section midSection, highSection;
    float midTarget = 0.0f, highTarget = 0.0f, wetLinear = 1.0f, inAngle = 0.0f;
    std::unique_ptr<PartitionedConvolver> convolvers[2];
    CriticalRegion region;
    bool clearPending = false;

    Engine()
    {
        midSection.type = 1, midSection.frequency = 500.0f, midSection.bandwidth = 1.34f;
        highSection.type = 0, highSection.frequency = 10000.0f, highSection.bandwidth = 2.62f;
        // Fixed at one second, which is also the longest pre-delay, so a new delay time never
        // needs an allocation.
        for (auto& r : ring)
            r.assign(size_t(kReferenceRate), 0.0f);
    }

    // Holds the largest block at any host rate: the scaled length of the reference design is too short above
    // 44.1 kHz.
    void sizeBuffers(std::uint32_t blockSize)
    {
        // At half the reference rate a block of 512 scales to 1025 and the capacity becomes 1026;
        // at higher host rates the block size itself decides.
        const int scaled = int(float(blockSize) * kReferenceRate / hostRate) + 1;
        capacity = std::max(int(blockSize), scaled) + 1;
        for (auto* set : {dry, delayed, wet})
            for (int c = 0; c < 2; ++c)
                set[c].assign(size_t(capacity), 0.0f);
    }
    void clear() noexcept
    {
        // Only signal memory is wiped. Gains, filter targets and the loaded impulse survive, so
        // the effect goes on with the same settings.
        for (auto* set : {dry, delayed, wet, ring})
            for (int c = 0; c < 2; ++c)
                std::fill(set[c].begin(), set[c].end(), 0.0f);
        for (int c = 0; c < 2; ++c)
        {
            lowState[c] = highState[c] = 0.0f;
            if (convolvers[c]) convolvers[c]->reset();
        }
        midSection.clear();
        highSection.clear();
        preDelayPosition = 0;
        clearPending = false;
    }
    void snap() noexcept
    {
        // The side glide is not in this list; allocate sets it separately.
        for (Glide* g : {&dryGain, &wetGain, &lowPass, &highPass, &mid})
            g->current = g->target;
    }
    void processBlock(float** channels, int n) noexcept;
};

Impulse::Impulse()
{
    // A first call with 44100 Hz or 1024 frames differs from these values, so the setters do not
    // drop it as unchanged.
    sampleRate = 44099.0f;
    blockSize = 1023;
}

Impulse::~Impulse() = default;

bool Impulse::hasImpulse() const noexcept
{
    // Both channels are required, the same condition process uses before it renders.
    return engine != nullptr && engine->convolvers[0] != nullptr && engine->convolvers[1] != nullptr;
}

void Impulse::applyToEngine(int index) noexcept
{
    Engine& e = *engine;
    const float v = params[index];
    switch (index)
    {
    case kDry: e.dryGain.target = v; break;
    case kWet: e.wetGain.target = v; break;
    case kMix:
        e.dryGain.target = quarterCos(v);
        // The dry and wet parameters are overwritten as well, so getParameter reports the gains
        // the mix has produced.
        storeShared(params[kDry], e.dryGain.target);
        e.wetGain.target = quarterSin(v);
        storeShared(params[kWet], e.wetGain.target);
        break;
    case kPreDelay:
        // The ring holds one second at the reference rate.
        e.preDelayLength = int(kReferenceRate * std::clamp(v, 0.0f, 1.0f));
        e.preDelayPosition = 0;
        break;
    // The square is used directly as a one-pole coefficient: 0.5 gives 0.25. Zero here removes no
    // lows, while the high cut passes everything at 1.
    case kLowCut: e.highPass.target = v * v; break;
    case kHighCut: e.lowPass.target = v * v; break;
    // Spans -24 to 24 dB with 0 dB at 0.5.
    case kMidBoost: e.midTarget = 48.0f * v - 24.0f; break;
    case kHighBoost: e.highTarget = 48.0f * v - 24.0f; break;
    case kOutWidth: e.side.target = 2.0f * v; break;
    case kGain: e.wetLinear = std::pow(10.0f, (48.0f * v - 24.0f) / 20.0f); break;
    // Maps 0 to 1 onto an angle from 0 to a quarter of pi, which processBlock turns into a mono to
    // stereo blend.
    case kInWidth: e.inAngle = v * 0.7853982f; break;
    default: break;
    }
}

void Impulse::allocate()
{
    if (!engine)
    {
        engine.reset(new (std::nothrow) Engine());
        if (!engine) return;
    }
    Engine& e = *engine;
    e.hostRate = sampleRate;
    e.sizeBuffers(blockSize);
    e.clear();
    e.side.current = e.side.target;
    e.snap();
    for (int i = 0; i < kNumParams; ++i)
    {
        const float old = params[i];
        // Minus one makes setParameter see a change, so each stored value is sent to an engine
        // whose targets may still be at their initial values.
        storeShared(params[i], -1.0f);
        setParameter(i, old);
    }
    // Repeated because the replay has just set new targets; without it the first blocks would
    // glide in from the old gains.
    e.snap();
    e.side.current = e.side.target;
    // Set last, as process and setImpulse return early until it is true.
    allocated = true;
}

void Impulse::release()
{
    allocated = false;
    // The convolvers go with the engine, so an impulse has to be set again after the next
    // allocate.
    engine.reset();
}

void Impulse::reset() noexcept
{
    IEffect::reset();
    if (!allocated || !engine) return;
    // May run on the audio thread: never wait; a clear that meets a rebuild is done by the next block.
    if (engine->region.tryEnter())
    {
        engine->clear();
        engine->region.exit();
    }
    else
        engine->clearPending = true;
}

std::int32_t Impulse::getTailSamples() noexcept
{
    // With an onset of 100, 48000 Hz and a pre-delay of 0.5 this gives 100 + 25200 + 2048 = 27348.
    return onset + std::int32_t(sampleRate * 1.05f * params[kPreDelay]) + 2048;
}

void Impulse::setBlockSize(std::uint32_t frames)
{
    if (frames == blockSize) return;
    blockSize = frames;
    if (!allocated || !engine) return;
    // While this is held process returns at once, so it never sees buffers in the middle of a
    // resize.
    const ScopedCriticalRegion lock(engine->region);
    engine->sizeBuffers(blockSize);
    engine->clear();
}

void Impulse::setSampleRate(float rate)
{
    if (rate == sampleRate) return;
    IEffect::setSampleRate(rate);
    if (!allocated || !engine) return;
    const ScopedCriticalRegion lock(engine->region);
    // Must come before sizeBuffers, which scales the capacity by the host rate.
    engine->hostRate = rate;
    engine->sizeBuffers(blockSize);
    engine->clear();
    applyToEngine(kPreDelay);
}

void Impulse::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == value) return;
    storeShared(params[index], value);
    // Without an engine the value is only stored; allocate hands it over later.
    if (engine) applyToEngine(index);
    parametersChanged = true;
}

float Impulse::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Impulse::setImpulse(const float* left, const float* right, int length)
{
    if (!allocated || !engine) return;
    const float* ch[2] = {left, right};
    // Starts at the full length, so an impulse that never reaches the onset level counts as silent
    // throughout.
    onset = length > 0 ? length : 0;
    for (int i = 0; i < length && left != nullptr && right != nullptr; ++i)
        if (std::fabs(left[i]) >= kOnsetLevel || std::fabs(right[i]) >= kOnsetLevel)
        {
            onset = i;
            break;
        }
    // Built outside the region so the audio thread passes dry only for the swap itself.
    std::unique_ptr<PartitionedConvolver> built[2];
    if (left != nullptr && right != nullptr && length >= 1)
    {
        try
        {
            for (int c = 0; c < 2; ++c)
                built[c] = std::make_unique<PartitionedConvolver>(ch[c], length, kPartition);
        }
        catch (const std::bad_alloc&)
        {
            // Both are dropped even if the left one was built, so the two channels are loaded or
            // empty together.
            built[0].reset(), built[1].reset(); // too long for memory: no impulse
        }
    }
    {
        const ScopedCriticalRegion lock(engine->region);
        // Afterwards built holds the old convolvers, which are destroyed when the function ends
        // and the region is already free. Null or empty input leaves built empty, so the swap
        // unloads the current impulse.
        for (int c = 0; c < 2; ++c)
            std::swap(built[c], engine->convolvers[c]);
        engine->clear();
    }
}

void Impulse::process(float** channels, int numSamples) noexcept
{
    if (!allocated || !engine || numSamples <= 0) return;
    Engine& e = *engine;
    if (!e.region.tryEnter()) return;
    // With no impulse loaded the input passes unchanged, without even the dry gain.
    if (e.convolvers[0] && e.convolvers[1] && e.capacity > 0)
    {
        if (e.clearPending) e.clear();
        // A host block longer than the buffers is split: 1000 samples with a capacity of 513 run
        // as 513 and 487.
        for (int done = 0; done < numSamples;)
        {
            const int n = std::min(numSamples - done, e.capacity);
            float* part[2] = {channels[0] + done, channels[1] + done};
            e.processBlock(part, n);
            done += n;
        }
    }
    e.region.exit();
}

void Impulse::Engine::processBlock(float** io, int n) noexcept
{
    // Kept for the final mix, because the output is written over the input.
    for (int c = 0; c < 2; ++c)
        std::copy(io[c], io[c] + n, dry[c].begin());

    float* in[2] = {dry[0].data(), dry[1].data()};
    if (preDelayLength > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                // Reading the slot before overwriting it gives a delay of exactly preDelayLength:
                // with 3, a sample put in slot 0 comes out three samples later.
                delayed[c][size_t(i)] = ring[c][size_t(preDelayPosition)];
                ring[c][size_t(preDelayPosition)] = dry[c][size_t(i)];
            }
            if (++preDelayPosition >= preDelayLength) preDelayPosition = 0;
        }
        in[0] = delayed[0].data(), in[1] = delayed[1].data();
    }

    const float cw = std::cos(inAngle), sw = std::sin(inAngle);
    for (int i = 0; i < n; ++i)
    {
        const float l = in[0][i], r = in[1][i];
        // At angle 0 both sides receive (l + r) * 0.707, a mono feed. At a quarter of pi both
        // factors are 0.707, and the left side works out to l and the right to r.
        wet[0][size_t(i)] = ((l + r) * cw + (l - r) * sw) * kRoot2Half;
        wet[1][size_t(i)] = ((l + r) * cw - (l - r) * sw) * kRoot2Half;
    }
    for (int c = 0; c < 2; ++c)
        convolvers[c]->process(wet[c].data(), wet[c].data(), n);

    const float g = std::fabs(wetLinear) * kGainScale;
    // Gains close to 1 skip the multiplication and gains below 0.005 become silence; the lowest
    // setting gives about 0.063 * 0.05 = 0.003 and so mutes the wet signal.
    if (!(g > 0.995f && g < 1.005f))
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                wet[c][size_t(i)] = g < 0.005f ? 0.0f : wet[c][size_t(i)] * g;

    // Decided once per block; after both coefficients come within 0.0001 they are set exactly and
    // the per-sample glide stops.
    const bool cutsSettled =
        std::fabs(lowPass.current - lowPass.target) < 0.0001f && std::fabs(highPass.current - highPass.target) < 0.0001f;
    if (cutsSettled) lowPass.current = lowPass.target, highPass.current = highPass.target;
    for (int i = 0; i < n; ++i)
    {
        if (!cutsSettled)
        {
            lowPass.current += (lowPass.target - lowPass.current) * 0.005f;
            highPass.current += (highPass.target - highPass.current) * 0.005f;
        }
        for (int c = 0; c < 2; ++c)
        {
            float& a = lowState[c];
            float& b = highState[c];
            a += (wet[c][size_t(i)] - a) * lowPass.current;
            // The second low-pass follows the first and is subtracted from it, which leaves the
            // band between the two cuts.
            b += (a - b) * highPass.current;
            wet[c][size_t(i)] = a - b;
        }
    }

    midSection.gainDb = midTarget;
    // Boosts use the peaking shape and cuts the low shelf. At 0 dB both have equal numerator and
    // denominator and pass the signal unchanged, so the change of shape happens where neither has
    // any effect.
    midSection.type = midTarget > 0.0f ? 0 : 1;
    highSection.gainDb = highTarget;
    midSection.compute(kReferenceRate);
    highSection.compute(kReferenceRate);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            wet[c][size_t(i)] = highSection.run(c, midSection.run(c, wet[c][size_t(i)]));

    for (int i = 0; i < n; ++i)
    {
        if (std::fabs(side.current - side.target) > 0.0001f || std::fabs(mid.current - mid.target) > 0.0001f)
        {
            side.current += (side.target - side.current) * 0.001f;
            mid.current += (mid.target - mid.current) * 0.001f;
        }
        const float l = wet[0][size_t(i)], r = wet[1][size_t(i)], m = 0.5f * (l + r);
        // Side 0 gives mono, 1 keeps the image and 2 doubles the difference: with mid at 1, l = 1
        // and r = 0 become 1.5 and -0.5.
        const float outL = (l - m) * side.current + m * mid.current;
        const float outR = (r - m) * side.current + m * mid.current;
        io[0][i] = dryGain.current * dry[0][size_t(i)] + wetGain.current * outL;
        io[1][i] = dryGain.current * dry[1][size_t(i)] + wetGain.current * outR;
        // Gains move a thousandth of the remaining distance per sample, which prevents clicks when
        // the mix changes.
        dryGain.current += (dryGain.target - dryGain.current) * 0.001f;
        wetGain.current += (wetGain.target - wetGain.current) * 0.001f;
    }
}
} // namespace Tarq::fx
