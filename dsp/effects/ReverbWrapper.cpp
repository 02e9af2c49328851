/*
 * Hosts one of two reverb engines and translates a common set of parameters into the units and ids
 * of the one that is live. Choosing a type records the engine kind and drops an engine of another
 * kind; the new one exists after the next allocation. Parameters are stored here whether or not an
 * engine exists, then pushed in full when one is created and singly afterwards. Creation and
 * destruction run inside the optional critical region, and with no engine the audio passes through
 * unchanged.
 */
#include "dsp/effects/ReverbWrapper.h"

#include "dsp/effects/QuarterWave.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <string>

namespace Tarq::fx
{
namespace
{
constexpr float kDefaults[ReverbWrapper::kNumParameters] = {0.5f,   1.0f,  0.0831884f, 0.011f, 0.985125f,
                                                            0.35f,  0.0077f, 0.71005f, 0.5f,   0.0f,
                                                            0.7f,   12.0f, 0.0f};
// Both tables are indexed by this class's parameters and hold engine ids. In the room table 15
// marks the mix, which is split over ids 0 and 1, and -1 marks the balance, which that engine is
// not sent.
constexpr int kRoomIds[ReverbWrapper::kNumParameters] = {15, 9, 2, 3, 4, 6, 7, 8, -1, 10, 11, 12, 13};
constexpr int kFdnIds[ReverbWrapper::kNumParameters] = {0, 1, 2, 3, 4, 8, 5, 6, 7, 9, 10, 11, 12};
// Longest decay per room variant, less the fixed 0.2 s: 4.5, 14 and 18 seconds at full control.
constexpr float kDecayScale[3] = {4.3f, 13.8f, 17.8f};

// Holds the region for a scope, so early returns leave it too. A null region means no locking;
// copying is deleted because a copy would exit the region twice.
class RegionHold
{
public:
    explicit RegionHold(CriticalRegion* r) noexcept : region(r)
    {
        if (region != nullptr)
            region->enter();
    }
    ~RegionHold()
    {
        if (region != nullptr)
            region->exit();
    }
    RegionHold(const RegionHold&) = delete;
    RegionHold& operator=(const RegionHold&) = delete;

private:
    CriticalRegion* region;
};

std::string frequencyText(float f) { return std::to_string(int(f)) + " Hz"; }
} // namespace

ReverbWrapper::ReverbWrapper() { std::copy(std::begin(kDefaults), std::end(kDefaults), params); }

// Destroying a live engine enters the region, so the region must outlive this object.
ReverbWrapper::~ReverbWrapper() { release(); }

std::uint64_t ReverbWrapper::typeFromName(const char* name)
{
    // Built once, on the first call. Lookup is case-sensitive.
    static const std::map<std::string, std::uint64_t> table = [] {
        auto pair = [](std::uint64_t k, std::uint64_t v) { return k | (v << 32); };
        return std::map<std::string, std::uint64_t>{
            {"room", pair(1, 0)},    {"hall", pair(1, 1)},  {"arena", pair(1, 2)}, {"nuclear", pair(2, 0)},
            {"solar", pair(2, 1)},   {"nova", pair(2, 2)},  {"space", pair(2, 3)}, {"singularity", pair(2, 4)}};
    }();
    if (name == nullptr)
        return 0;
    const auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

void ReverbWrapper::setType(const char* name)
{
    const std::uint64_t t = typeFromName(name);
    const auto newKind = std::uint32_t(t & 0xffffffffu);
    const auto newVariant = std::uint32_t(t >> 32);
    // A new kind drops the old engine here and waits for allocate() to build the next. Within one
    // kind, such as room to hall, the engine stays and just receives the variant below.
    if (newKind != kind)
    {
        release();
        kind = newKind;
        variant = newVariant;
        parametersChanged = true;
    }
    setParameter(kVariant, float(newVariant));
}

void ReverbWrapper::allocate()
{
    if (kind != 1 && kind != 2)
        return;
    RegionHold hold(lock);
    if (kind == 2)
    {
        fdnEngine.reset(new (std::nothrow) CFdnReverb_32());
        bool ok = false;
        if (fdnEngine)
        {
            // Running out of memory in the buffers counts as a plain failure, so no exception
            // leaves this call.
            try
            {
                ok = fdnEngine->allocateBuffers();
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        // An engine without buffers must not stay behind, because process() takes a non-null
        // pointer as ready to run.
        if (!ok)
        {
            fdnEngine.reset();
            allocated = false;
            return;
        }
    }
    else
    {
        try
        {
            roomEngine.reset(new (std::nothrow) CAAR_Tarq(int(blockSize), sampleRate));
        }
        catch (const std::bad_alloc&)
        {
            roomEngine.reset();
        }
    }
    // The new engine knows nothing of values set before it existed, so they are sent while the
    // region is still held.
    pushAllParameters();
    allocated = true;
}

void ReverbWrapper::release()
{
    // Leaves before touching the region when there is nothing to free, which makes repeated calls
    // harmless.
    if (!roomEngine && !fdnEngine)
        return;
    RegionHold hold(lock);
    if (roomEngine)
        roomEngine.reset();
    else
    {
        fdnEngine->freeBuffers();
        fdnEngine.reset();
    }
    allocated = false;
}

void ReverbWrapper::reset() noexcept
{
    if (roomEngine)
    {
        roomEngine->reset();
        roomEngine->flush();
    }
    else if (fdnEngine)
        fdnEngine->clear();
}

std::int32_t ReverbWrapper::getTailSamples() noexcept
{
    // Counts the pre-delay with a 5 percent margin, not the decay: 0.011 s at 48 kHz gives 554
    // samples.
    return std::max(0, std::int32_t(sampleRate * 1.05f * params[kPreDelay]));
}

void ReverbWrapper::setBlockSize(std::uint32_t frames)
{
    blockSize = frames;
    if (roomEngine)
        roomEngine->setBlockSize(int(frames));
}

void ReverbWrapper::setSampleRate(float rate)
{
    IEffect::setSampleRate(rate);
    if (roomEngine)
        roomEngine->setSampleRate(rate);
}

// Needs a live room engine. The variant is read back from the engine, so it must have been set
// there first. With variant 1 and a control of 0.5 the decay is 0.25 * 13.8 + 0.2 = 3.65 s.
void ReverbWrapper::sendRoomDecay() noexcept
{
    const int v = int(roomEngine->getParameter(9) + 0.5f);
    if (v >= 0 && v <= 2)
        roomEngine->setParameter(2, params[kDecay] * params[kDecay] * kDecayScale[v] + 0.2f);
}

void ReverbWrapper::sendRoom(int index, float v) noexcept
{
    switch (kRoomIds[index])
    {
    case 2: sendRoomDecay(); break;
    case 3: roomEngine->setParameter(3, v * 1000.0f); break;
    case 4: roomEngine->setParameter(4, v * 16000.0f); break;
    case 6: roomEngine->setParameter(6, v); break;
    case 7: roomEngine->setParameter(7, v * v * 10000.0f); break;
    case 8: roomEngine->setParameter(8, v * v * 20000.0f); break;
    // The decay range depends on the variant, so the decay is sent again after the variant has
    // changed.
    case 9:
        roomEngine->setParameter(9, v);
        sendRoomDecay();
        break;
    case 10:
    case 11:
    case 12:
    case 13: roomEngine->setParameter(kRoomIds[index], v); break;
    // The mix becomes an equal-power pair: 0.5 sends about 0.707 to both ids.
    case 15:
        roomEngine->setParameter(0, quarterCos(v));
        roomEngine->setParameter(1, quarterSin(v));
        break;
    default: break;
    }
}

void ReverbWrapper::sendFdn(int index, float v) noexcept
{
    // Variants 0 to 4 are spread over 0 to 1, so singularity, variant 4, becomes 1.0.
    if (index == kVariant)
        fdnEngine->variant.target = v * 0.25f;
    else
        fdnEngine->setParameter(kFdnIds[index], v);
}

void ReverbWrapper::setParameter(int index, float value) noexcept
{
    // An unchanged value never reaches the engine from here, which is why pushAllParameters()
    // writes to the engine directly.
    if (index < 0 || index >= kNumParameters || params[index] == value)
        return;
    storeShared(params[index], value);
    parametersChanged = true;
    if (roomEngine)
        sendRoom(index, value);
    else if (fdnEngine)
        sendFdn(index, value);
}

float ReverbWrapper::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void ReverbWrapper::pushAllParameters() noexcept
{
    if (roomEngine)
    {
        // Goes first because sendRoomDecay() reads the variant back from the engine. Adding 0.5
        // before truncating rounds to the nearest whole variant.
        roomEngine->setParameter(9, float(int(params[kVariant] + 0.5f)));
        sendRoomDecay();
        sendRoom(kMix, params[kMix]);
        roomEngine->setParameter(4, params[kDamping] * 16000.0f);
        // No parameter of this class maps to id 5, so it is fixed here.
        roomEngine->setParameter(5, 43.0f);
        roomEngine->setParameter(6, params[kModulation]);
        roomEngine->setParameter(3, params[kPreDelay] * 1000.0f);
        roomEngine->setParameter(7, params[kLowCut] * params[kLowCut] * 10000.0f);
        roomEngine->setParameter(8, params[kHighCut] * params[kHighCut] * 20000.0f);
        for (int i = kShimmerOn; i <= kShimmerMode; ++i)
            roomEngine->setParameter(kRoomIds[i], params[i]);
    }
    else if (fdnEngine)
    {
        // Mix and variant are written straight to the engine's members, so the loop can start at
        // the decay.
        fdnEngine->mix = params[kMix];
        fdnEngine->variant.target = float(int(params[kVariant] + 0.5f)) * 0.25f;
        for (int i = kDecay; i < kNumParameters; ++i)
            fdnEngine->setParameter(kFdnIds[i], params[i]);
    }
}

void ReverbWrapper::process(float** channels, int n) noexcept
{
    if (channels == nullptr || n <= 0)
        return;
    // Input and output are the same buffers, so the room engine works in place.
    if (roomEngine)
        roomEngine->process(channels, channels, n);
    else if (fdnEngine)
        fdnEngine->process(channels, n);
}

juce::String ReverbWrapper::getParameterText(int index, float v)
{
    if (index >= 0 && index < kNumParameters)
    {
        // Ids 2 to 8 are the values with a unit of their own. Id 6 is in the range but has no
        // case, so it ends at the base class text.
        if (roomEngine && kRoomIds[index] >= 2 && kRoomIds[index] <= 8)
        {
            switch (kRoomIds[index])
            {
            case 2:
            {
                const int m = int(roomEngine->getParameter(9) + 0.5f);
                // Mirrors sendRoomDecay() so the text matches what the engine was sent; a variant
                // out of range shows 0.2 s.
                const float k = m >= 0 && m <= 2 ? kDecayScale[m] : 0.0f;
                return juce::String(std::clamp(v * v * k + 0.2f, 0.01f, 45.0f), 1) + " s";
            }
            case 3: return juce::String(int(v * 1000.0f)) + " ms";
            case 4: return frequencyText(std::clamp(v * 16000.0f, 5.0f, 16000.0f));
            case 7:
            {
                // Below 20 Hz, which is a control under about 0.045, the low cut is shown as
                // dashes.
                const float f = v * v * 10000.0f;
                return f < 20.0f ? juce::String("---") : juce::String(frequencyText(f));
            }
            case 8:
            {
                // Never shows less than 200 Hz, and shows dashes at the very top. A control of
                // 0.71 gives about 10082 Hz.
                const float f = std::max(v * v * 20000.0f, 200.0f);
                return f > 19999.0f ? juce::String("---") : juce::String(frequencyText(f));
            }
            default: break;
            }
        }
        else if (fdnEngine && kFdnIds[index] >= 2 && kFdnIds[index] <= 6)
        {
            switch (kFdnIds[index])
            {
            case 2: return juce::String(v * 0.693f * (2.0f - v), 1) + " s";
            case 3: return juce::String(int(v * 1000.0f)) + " ms";
            case 4:
            {
                // Cutoff of the network's one-pole damping with coefficient 0.8 - 0.8 v.
                const float c = 0.8f - 0.8f * v;
                // The factor is 44100 / (2 pi), so the text assumes 44.1 kHz whatever the real
                // rate. A control of 0.5 gives c = 0.4 and about 6431 Hz; at 1 the logarithm would
                // have no finite value, hence the fixed limit.
                const float f = c <= 0.0f ? 22050.0f : -7018.733f * std::log(c);
                return frequencyText(std::clamp(f, 5.0f, 22050.0f));
            }
            default:
            {
                // Ids 5 and 6, the low and high cut, share this cubic law: 0.5 gives c = 0.125 and
                // about 937 Hz.
                const float c = v * v * v;
                const float f = c >= 1.0f ? 22050.0f : -7018.733f * std::log(1.0f - c);
                return frequencyText(std::clamp(f, 5.0f, 22050.0f));
            }
            }
        }
    }
    return IEffect::getParameterText(index, v);
}
} // namespace Tarq::fx
