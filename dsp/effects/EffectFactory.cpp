#include "dsp/effects/EffectFactory.h"

#include "dsp/analog/VFX_AnalogPeakCompressor.h"
#include "dsp/analog/VFX_VowelFilter.h"
#include "dsp/effects/AAAnalogFXWrapper.h"
#include "dsp/effects/AAPhaser.h"
#include "dsp/effects/Compressor.h"
#include "dsp/effects/Equalizer.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/Fuzzer.h"
#include "dsp/effects/KesmoDistWrapper.h"
#include "dsp/effects/Limiter.h"
#include "dsp/effects/MultiBandEQ.h"
#include "dsp/effects/OttCompressor.h"
#include "dsp/effects/PassThroughEffect.h"
#include "dsp/effects/Tool.h"
#include "dsp/effects/TranceGate.h"
#include "dsp/effects/Tube.h"

namespace Tarq::fx
{
namespace
{
using Maker = std::unique_ptr<IEffect> (*)();

template <typename T> std::unique_ptr<IEffect> make()
{
    return std::make_unique<T>();
}
std::unique_ptr<IEffect> none()
{
    return {};
}
// Not built yet: audio passes unchanged, parameters are kept.
std::unique_ptr<IEffect> passThrough()
{
    return std::make_unique<PassThroughEffect>();
}
std::unique_ptr<IEffect> sixBandEq()
{
    return std::make_unique<MultiBandEQ>(6);
}

using VowelFilter = AAAnalogFXWrapper<VFX_VowelFilter, VFX_VowelFilter::aaVowelFilter>;
using AnalogCompressor =
    AAAnalogFXWrapper<VFX_AnalogPeakCompressor<float>, VFX_AnalogPeakCompressor<float>::aaAnalogPeakCompressor>;

// Every slot kind and insert type in one place; passThrough marks what is still to come.
constexpr Maker kChainMakers[FXId::kCount] = {
    none,                // 0 insert1 (InsertFx)
    none,                // 1 insert2 (InsertFx)
    make<TranceGate>,    // 2 tg
    none,                // 3 filter (module)
    make<Equalizer>,     // 4 eq1
    make<Equalizer>,     // 5 eq2
    make<Equalizer>,     // 6 eq3
    make<Equalizer>,     // 7 eq4
    passThrough,         // 8 delay
    passThrough,         // 9 reverb
    passThrough,         // 10 impulse
    none,                // 11 insert3 (InsertFx)
    none,                // 12 insert4 (InsertFx)
    none,                // 13 insert5 (InsertFx)
    passThrough,         // 14 glitch
    make<OttCompressor>, // 15 otter
    passThrough,         // 16 boost
    passThrough,         // 17 follower
    passThrough,         // 18 ducker
    passThrough,         // 19 vinylizer
    passThrough,         // 20 bucket delay
    make<VowelFilter>,   // 21 vowel filter
    passThrough,         // 22 particle
    sixBandEq,           // 23 hex eq
};

constexpr Maker kInsertMakers[31] = {
    passThrough,            // 0 chorus
    passThrough,            // 1 flanger
    passThrough,            // 2 phaser
    passThrough,            // 3 ensemble
    passThrough,            // 4 degrader
    passThrough,            // 5 distortion
    make<AAPhaser>,         // 6 analog phaser
    passThrough,            // 7 stereo widener
    passThrough,            // 8 ringmod
    passThrough,            // 9 gate
    make<Compressor>,       // 10 compressor
    passThrough,            // 11 talkbox
    make<Limiter>,          // 12 limiter
    make<KesmoDistWrapper>, // 13 overdrive
    passThrough,            // 14 noise
    passThrough,            // 15 razor
    passThrough,            // 16 magnetic
    passThrough,            // 17 wide mono
    make<Fuzzer>,           // 18 fuzzer
    make<Tube>,             // 19 tube
    passThrough,            // 20 wah wah
    passThrough,            // 21 rotary
    passThrough,            // 22 analog chorus
    passThrough,            // 23 analog ensemble 1
    passThrough,            // 24 analog ensemble 2
    passThrough,            // 25 analog flanger
    passThrough,            // 26 analog phaser 2
    make<AnalogCompressor>, // 27 analog compressor
    make<Tool>,             // 28 tool
    passThrough,            // 29 puncher
    passThrough,            // 30 analyzer
};
} // namespace

namespace EffectFactory
{
std::unique_ptr<IEffect> makeChainEffect(int fxId)
{
    return fxId >= 0 && fxId < FXId::kCount ? kChainMakers[fxId]() : nullptr;
}

std::unique_ptr<IEffect> makeInsertEffect(int type)
{
    return type >= 0 && type < 31 ? kInsertMakers[type]() : nullptr;
}

bool isChainEffectBuilt(int fxId) noexcept
{
    return fxId >= 0 && fxId < FXId::kCount && kChainMakers[fxId] != passThrough && kChainMakers[fxId] != none;
}

bool isInsertEffectBuilt(int type) noexcept
{
    return type >= 0 && type < 31 && kInsertMakers[type] != passThrough;
}
} // namespace EffectFactory
} // namespace Tarq::fx
