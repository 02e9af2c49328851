/*
 * Runs the analog effect models through the shared wrapper and checks what the wrapper adds:
 * stored parameters, a flag for changed values, tail lengths and an allocation state. The models
 * fall into two groups. Compressor, vowel filter, wah, phaser and rotary work straight after
 * construction, while flanger, chorus and both ensembles pass audio through untouched until
 * allocate() is called and again after release(). The second group shares one templated lifecycle
 * check, and the other tests compare defaults, tails and edge cases with fixed numbers.
 */
#include "dsp/analog/VFX_AnalogPeakCompressor.h"
#include "dsp/analog/VFX_Ensemble330.h"
#include "dsp/analog/VFX_EnsembleArp.h"
#include "dsp/analog/VFX_Flanger.h"
#include "dsp/analog/VFX_Phaser.h"
#include "dsp/analog/VFX_Wahwah.h"
#include "dsp/analog/VFX_RolandChorus.h"
#include "dsp/analog/VFX_Rotary.h"
#include "dsp/analog/VFX_VowelFilter.h"
#include "dsp/effects/AAAnalogFXWrapper.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::fx::AAAnalogFXWrapper;

namespace
{
using CompressorFX =
    AAAnalogFXWrapper<VFX_AnalogPeakCompressor<float>, VFX_AnalogPeakCompressor<float>::aaAnalogPeakCompressor>;
using VowelFX = AAAnalogFXWrapper<VFX_VowelFilter, VFX_VowelFilter::aaVowelFilter>;
using FlangerFX = AAAnalogFXWrapper<VFX_Flanger<float>, VFX_Flanger<float>::aaFlanger>;
using ChorusFX = AAAnalogFXWrapper<VFX_RolandChorus<float>, VFX_RolandChorus<float>::aaChorus>;
using Ensemble330FX = AAAnalogFXWrapper<VFX_Ensemble330<float>, VFX_Ensemble330<float>::aaEnsemble330>;
using EnsembleArpFX = AAAnalogFXWrapper<VFX_EnsembleArp<float>, VFX_EnsembleArp<float>::aaEnsembleArp>;

// Walks one wrapper through bypass, allocation, processing, release and a second allocation.
// Signals are compared on the left channel only, and exactly, so bypass has to be bit-identical
// rather than merely close.
template <typename W> void expectBufferedLifecycle()
{
    W fx;
    EXPECT_TRUE(fx.needsLockToAllocate());
    EXPECT_FALSE(fx.isAllocated());
    Stereo s = FilterTest::noise(2048, 0.5f);
    const Stereo in = s;
    run(fx, s);
    EXPECT_EQ(s.left, in.left); // passes unchanged until allocated
    fx.allocate();
    EXPECT_TRUE(fx.isAllocated());
    // s still holds the input here, because the bypassed run left it unchanged.
    run(fx, s);
    EXPECT_NE(s.left, in.left);
    fx.reset();
    fx.release();
    // Releasing twice in a row must be harmless and leave the wrapper unallocated.
    fx.release();
    EXPECT_FALSE(fx.isAllocated());
    // s was altered by the allocated run, so the bypass check starts from a new copy of the input.
    Stereo t = in;
    run(fx, t);
    EXPECT_EQ(t.left, in.left); // touches no buffer
    fx.allocate();
    EXPECT_TRUE(std::isfinite(noisePeak(fx, 4096)));
}
} // namespace

TEST(AnalogFXWrapper, UnbufferedModelsRunAtOnceWithTheirDefaults)
{
    CompressorFX fx;
    EXPECT_TRUE(fx.isAllocated());
    EXPECT_FALSE(fx.needsLockToAllocate());
    const float defaults[] = {0.5f, 1, 0, 0, 0.7071068f, 0.2857143f, 0, 1, 0.5f};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(fx.getParameter(i), defaults[i]) << i;
    EXPECT_EQ(fx.getParameter(20), -1.0f); // never used by the model

    VowelFX vowel;
    EXPECT_TRUE(vowel.isAllocated());
    Stereo s = FilterTest::noise(4096, 0.5f);
    run(vowel, s);
    EXPECT_TRUE(FilterTest::check(s.left).finite);
}

TEST(AnalogFXWrapper, ChangedFlagAndNotANumber)
{
    CompressorFX fx;
    // Clears whatever construction left pending, so the next check sees only the effect of
    // setParameter. Each consume call returns the flag and lowers it.
    fx.consumeParametersChanged();
    fx.setParameter(2, 0.0f); // the stored value
    EXPECT_FALSE(fx.consumeParametersChanged());
    fx.setParameter(2, 1.0f);
    EXPECT_TRUE(fx.consumeParametersChanged());
    // NaN raises the changed flag, yet the stored value stays at 1.
    fx.setParameter(2, NAN);
    EXPECT_TRUE(fx.consumeParametersChanged());
    EXPECT_FLOAT_EQ(fx.getParameter(2), 1.0f); // the model never saw it
    // Parameter 1 defaults to 1, so writing 0 raises the flag. Writing 1 to parameter 2, which
    // already holds 1, must not lower it again.
    fx.setParameter(1, 0.0f);
    fx.setParameter(2, 1.0f); // an equal value does not clear a pending change
    EXPECT_TRUE(fx.consumeParametersChanged());
    Stereo s = FilterTest::noise(4096, 1.0f);
    run(fx, s);
    EXPECT_TRUE(FilterTest::check(s.left).finite);
    fx.setParameter(-5, 1.0f); // outside the model's arrays: ignored
    fx.setParameter(36, 1.0f);
    // An index outside the arrays reads as 0, unlike the unused index 20 inside them, which reads
    // as -1.
    EXPECT_EQ(fx.getParameter(36), 0.0f);
}

TEST(AnalogFXWrapper, CompressorTailMetersAndRateChanges)
{
    CompressorFX fx;
    fx.setParameter(4, 0.0f);
    fx.setParameter(5, 0.0f);
    // With parameters 4 and 5 at zero the tail is 40 ms: 44100 x 0.04 = 1764 samples, and 48000 x
    // 0.04 = 1920 after the rate change.
    EXPECT_EQ(fx.getTailSamples(), 1764);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getTailSamples(), 1920);
    fx.release();
    EXPECT_FALSE(fx.isAllocated());
    // The compressor is allocated from construction, but release() still shrinks its meter queue
    // to 4 entries and allocate() restores 4410.
    EXPECT_EQ(fx.getModel().gainQueue.getCapacity(), 4);
    fx.allocate();
    EXPECT_TRUE(fx.isAllocated());
    EXPECT_EQ(fx.getModel().gainQueue.getCapacity(), 4410);

    // The meters run on while the slot is skipped.
    fx.getModel().meterEnabled = 1;
    float drain[4410];
    // Empties the queue, so the entries counted below come from skip() alone.
    fx.getModel().gainQueue.read(drain, nullptr, 4410);
    // int(48000 x 0.0116099771) is 557, so 1114 samples are skipped, enough for exactly two meter
    // entries.
    fx.skip(int(48000 * 0.0116099771) * 2);
    EXPECT_EQ(fx.getModel().gainQueue.getNumReady(), 2);
}

TEST(AnalogFXWrapper, BufferedModelsRunOnlyWhileAllocated)
{
    expectBufferedLifecycle<FlangerFX>();
    expectBufferedLifecycle<ChorusFX>();
    expectBufferedLifecycle<Ensemble330FX>();
    expectBufferedLifecycle<EnsembleArpFX>();
}

TEST(AnalogFXWrapper, FlangerTailAndDefaults)
{
    FlangerFX fx;
    // 70 ms plus 45 samples: 3087 + 45 = 3132 at 44.1 kHz, and 3360 + 45 = 3405 at 48 kHz. Only
    // the first part scales with the rate.
    EXPECT_EQ(fx.getTailSamples(), 44100 * 70 / 1000 + 45);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getTailSamples(), 3405);
    const float defaults[] = {0.2f, 0.005f, 0.17f, 0.531f, 0.016f, 0.99f, 0.5f, 0.725f, 0.5f, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(fx.getParameter(i), defaults[i]) << i;
    ChorusFX chorus;
    EXPECT_EQ(chorus.getTailSamples(), 45);
    EXPECT_FLOAT_EQ(chorus.getParameter(2), 0.78f);
}

TEST(AnalogFXWrapper, PhaserAndWahRunAtOnceWithTheirDefaults)
{
    AAAnalogFXWrapper<VFX_Wahwah<float>, VFX_Wahwah<float>::aaWahwah> wah;
    AAAnalogFXWrapper<VFX_Phaser<float>, VFX_Phaser<float>::aaPhaser> phaser;
    EXPECT_TRUE(wah.isAllocated());
    EXPECT_TRUE(phaser.isAllocated());
    const float wahDefaults[] = {0, 0.5f, 0, 0.7f, 0, 0.5f, 0, 0.75f, 0.7f, 0.4f, 0.75f, 0.5f, 1, 0.5f, 1, 0.5f, 0};
    for (int i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ(wah.getParameter(i), wahDefaults[i]) << i;
    const float phaserDefaults[] = {1, 0.288f, 0.75f, 0, 0.5f, 0.645f, 0.495f, 0.02f, 0.3945f, 0, 0.5f, 1, 0.35f};
    for (int i = 0; i < 13; ++i)
        EXPECT_FLOAT_EQ(phaser.getParameter(i), phaserDefaults[i]) << i;
    wah.setParameter(3, 0.7f); // clamping models: an equal value is no change
    // Nothing was consumed beforehand, so this also shows that a new wah starts with no pending
    // change.
    EXPECT_FALSE(wah.consumeParametersChanged());
    // Both models are driven through the common effect interface, and each is reset first to show
    // that a reset leaves it able to run.
    for (auto* fx : std::initializer_list<Tarq::IEffect*>{&wah, &phaser})
    {
        fx->reset();
        EXPECT_TRUE(std::isfinite(noisePeak(*fx, 8192)));
    }
    phaser.skip(100);

    AAAnalogFXWrapper<VFX_Rotary<float>, VFX_Rotary<float>::aaRotary> rotary;
    EXPECT_TRUE(rotary.isAllocated());
    EXPECT_FALSE(rotary.needsLockToAllocate());
    EXPECT_FLOAT_EQ(rotary.getParameter(10), 0.33f);
    rotary.setSampleRate(48000.0f);
    EXPECT_TRUE(std::isfinite(noisePeak(rotary, 8192)));
}
