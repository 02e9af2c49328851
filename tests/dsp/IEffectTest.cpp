// The effect interface's base behaviour.
#include "framework/IEffect.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
class Plain : public IEffect
{
  public:
    // The list holds the addresses of this object's own two smoothers, so a copied Plain would
    // still point at the first one's members.
    Plain() { smoothers = {&a, &b}; }
    void setParameter(int index, float value) noexcept override
    {
        if (values[index] == value) return;
        values[index] = value;
        parametersChanged = true;
    }
    float getParameter(int index) noexcept override { return values[index]; }
    void process(float**, int) noexcept override {}

    // Starting at -1 puts the values outside the 0 to 1 range the test sets, so the first write to
    // an index differs from what is stored and raises the changed flag.
    float values[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    EffectSmoother a{0.0075f, 1.0f, 0.0075f, 0.0f, 1.0f}, b{0.001f, 1.0f, 0.001f, 0.5f, -1.0f};
};
} // namespace

TEST(IEffect, DefaultsAndParameterForms)
{
    Plain fx;
    EXPECT_EQ(fx.getLatency(), 0.0f);
    EXPECT_EQ(fx.getTailSamples(), 44);
    EXPECT_EQ(fx.blockSize, 1024u);
    EXPECT_EQ(fx.getSampleRate(), 44100.0f);
    EXPECT_EQ(fx.sync, 1);
    EXPECT_FALSE(fx.isAllocated());
    EXPECT_FALSE(fx.needsLockToAllocate());

    fx.setParameterMidi(0, 127);
    EXPECT_EQ(fx.getParameter(0), 1.0f);
    fx.setParameterMidi(1, 0);
    EXPECT_EQ(fx.getParameter(1), 0.0f);
    EXPECT_TRUE(fx.consumeParametersChanged());
    EXPECT_FALSE(fx.consumeParametersChanged());
    // Index 0 already holds 1.0 from MIDI value 127, so the setter returns early and the consumed
    // flag stays clear.
    fx.setParameter(0, 1.0f);
    EXPECT_FALSE(fx.consumeParametersChanged());
    EXPECT_EQ(fx.getParameterText(0, 0.256f), "0.26");
}

TEST(IEffect, SmoothersFollowRateAndReset)
{
    Plain fx;
    struct Case
    {
        float rate, factor;
    };
    // The factor is 44100 / rate. At 88200 the 0.0075 coefficient becomes 0.00375. The last case
    // returns to exactly 1, which fails if scaling builds on the previous coefficient instead of
    // the base one.
    for (const Case c : {Case{88200.0f, 0.5f}, Case{22050.0f, 2.0f}, Case{44100.0f, 1.0f}})
    {
        fx.setSampleRate(c.rate);
        EXPECT_FLOAT_EQ(fx.rateRatio, 44100.0f / c.rate);
        EXPECT_FLOAT_EQ(fx.a.coefficient, 0.0075f * c.factor);
        EXPECT_FLOAT_EQ(fx.b.coefficient, 0.001f * c.factor);
        EXPECT_FLOAT_EQ(fx.b.ratio, c.factor);
    }
    fx.reset();
    EXPECT_EQ(fx.a.current, 1.0f);
    EXPECT_EQ(fx.b.current, -1.0f);
    // Passing the effect its own list must leave both entries in place, so assignment from itself
    // has to work.
    fx.setSmoothers(fx.smoothers);
    EXPECT_EQ(fx.smoothers.size(), 2u);
    fx.setSmoothers({&fx.a});
    EXPECT_EQ(fx.smoothers.size(), 1u);
}
