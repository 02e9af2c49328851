#include "dsp/analog/VFX_AnalogPeakCompressor.h"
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
    fx.consumeParametersChanged();
    fx.setParameter(2, 0.0f); // the stored value
    EXPECT_FALSE(fx.consumeParametersChanged());
    fx.setParameter(2, 1.0f);
    EXPECT_TRUE(fx.consumeParametersChanged());
    fx.setParameter(2, NAN);
    EXPECT_TRUE(fx.consumeParametersChanged());
    EXPECT_FLOAT_EQ(fx.getParameter(2), 1.0f); // the model never saw it
    fx.setParameter(1, 0.0f);
    fx.setParameter(2, 1.0f); // an equal value does not clear a pending change
    EXPECT_TRUE(fx.consumeParametersChanged());
    Stereo s = FilterTest::noise(4096, 1.0f);
    run(fx, s);
    EXPECT_TRUE(FilterTest::check(s.left).finite);
    fx.setParameter(-5, 1.0f); // outside the model's arrays: ignored
    fx.setParameter(36, 1.0f);
    EXPECT_EQ(fx.getParameter(36), 0.0f);
}

TEST(AnalogFXWrapper, CompressorTailMetersAndRateChanges)
{
    CompressorFX fx;
    fx.setParameter(4, 0.0f);
    fx.setParameter(5, 0.0f);
    EXPECT_EQ(fx.getTailSamples(), 1764);
    fx.setSampleRate(48000.0f);
    EXPECT_EQ(fx.getTailSamples(), 1920);
    fx.release();
    EXPECT_FALSE(fx.isAllocated());
    EXPECT_EQ(fx.getModel().gainQueue.getCapacity(), 4);
    fx.allocate();
    EXPECT_TRUE(fx.isAllocated());
    EXPECT_EQ(fx.getModel().gainQueue.getCapacity(), 4410);

    // The meters run on while the slot is skipped.
    fx.getModel().meterEnabled = 1;
    float drain[4410];
    fx.getModel().gainQueue.read(drain, nullptr, 4410);
    fx.skip(int(48000 * 0.0116099771) * 2);
    EXPECT_EQ(fx.getModel().gainQueue.getNumReady(), 2);
}
