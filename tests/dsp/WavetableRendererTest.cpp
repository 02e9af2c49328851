// The wavetable renderers: pitch, band-limiting, frame glide and the phase warps, measured on rendered cycles.
#include "dsp/generators/WavetableRenderer.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Tarq;

namespace
{
std::shared_ptr<WavetablePreset> makeTable(int frames, const std::function<float(int frame, float x)>& f)
{
    const int size = 2048;
    std::vector<float> data(static_cast<size_t>(size * frames));
    for (int fr = 0; fr < frames; ++fr)
        for (int i = 0; i < size; ++i)
            data[size_t(fr * size + i)] = f(fr, float(i) / size);
    return std::make_shared<WavetablePreset>(data.data(), size, frames);
}

float saw(int, float x)
{
    return 1.0f - 2.0f * x;
}

struct Player
{
    std::shared_ptr<WavetablePreset> table;
    WavetableRenderContext c;
    WavetableUnison u;
    float scratch[128];

    Player(std::shared_ptr<WavetablePreset> t, float note) : table(std::move(t))
    {
        c.table = table.get();
        c.frameCount = std::uint32_t(table->frames.size());
        c.frameSpan = std::max(float(c.frameCount) - 1.0f, 1.0f);
        c.phaseScratch = scratch;
        u.noteIndex = std::clamp(int(note), 0, 136);
        u.level = std::int32_t(table->frames[0].noteLevel[u.noteIndex]);
        u.increment = float(440.0 * std::pow(2.0, (note - 69.0) / 12.0) / 44100.0);
        WavetableRenderer::cycleRefresh(u, c);
    }

    std::vector<float> render(int n, bool warp)
    {
        std::vector<float> out(static_cast<size_t>(n));
        for (int done = 0; done < n; done += 45)
        {
            const int k = std::min(45, n - done);
            if (warp)
                WavetableRenderer::renderWarp(u, c, out.data() + done, k);
            else
                WavetableRenderer::renderPlain(u, c, out.data() + done, k);
        }
        return out;
    }
};

double aliasingDb(const std::vector<float>& x, double f)
{
    const auto amp = TestAudio::amplitudeSpectrum(x.data(), int(x.size()), true);
    return TestAudio::aliasingDb(amp, f, int(x.size()), 44100.0, 4.0);
}
} // namespace

TEST(WavetableRenderer, LevelLookupPointsAtTheNoteAboveThePitch)
{
    const auto* lookup = WavetableRenderer::levelLookup();
    EXPECT_EQ(lookup[0].offset, WavetablePreset::levelOffset(0));
    EXPECT_EQ(lookup[0].length, 2048.0f);
    // A step of 440 Hz: note 70.
    const int i440 = int(440.0 / 44100.0 * 65536.0) + 1;
    EXPECT_EQ(lookup[i440].offset, WavetablePreset::levelOffset(70));
    EXPECT_EQ(lookup[65535].length, 4.0f);
}

TEST(WavetableRenderer, PlainAndWarpedSawsArePitchedAndBandLimited)
{
    auto table = makeTable(1, saw);
    struct Case
    {
        float note;
        bool warp;
        float bend;
    };
    // The four-point reader of the per-note copies keeps images around -45 dB and lower.
    const Case cases[] = {
        {69, false, 0.5f}, {100, false, 0.5f}, {112, false, 0.5f}, {100, true, 0.5f}, {69, true, 0.2f}};
    for (const auto& k : cases)
    {
        Player p(table, k.note);
        p.c.bend = k.bend;
        const auto out = p.render(32768, k.warp);
        const double f = 440.0 * std::pow(2.0, (k.note - 69.0) / 12.0);
        EXPECT_NEAR(TestAudio::peakFrequency(out.data(), 32768, 44100.0), f, f * 0.002) << k.note;
        EXPECT_LT(aliasingDb(out, f), k.bend == 0.5f ? -45.0 : -30.0) << k.note << " warp " << k.warp;
    }
}

TEST(WavetableRenderer, WarpsReshapeTheCycle)
{
    auto sine = makeTable(1, [](int, float x) { return std::sin(2.0f * float(M_PI) * x); });
    const float note = 45.0f; // 110 Hz: about 401 samples a cycle
    // Mirror 1 plays the cycle backwards: a sine turns into its negative.
    {
        Player plain(sine, note), mirrored(sine, note);
        mirrored.c.mirror = 1.0f;
        const auto a = plain.render(400, false), b = mirrored.render(400, true);
        for (int i = 10; i < 400; i += 37)
            EXPECT_NEAR(b[size_t(i)], -a[size_t(i)], 0.02f) << i;
    }
    // Formant +1 reads the frame five times faster and holds its end for the rest of the cycle;
    // formant -1 stretches the first fifth over the cycle and fades it out over the last tenth.
    {
        Player p(sine, note);
        p.c.formant = 1.0f;
        const auto out = p.render(4000, true);
        const double exact = 44100.0 / (440.0 * std::pow(2.0, (note - 69.0) / 12.0));
        const int period = int(exact);
        const float* cycle = out.data() + std::lround(5 * exact);
        EXPECT_NEAR(cycle[period / 20], 1.0f, 0.05f);
        EXPECT_NEAR(cycle[3 * period / 20], -1.0f, 0.05f);
        EXPECT_LT(TestAudio::peak(cycle + period / 4, period / 2), 0.02f);
        Player q(sine, note);
        q.c.formant = -1.0f;
        const auto slow = q.render(4000, true);
        const float* c2 = slow.data() + std::lround(5 * exact);
        EXPECT_NEAR(c2[period / 4], std::sin(2.0f * float(M_PI) * 0.05f), 0.03f);
        EXPECT_NEAR(c2[int(period * 0.85)], std::sin(2.0f * float(M_PI) * 0.17f), 0.03f);
        EXPECT_LT(std::fabs(c2[period - 3]), 0.05f);
    }
    // Remix 1 reads slice s from slice 127 - s.
    {
        Player p(sine, note);
        p.c.remix = 1.0f;
        const auto out = p.render(402, true);
        EXPECT_NEAR(out[10], std::sin(2.0f * float(M_PI) * (1.0f - 10.0f / 401.0f)), 0.05f);
    }
}

TEST(WavetableRenderer, SyncAddsTheSlaveUnderItsWindow)
{
    auto sine = makeTable(1, [](int, float x) { return std::sin(2.0f * float(M_PI) * x); });
    Player p(sine, 45.0f);
    p.c.sync = 1.0f;
    WavetableRenderer::cycleRefresh(p.u, p.c);
    EXPECT_NEAR(p.u.syncRatio, 39.17f, 0.01f);
    EXPECT_EQ(p.u.syncWindow, 2.0f);
    const auto out = p.render(4410, true);
    ASSERT_TRUE(TestAudio::allFinite(out.data(), 4410));
    EXPECT_LT(TestAudio::peak(out.data(), 4410), 0.75f + 0.5f + 0.01f);
    Player top(sine, 130.0f);
    top.c.sync = 1.0f;
    WavetableRenderer::cycleRefresh(top.u, top.c);
    EXPECT_EQ(top.u.syncWindow, 0.0f);
}

TEST(WavetableRenderer, PositionGlidesToTheTargetFrame)
{
    auto table = makeTable(3, [](int frame, float x) { return float(frame) + 0.0f * x; });
    // Constant frames 0, 1, 2: DC copies read the frame index (the copies keep DC).
    for (bool warp : {false, true})
    {
        Player p(table, 60.0f);
        p.c.position = 1.0f;
        const auto out = p.render(45 * 6, warp);
        EXPECT_NEAR(out[0], 0.0f, 0.05f);
        EXPECT_NEAR(out.back(), 2.0f, 0.01f) << warp;
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_GE(out[i], out[i - 1] - 1e-3f);
    }
}

// A one-frame table renders several samples side by side; each must be the four-point read of its own phase,
// at every place within a call (whole groups of eight, a group of four, single samples at the end).
TEST(WavetableRenderer, PlainSamplesAreTheFourPointReadOfTheirPhase)
{
    auto table = makeTable(1, [](int, float x)
                           { return 1.0f - 2.0f * x + 0.3f * std::sin(6.2831855f * 3.0f * x); });
    for (const float note : {30.0f, 60.0f})
        for (const int n : {45, 13, 8})
        {
            Player p(table, note);
            p.u.phase = 0.1f;
            const std::uint32_t phi = std::uint32_t(p.u.phase * 8388608.0f);
            const std::uint32_t delta = std::uint32_t(p.u.increment * 8388608.0f);
            const WavetableLevel& level = table->frames[0].levels[size_t(p.u.level)];
            // Short enough not to reach the cycle's end, where the phase is taken again.
            ASSERT_LT(p.u.phase + float(n) * p.u.increment, 1.0f);
            std::vector<float> out(static_cast<size_t>(n));
            WavetableRenderer::renderPlain(p.u, p.c, out.data(), n);
            for (int k = 0; k < n; ++k)
            {
                const float x = float((phi + std::uint32_t(k) * delta) & ((1u << 23) - 1u)) / 8388608.0f;
                const float pos = x * float(level.storedLength - 3);
                const int j = int(pos);
                const float* s = level.data + j;
                EXPECT_EQ(out[size_t(k)], WavetableRenderer::interp4(s[0], s[1], s[2], s[3], pos - float(j)))
                    << "note " << note << ", call of " << n << ", sample " << k;
            }
        }
}
