/*
 * Ticks the envelope and compares the recorded stages and levels with reference formulas kept
 * here. run records stage and level after each tick, ticksInStage turns that record into stage
 * lengths, and the reference functions give the length and decay shape to expect. Parameters 0 to
 * 3 set delay, attack, hold and decay, 4 the sustain, 5 the release, 6 and 7 the curves. They are
 * set before noteOn, after which tick moves the voice through its stages.
 */
#include "dsp/modules/CModSource_DAHDSR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Env = Tarq::CModSource_DAHDSR;

namespace
{
struct Tick
{
    int stage;
    float level;
};

std::vector<Tick> run(Env& env, int ticks, int voice = 0)
{
    std::vector<Tick> out;
    for (int i = 0; i < ticks; ++i)
    {
        env.tick(voice);
        out.push_back({env.voices[voice].stage, env.getValue(voice)});
    }
    return out;
}

int ticksInStage(const std::vector<Tick>& t, int stage)
{
    int n = 0;
    for (const auto& x : t)
        n += x.stage == stage;
    return n;
}

// Reference stage length from the cubic time law: x^3 * 15 s at 1000 ticks per second.
double referenceTicks(double x)
{
    // A stage set to 0 counts as one tick; x = 0.4 gives 0.064 * 15000 = 960.
    return x == 0.0 ? 1.0 : x * x * x * 15.0 * 1000.0;
}

// The decay curve's target shape: a rescaled e^(-6p).
double referenceFall(double p)
{
    return (196.0 / 195.0) * std::exp(-6.0 * p) - 1.0 / 195.0;
}
} // namespace

TEST(DahdsrEnvelope, StageTimesFollowTheCubicLaw)
{
    struct Case
    {
        float delay, attack, hold, decay;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f, 0.0f}, {0.3f, 0.2f, 0.4f, 0.25f}, {0.1f, 0.0f, 0.3f, 0.0f}};
    for (const auto& c : cases)
    {
        Env env;
        env.setParameter(0, c.delay);
        env.setParameter(1, c.attack);
        env.setParameter(2, c.hold);
        env.setParameter(3, c.decay);
        // The envelope squares the sustain setting, so the root is passed to land on 0.5.
        env.setParameter(4, std::sqrt(0.5f)); // sustain level 0.5
        env.noteOn(0);
        // Long enough for the slowest case, an attack of 1 at 15000 ticks, to reach sustain.
        const auto t = run(env, 20000);
        // The tick that completes a stage already shows the next stage; float progress drifts a little.
        const double tol = 1.0 + referenceTicks(std::max({c.delay, c.attack, c.hold, c.decay})) * 5e-4;
        if (c.delay > 0.0f)
        {
            EXPECT_NEAR(ticksInStage(t, Env::kDelay), referenceTicks(c.delay) - 1.0, tol);
        }
        if (c.attack > 0.0f)
        {
            // Only the first timed stage comes out one short, since its completing tick already
            // records the next stage: an attack of 0.5 alone takes 1875 ticks and shows 1874. A
            // later stage gains that tick from the one before it and shows its full length.
            EXPECT_NEAR(ticksInStage(t, Env::kAttack), referenceTicks(c.attack) - (c.delay > 0 ? 0 : 1), tol);
        }
        if (c.hold > 0.0f)
        {
            EXPECT_NEAR(ticksInStage(t, Env::kHold), referenceTicks(c.hold), tol);
        }
        if (c.decay > 0.0f)
        {
            EXPECT_NEAR(ticksInStage(t, Env::kDecay), referenceTicks(c.decay), tol);
        }
        EXPECT_EQ(t.back().stage, Env::kSustain);
        EXPECT_FLOAT_EQ(t.back().level, 0.5f);
        if (c.delay > 0.0f && c.attack == 0.0f && c.hold > 0.0f)
        {
            // A delay of 0.1 takes 15 ticks, indices 0 to 14, so by index 15 the zero attack has
            // to be over and the hold at full level.
            const int firstHold = int(referenceTicks(c.delay));
            EXPECT_EQ(t[size_t(firstHold)].stage, Env::kHold);
            EXPECT_EQ(t[size_t(firstHold)].level, 1.0f);
        }
    }
}

TEST(DahdsrEnvelope, CurvesMatchTheirFormulas)
{
    Env env;
    env.setParameter(1, 0.4f); // 960 ticks of attack
    env.setParameter(3, 0.4f);
    env.setParameter(4, std::sqrt(0.2f));
    env.setParameter(6, 1.0f);
    env.setParameter(7, 1.0f);
    env.noteOn(0);
    const auto t = run(env, 2500);
    const double ticks = referenceTicks(0.4);
    for (int k : {100, 480, 900})
    {
        // Index 0 already holds the level after one tick, hence k + 1.
        const double p = (k + 1) / ticks;
        const double c = 0.7;
        EXPECT_NEAR(t[size_t(k)].level, (p - 1) * (c + 1) / (c * (1 - p) + 1) + 1, 2e-4) << k;
    }
    // With no delay set, the count of attack entries is also the index of the first entry after
    // the attack.
    const int decayStart = ticksInStage(t, Env::kAttack);
    for (int k : {10, 300, 700})
    {
        const double p = k / ticks; // the tick that ends the attack shows the decay before its first step
        EXPECT_NEAR(t[size_t(decayStart + k)].level, 0.2 + 0.8 * referenceFall(p), 3e-3) << k;
    }
    EXPECT_NEAR(Env::fallCurve(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Env::fallCurve(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Env::fallCurve(0.5f), referenceFall(0.5), 1e-3);

    // The curved attack sits at 0.37 half way with the default bend.
    Env shape;
    shape.setParameter(6, 1.0f);
    shape.setParameter(1, std::cbrt(1.0f / 15.0f)); // 1000 ticks
    shape.noteOn(0);
    const auto a = run(shape, 500);
    EXPECT_NEAR(a[499].level, 0.37f, 0.005f);
}

TEST(DahdsrEnvelope, ReleaseAndIdle)
{
    {
        Env env; // all times 0, sustain 1
        env.setParameter(5, 0.0f);
        env.noteOn(0);
        env.tick(0);
        EXPECT_EQ(env.voices[0].stage, Env::kSustain);
        EXPECT_EQ(env.getValue(0), 1.0f);
        env.noteOff(0); // release 0 silences at once
        EXPECT_FALSE(env.isVoiceActive(0));
        EXPECT_EQ(env.getValue(0), 0.0f);
        env.noteOn(1);
        env.tick(1);
        // Modulation index 4 reaches the release, which setParameter addresses as 5. The release
        // parameter itself is still 0 on this envelope.
        env.setVoiceParameter(4, 1, 0.2f); // a positive release modulation releases
        env.noteOff(1);
        EXPECT_EQ(env.voices[1].stage, Env::kRelease);
    }
    {
        Env env; // note off before the first tick releases from the sustain level
        env.setParameter(4, std::sqrt(0.3f));
        env.setParameter(5, 0.2f);
        env.noteOn(0);
        env.noteOff(0);
        EXPECT_FLOAT_EQ(env.voices[0].releaseStart, 0.3f);
        const auto t = run(env, 200);
        // 0.201 stands for the setting of 0.2 plus a small offset in the release time, giving
        // 121.8 ticks instead of 120. The last tick already shows idle, hence the - 1.
        EXPECT_NEAR(ticksInStage(t, Env::kRelease), referenceTicks(0.201) - 1, 1.0);
        EXPECT_LT(t[0].level, 0.3f);
        EXPECT_EQ(t.back().stage, Env::kIdle);
        EXPECT_EQ(t.back().level, 0.0f);
    }
    {
        Env env; // decay into a sustain below 2^-15 ends idle
        env.setParameter(3, 0.1f);
        // Squared, this is a sustain of 1e-6, well below 2^-15, which is about 3.1e-5.
        env.setParameter(4, 0.001f);
        env.noteOn(0);
        const auto t = run(env, 100);
        EXPECT_EQ(t.back().stage, Env::kIdle);
        EXPECT_FALSE(env.isVoiceActive(0));
    }
    Env env;
    env.setParameter(4, 0.5f);
    // getParameter returns the squared level, not the 0.5 that was set.
    EXPECT_EQ(env.getParameter(4), 0.25f);
    env.noteOn(0);
    env.tick(0);
    EXPECT_EQ(env.getValue(0), 0.25f);
}
