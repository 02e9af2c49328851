/*
 * Runs one analog filter model per voice and lets the filter type change while audio is playing.
 * setMode builds a full set of 128 models and swaps it in through an atomic pointer. The
 * audio-side calls go through acquire, which announces the set in inUse before touching it.
 * Replaced sets wait in retired until inUse no longer names them, so only setMode and the
 * destructor free models. Cutoff, resonance and drive-style values are shared parameters plus
 * per-voice offsets.
 */
#include "dsp/modules/CFilter_AAVfx.h"

#include "dsp/analog/VFX_AnalogFilterBP.h"
#include "dsp/analog/VFX_AnalogFilterBS.h"
#include "dsp/analog/VFX_AnalogFilterHP.h"
#include "dsp/analog/VFX_AnalogFilterHPa.h"
#include "dsp/analog/VFX_AnalogFilterLP.h"
#include "dsp/analog/VFX_AnalogFilterLPa.h"

#include <new>
#include <sleef.h>

namespace Tarq
{
namespace
{
FX<float>* newModel(int mode) noexcept
{
    switch (mode)
    {
    case 0: return new (std::nothrow) VFX_AnalogFilterLP<false>;
    case 1: return new (std::nothrow) VFX_AnalogFilterLP<true>;
    case 2: return new (std::nothrow) VFX_AnalogFilterHP<false>;
    case 3: return new (std::nothrow) VFX_AnalogFilterHP<true>;
    case 4: return new (std::nothrow) VFX_AnalogFilterBP<false>;
    case 5: return new (std::nothrow) VFX_AnalogFilterBP<true>;
    case 6: return new (std::nothrow) VFX_AnalogFilterBS<VFX_AnalogFilterLPa<false>, VFX_AnalogFilterHPa<false>>;
    case 7: return new (std::nothrow) VFX_AnalogFilterBS<VFX_AnalogFilterLPa<true>, VFX_AnalogFilterHPa<true>>;
    default: return nullptr;
    }
}
} // namespace

CFilter_AAVfx::CFilter_AAVfx()
{
    init();
}

CFilter_AAVfx::~CFilter_AAVfx()
{
    // Audio calls must have ended by now, because inUse is not consulted. current and inUse own
    // nothing; they only point at a set held elsewhere.
    ModelSet* p = published.load();
    delete p;
    for (ModelSet*& r : retired)
        if (r != p)
            delete r;
}

bool CFilter_AAVfx::init() noexcept
{
    IDSPModule::init();
    reset();
    params = FilterParameters{};
    mode = kNoModel;
    initialised = true;
    return true;
}

std::unique_ptr<CFilter_AAVfx::ModelSet> CFilter_AAVfx::createModels(int mode) noexcept
{
    // If one model can't be allocated, returning null also destroys those already built, so a
    // caller never gets a half-filled set.
    std::unique_ptr<ModelSet> set(new (std::nothrow) ModelSet);
    if (set == nullptr || mode < 0 || mode >= kNoModel)
        return set;
    for (auto& m : set->models)
    {
        m.reset(newModel(mode));
        if (m == nullptr)
            return nullptr;
    }
    return set;
}

void CFilter_AAVfx::setMode(int newMode) noexcept
{
    if (newMode == mode)
        return;
    std::unique_ptr<ModelSet> set = createModels(newMode);
    if (set == nullptr)
        return; // out of memory: keep the models and the mode we have
    mode = newMode;
    // This pass leaves at most the one set named by inUse, so a slot is free for the old set. The
    // second pass frees the old set at once if the audio side never took it up.
    collectRetired();
    ModelSet* old = published.exchange(set.release());
    for (ModelSet*& r : retired)
        if (r == nullptr)
        {
            r = old;
            break;
        }
    collectRetired();
}

void CFilter_AAVfx::collectRetired() noexcept
{
    // A set the audio thread announced in inUse may still be read; everything else is ours to free.
    for (ModelSet*& r : retired)
        if (r != nullptr && r != inUse.load())
        {
            delete r;
            r = nullptr;
        }
}

CFilter_AAVfx::ModelSet* CFilter_AAVfx::acquire() noexcept
{
    ModelSet* p = published.load();
    if (p == current)
        return current;
    // Announce the set before using it, and check it is still the published one.
    for (;;)
    {
        // setMode may replace and free p between the load and this store. The second load detects
        // that and the loop retries with the newer set; reading p before this check could touch
        // freed memory.
        inUse.store(p);
        ModelSet* again = published.load();
        if (again == p)
            break;
        p = again;
    }
    current = p;
    // Offsets start from zero with each new set, for all voices.
    for (auto& o : offsets)
        o[0] = o[1] = o[2] = 0.0f;
    return current;
}

FX<float>* CFilter_AAVfx::model(int voice) noexcept
{
    ModelSet* set = acquire();
    return set != nullptr ? set->models[voice].get() : nullptr;
}

void CFilter_AAVfx::reset() noexcept
{
    ModelSet* set = acquire();
    for (int v = 0; v < 128; ++v)
    {
        offsets[v][0] = offsets[v][1] = offsets[v][2] = 0.0f;
        FX<float>* m = set != nullptr ? set->models[v].get() : nullptr;
        if (m == nullptr)
            continue;
        m->setParameter(-1, 0.0f);
        if (sampleRate > 0.0f)
            m->setSampleRate(sampleRate);
    }
}

void CFilter_AAVfx::noteOn(int voice) noexcept
{
    offsets[voice][0] = offsets[voice][1] = offsets[voice][2] = 0.0f;
    if (FX<float>* m = model(voice))
        m->setParameter(-1, 0.0f);
}

void CFilter_AAVfx::setVoiceParameter(int index, int voice, float value) noexcept
{
    // Must come first: a pending set picked up later would wipe the offset just written.
    acquire();
    if (index >= 0 && index < 3)
        offsets[voice][index] = value;
}

void CFilter_AAVfx::process(float** channels, int numSamples, int voice) noexcept
{
    // Without a model the audio is left as it is. voice must be 0..127, as it indexes the arrays
    // unchecked.
    FX<float>* m = model(voice);
    if (m == nullptr || channels == nullptr || channels[0] == nullptr)
        return;
    // A sum of 0.5 gives 31.62 * 0.001 = 0.0316, about 697 Hz.
    const float c = clampUnit(params.values[0] + offsets[voice][0]);
    // 22.05 Hz to 22,050 Hz over the cutoff range: a model reads 1.0 as 22,050 Hz.
    m->setParameter(0, Sleef_powf_u10(1000.0f, c) * 0.001f);
    m->setParameter(1, clampUnit(params.values[1] + offsets[voice][1]));
    m->setParameter(2, clampUnit(params.values[2] + offsets[voice][2]));
    m->process(channels, numSamples);
}
} // namespace Tarq
