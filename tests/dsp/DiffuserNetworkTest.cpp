/*
 * Drives the two building blocks of a reverb, a chain of eight-channel diffusion stages and an
 * eight-line feedback network, one sample frame at a time. The caller owns the memory: it asks for
 * the size, passes a block to setup and then steps. Impulses show whether energy is kept and where
 * each line's output lands.
 */
#include "dsp/reverb/DelayDiffuser.h"
#include "dsp/reverb/HouseholderNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Tarq::DelayDiffuser;
using Tarq::HouseholderNetwork;

TEST(DelayDiffuser, StagesHalveAndKeepEnergy)
{
    const size_t bytes = DelayDiffuser::memoryBytesFor(100.0f, 44100.0f);
    DelayDiffuser probe;
    probe.stages[0].param = 50.0f;
    const size_t first = probe.memoryBytes(44100.0f);
    // Stages of 50, 25, 12.5 and 6.25 ms add up to 93.75 ms, which is 1.875 times the first.
    EXPECT_NEAR(double(bytes) / double(first), 1.875, 0.01);

    // The extra float at the end is a guard. The 123 fill also means setup has to clear its block,
    // or the old values would spoil the energy sum.
    std::vector<float> memory(bytes / sizeof(float) + 1, 123.0f);
    DelayDiffuser d;
    d.setup(memory.data(), 100.0f, 44100.0f);
    EXPECT_EQ(d.stages[0].delays[7], int(0.99666274f * 44100.0f * 0.001f * 50.0f));
    EXPECT_EQ(memory.back(), 123.0f) << "stays inside the block it was given";

    // Orthonormal mixing with sign flips: an impulse's energy comes out whole.
    double energy = 0;
    for (int i = 0; i < 10000; ++i)
    {
        float x[8] = {}, y[8];
        if (i == 0)
            x[3] = 1.0f;
        for (auto& st : d.stages)
        {
            DelayDiffuser::stageStep(st, x, y);
            std::copy(y, y + 8, x);
        }
        for (float v : x)
            energy += double(v) * v;
    }
    EXPECT_NEAR(energy, 1.0, 1e-4);
}

TEST(DelayDiffuser, ShortLinesPassAtOnce)
{
    std::vector<float> memory(64);
    DelayDiffuser d;
    d.setup(memory.data(), 0.01f, 44100.0f); // every delay rounds to 0
    float x[8] = {1, 0, 0, 0, 0, 0, 0, 0}, y[8];
    DelayDiffuser::stageStep(d.stages[0], x, y);
    // Orthonormal mixing spreads one input over eight outputs at 1 / sqrt(8) each; the sign may be
    // flipped.
    EXPECT_NEAR(std::fabs(y[0]), 0.35355338f, 1e-6f);
}

TEST(HouseholderNetwork, ZeroGainDelaysOnceAndUnitGainKeepsEnergy)
{
    const int delays[8] = {10, 11, 13, 17, 19, 23, 29, 31};
    std::vector<float> memory(HouseholderNetwork::memoryBytes(delays) / sizeof(float));
    HouseholderNetwork n;
    n.setup(memory.data(), delays);
    n.record.param = 0.0f;
    std::vector<std::vector<float>> out(8);
    for (int i = 0; i < 100; ++i)
    {
        float x[8] = {}, y[8];
        if (i == 0)
            std::fill(x, x + 8, 1.0f);
        n.networkStep(x, y);
        for (int c = 0; c < 8; ++c)
            out[size_t(c)].push_back(y[c]);
    }
    for (int c = 0; c < 8; ++c)
    {
        // With 1.0 found at the line's own delay, an absolute sum of 1 leaves no room for a repeat
        // or for leakage from another line.
        float sum = 0;
        for (float v : out[size_t(c)])
            sum += std::fabs(v);
        EXPECT_FLOAT_EQ(out[size_t(c)][size_t(delays[c])], 1.0f);
        EXPECT_FLOAT_EQ(sum, 1.0f) << "no recirculation";
    }

    n.setup(memory.data(), delays);
    n.record.param = 1.0f;
    double energy = 0, late = 0;
    for (int i = 0; i < 20000; ++i)
    {
        float x[8] = {}, y[8];
        if (i == 0)
            x[0] = 1.0f;
        n.networkStep(x, y);
        double e = 0;
        for (float v : y)
            e += double(v) * v;
        energy += e;
        if (i > 19000)
            late += e;
    }
    EXPECT_GT(late, 0.0) << "lossless: still ringing";
    // The same stored energy is counted on every pass, so the total grows with the steps and is
    // only checked for being finite.
    EXPECT_TRUE(std::isfinite(energy));
}
