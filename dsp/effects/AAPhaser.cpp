/*
 * Keeps the 0..1 parameters in params and forwards them to the phaser core in its own units
 * through sendToCore. The constructor creates the core, feeds it the defaults and then sets
 * allocated; process, reset and setSampleRate test that flag before they touch the core. Without a
 * core, edits are still stored.
 */
#include "dsp/effects/AAPhaser.h"

#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <iterator>

namespace Tarq::fx
{
namespace
{
constexpr float kDefaults[AAPhaser::kNumParameters] = {0.7071067f, 0.70710677f, 0.5f,  1.0f,  0.2f,
                                                       0.0625f,    0.5f,        0.02f, 0.75f, 0.25f};
}

AAPhaser::AAPhaser()
{
    // -1 lies outside 0..1 and so differs from every default, which makes the loop below send each
    // value it covers.
    std::fill(std::begin(params), std::end(params), -1.0f);
    core = CAAPh_Tarq::create(sampleRate);
    if (!core) return;
    storeShared(params[pDry], kDefaults[pDry]);
    storeShared(params[pWet], kDefaults[pWet]);
    core->setParameter(0, params[pDry]);
    core->setParameter(1, params[pWet]);
    // Stored without sendToCore, which would recompute dry and wet from it.
    storeShared(params[pMix], kDefaults[pMix]);
    for (int i = pPreFilter; i < kNumParameters; ++i)
        if (params[i] != kDefaults[i])
        {
            storeShared(params[i], kDefaults[i]);
            sendToCore(i, params[i]);
            parametersChanged = true;
        }
    core->setSampleRate(sampleRate);
    allocated = true;
}

AAPhaser::~AAPhaser()
{
    allocated = false;
}

void AAPhaser::sendToCore(int index, float v) noexcept
{
    switch (index)
    {
    case pDry:
        core->setParameter(0, v);
        break;
    case pWet:
        core->setParameter(1, v);
        break;
    // Mix overwrites both gains as an equal-power pair, so 0.5 gives about 0.707 each. Later dry
    // or wet edits leave the stored mix alone.
    case pMix:
    {
        const float x = v * kHalfPi;
        storeShared(params[pDry], quarterWaveCos(x));
        storeShared(params[pWet], quarterWaveSin(x));
        core->setParameter(0, params[pDry]);
        core->setParameter(1, params[pWet]);
        break;
    }
    case pPreFilter:
        core->setParameter(2, v * v * 20000.0f);
        break;
    case pStages:
        // The default 0.2 gives 4.01 and full scale 16.01.
        core->setParameter(3, v * 15.0f + 1.01f);
        break;
    case pLowerFreq:
        core->setParameter(4, v * 16000.0f);
        break;
    case pUpperFreq:
        core->setParameter(5, v * 16000.0f);
        break;
    case pLfo:
        core->setParameter(7, v * v * 5.0f);
        break;
    case pFeedback:
        // Keeps the feedback within -0.999..0.999; the default 0.75 gives about 0.5.
        core->setParameter(6, v * 1.998f - 0.999f);
        break;
    case pPhase:
        core->setParameter(8, v * 180.0f);
        break;
    default:
        break;
    }
}

void AAPhaser::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParameters || params[index] == value) return;
    storeShared(params[index], value);
    if (core) sendToCore(index, value);
    parametersChanged = true;
}

float AAPhaser::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void AAPhaser::setSampleRate(float rate) noexcept
{
    // The negated test also turns away a rate that is not a number.
    if (rate == sampleRate || !(rate > 0.0f)) return;
    sampleRate = rate;
    if (allocated) core->setSampleRate(rate);
}

void AAPhaser::reset() noexcept
{
    if (!allocated) return;
    core->prepareReset();
    core->clearFilters();
    core->reset();
}

void AAPhaser::process(float** channels, int numSamples) noexcept
{
    if (allocated) core->process(channels, numSamples);
}
} // namespace Tarq::fx
