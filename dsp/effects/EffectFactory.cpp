#include "dsp/effects/EffectFactory.h"

#include "dsp/analog/VFX_AnalogPeakCompressor.h"
#include "dsp/analog/VFX_Ensemble330.h"
#include "dsp/analog/VFX_EnsembleArp.h"
#include "dsp/analog/VFX_Flanger.h"
#include "dsp/analog/VFX_Phaser.h"
#include "dsp/analog/VFX_RolandChorus.h"
#include "dsp/analog/VFX_Rotary.h"
#include "dsp/analog/VFX_VowelFilter.h"
#include "dsp/analog/VFX_Wahwah.h"
#include "dsp/effects/AAAnalogFXWrapper.h"
#include "dsp/effects/AAPhaser.h"
#include "dsp/effects/Analyzer.h"
#include "dsp/effects/BucketDelay.h"
#include "dsp/effects/Chorus.h"
#include "dsp/effects/Compressor.h"
#include "dsp/effects/Degrader.h"
#include "dsp/effects/Delay.h"
#include "dsp/effects/Distortion.h"
#include "dsp/effects/Ducker.h"
#include "dsp/effects/Equalizer.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/Follower.h"
#include "dsp/effects/FreqShifter.h"
#include "dsp/effects/Fuzzer.h"
#include "dsp/effects/Gate.h"
#include "dsp/effects/Glitch.h"
#include "dsp/effects/Impulse.h"
#include "dsp/effects/KesmoDistWrapper.h"
#include "dsp/effects/LMH_Equalizer.h"
#include "dsp/effects/Limiter.h"
#include "dsp/effects/Magnetic.h"
#include "dsp/effects/MultiBandEQ.h"
#include "dsp/effects/Noise.h"
#include "dsp/effects/OttCompressor.h"
#include "dsp/effects/Particle.h"
#include "dsp/effects/Phaser.h"
#include "dsp/effects/Puncher.h"
#include "dsp/effects/Razor.h"
#include "dsp/effects/ReverbWrapper.h"
#include "dsp/effects/StereoEnhancer.h"
#include "dsp/effects/Talkbox.h"
#include "dsp/effects/Tool.h"
#include "dsp/effects/TranceGate.h"
#include "dsp/effects/Tube.h"
#include "dsp/effects/Vinylizer.h"
#include "dsp/effects/WideMono.h"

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
std::unique_ptr<IEffect> vinylizer()
{
    // Each thread that builds engines draws the vinylizers' noise seeds from its own state.
    thread_local std::uint32_t randomState = 0x12345678u;
    return std::make_unique<Vinylizer>(randomState);
}
std::unique_ptr<IEffect> sixBandEq()
{
    return std::make_unique<MultiBandEQ>(6);
}

template <typename Model, typename Tag> using Analog = AAAnalogFXWrapper<Model, Tag>;
using VowelFilter = Analog<VFX_VowelFilter, VFX_VowelFilter::aaVowelFilter>;
using WahWah = Analog<VFX_Wahwah<float>, VFX_Wahwah<float>::aaWahwah>;
using Rotary = Analog<VFX_Rotary<float>, VFX_Rotary<float>::aaRotary>;
using AnalogChorus = Analog<VFX_RolandChorus<float>, VFX_RolandChorus<float>::aaChorus>;
using AnalogEnsemble1 = Analog<VFX_Ensemble330<float>, VFX_Ensemble330<float>::aaEnsemble330>;
using AnalogEnsemble2 = Analog<VFX_EnsembleArp<float>, VFX_EnsembleArp<float>::aaEnsembleArp>;
using AnalogFlanger = Analog<VFX_Flanger<float>, VFX_Flanger<float>::aaFlanger>;
using AnalogPhaser2 = Analog<VFX_Phaser<float>, VFX_Phaser<float>::aaPhaser>;
using AnalogCompressor =
    Analog<VFX_AnalogPeakCompressor<float>, VFX_AnalogPeakCompressor<float>::aaAnalogPeakCompressor>;

// Every slot kind and insert type in one place; none marks the kinds the chain runs without a member effect.
constexpr Maker kChainMakers[FXId::kCount] = {
    none,                // 0 insert1 (InsertFx)
    none,                // 1 insert2 (InsertFx)
    make<TranceGate>,    // 2 tg
    none,                // 3 filter (module)
    make<Equalizer>,     // 4 eq1
    make<Equalizer>,     // 5 eq2
    make<Equalizer>,     // 6 eq3
    make<Equalizer>,     // 7 eq4
    make<Delay>,         // 8 delay (5 s capacity)
    make<ReverbWrapper>, // 9 reverb
    make<Impulse>,       // 10 impulse
    none,                // 11 insert3 (InsertFx)
    none,                // 12 insert4 (InsertFx)
    none,                // 13 insert5 (InsertFx)
    make<Glitch>,        // 14 glitch
    make<OttCompressor>, // 15 otter
    make<LMH_Equalizer>, // 16 boost
    make<Follower>,      // 17 follower
    make<Ducker>,        // 18 ducker
    vinylizer,           // 19 vinylizer
    make<BucketDelay>,   // 20 bucket delay
    make<VowelFilter>,   // 21 vowel filter
    make<Particle>,      // 22 particle
    sixBandEq,           // 23 hex eq
};

constexpr Maker kInsertMakers[31] = {
    make<Chorus>,           // 0 chorus
    make<Chorus>,           // 1 flanger
    make<Phaser>,           // 2 phaser
    make<Chorus>,           // 3 ensemble
    make<Degrader>,         // 4 degrader
    make<Distortion>,       // 5 distortion
    make<AAPhaser>,         // 6 analog phaser
    make<StereoEnhancer>,   // 7 stereo widener
    make<FreqShifter>,      // 8 ringmod
    make<Gate>,             // 9 gate
    make<Compressor>,       // 10 compressor
    make<Talkbox>,          // 11 talkbox
    make<Limiter>,          // 12 limiter
    make<KesmoDistWrapper>, // 13 overdrive
    make<Noise>,            // 14 noise
    make<Razor>,            // 15 razor
    make<Magnetic>,         // 16 magnetic
    make<WideMono>,         // 17 wide mono
    make<Fuzzer>,           // 18 fuzzer
    make<Tube>,             // 19 tube
    make<WahWah>,           // 20 wah wah
    make<Rotary>,           // 21 rotary
    make<AnalogChorus>,     // 22 analog chorus
    make<AnalogEnsemble1>,  // 23 analog ensemble 1
    make<AnalogEnsemble2>,  // 24 analog ensemble 2
    make<AnalogFlanger>,    // 25 analog flanger
    make<AnalogPhaser2>,    // 26 analog phaser 2
    make<AnalogCompressor>, // 27 analog compressor
    make<Tool>,             // 28 tool
    make<Puncher>,          // 29 puncher
    make<Analyzer>,         // 30 analyzer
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
    return fxId >= 0 && fxId < FXId::kCount && kChainMakers[fxId] != none;
}

bool isInsertEffectBuilt(int type) noexcept
{
    return type >= 0 && type < 31;
}
} // namespace EffectFactory
} // namespace Tarq::fx
