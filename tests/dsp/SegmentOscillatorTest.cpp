// The band-limited segment oscillator: impulse table, steady-state shapes, sync and start.
#include "dsp/generators/SegmentOscillator.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tarq;

namespace
{
std::vector<float> renderShape(const SegmentShape& shape, float m, float delta, int n, float ratio = 1.0f,
                               bool soft = false, float startPhase = 0.0f)
{
    float dc[128];
    SegmentOscillator::computeDcTable(shape, dc);
    SegmentOscillator osc;
    osc.start(shape, startPhase, m);
    std::vector<float> out(static_cast<size_t>(n));
    for (int done = 0; done < n; done += 45)
    {
        const int k = std::min(45, n - done);
        if (soft)
            osc.renderSoft(shape, dc, out.data() + done, k, m, delta, ratio);
        else
            osc.render(shape, dc, out.data() + done, k, m, delta, ratio);
    }
    return out;
}
} // namespace

TEST(SegmentOscillator, ImpulseTapsSumToOneAtEveryOffset)
{
    for (int j = 0; j <= 64; ++j)
    {
        const float t = float(j) / 64.0f * 0.999f;
        double sum = 0.0;
        for (int k = 0; k < 32; ++k)
            sum += SegmentOscillator::impulse(float(k) + t);
        EXPECT_NEAR(sum, 1.0, 1e-5) << t;
    }
    EXPECT_EQ(SegmentOscillator::impulseTable()[0], 0.0f);
    EXPECT_EQ(SegmentOscillator::impulseTable()[2048], 0.0f);
    // Causal and minimum-phase: the energy sits at the front.
    double front = 0.0, total = 0.0;
    for (int i = 0; i < 2048; ++i)
    {
        const double v = SegmentOscillator::impulseTable()[i];
        total += v * v;
        if (i < 12 * 64) front += v * v;
    }
    EXPECT_GT(front / total, 0.95);
}

TEST(SegmentOscillator, DcTableOfTheShapes)
{
    float dc[128];
    SegmentOscillator::computeDcTable(SegmentShape::sawtooth, dc);
    for (float v : dc)
        EXPECT_NEAR(v, -1.0f / 16384.0f, 1e-9f);
    SegmentOscillator::computeDcTable(SegmentShape::square, dc);
    EXPECT_NEAR(dc[0], -1.0f / 8192.0f, 1e-9f); // j = 64 lands on the first segment's end
}

TEST(SegmentOscillator, SteadyStateSawAndSquareFollowTheLeakyIntegrator)
{
    // Saw: +1 step per cycle, slope -1, leak of one cycle: v(t) = -1 + 1.582 e^-t after the step at 0.582.
    // Square: steps of -1 at 0.5 and +1 at the wrap, slope 0: v(t) = 0.6225 e^-t in the first half.
    struct Case
    {
        const SegmentShape* shape;
        float t;
        float expected;
    };
    const Case cases[] = {{&SegmentShape::sawtooth, 0.1f, -1.0f + 1.582f * std::exp(-0.1f)},
                          {&SegmentShape::sawtooth, 0.9f, -1.0f + 1.582f * std::exp(-0.9f)},
                          {&SegmentShape::square, 0.1f, 0.6225f * std::exp(-0.1f)},
                          {&SegmentShape::square, 0.4f, 0.6225f * std::exp(-0.4f)},
                          {&SegmentShape::square, 0.6f, -0.6225f * std::exp(-0.1f)}};
    const int period = 400;
    for (const auto& c : cases)
    {
        const auto out = renderShape(*c.shape, 0.0f, 1.0f / period, period * 20);
        const float* last = out.data() + period * 19;
        EXPECT_NEAR(last[int(c.t * period)], c.expected, 0.01f) << c.t;
        double mean = 0.0;
        for (int i = 0; i < period; ++i)
            mean += last[i];
        EXPECT_NEAR(mean / period, 0.0, 5e-3);
    }
}

TEST(SegmentOscillator, PulseWidthFollowsTheMorph)
{
    for (float m : {0.0f, 0.5f, 1.0f})
    {
        const int period = 2000;
        const auto out = renderShape(SegmentShape::pulse, m, 1.0f / period, period * 6);
        // The steps show as the largest rise and fall of the output within a cycle.
        const float* last = out.data() + period * 5 - 20;
        int rise = 0, fall = 0;
        for (int i = 1; i < period; ++i)
        {
            const float d = last[i] - last[i - 1];
            if (d > last[rise] - last[rise > 0 ? rise - 1 : 0]) rise = i;
            if (d < last[fall] - last[fall > 0 ? fall - 1 : 0]) fall = i;
        }
        const float high = float((fall - rise + period) % period);
        const float width = 0.01f + 0.98f * m;
        EXPECT_NEAR(high / period, width, 0.005f) << m;
    }
}

TEST(SegmentOscillator, SoftSyncIsSilentAtEveryMasterWrap)
{
    const int period = 441;
    const auto out = renderShape(SegmentShape::sawtooth, 0.0f, 1.0f / period, period * 8, 2.5f, true);
    for (int c = 2; c < 8; ++c)
        EXPECT_NEAR(out[size_t(c * period)], 0.0f, 0.05f);
    EXPECT_GT(TestAudio::peak(out.data() + period * 4, period), 0.2f);
}

TEST(SegmentOscillator, IntegerRatiosKeepThePitchOfTheSlaveAndFractionalOnesResetAtTheMaster)
{
    const float rate = 44100.0f, master = 220.5f;
    const auto two = renderShape(SegmentShape::sawtooth, 0.0f, master / rate, 32768, 2.0f);
    EXPECT_NEAR(TestAudio::peakFrequency(two.data(), 32768, rate), 2.0 * master, 3.0);
    const auto hard = renderShape(SegmentShape::sawtooth, 0.0f, master / rate, 32768, 2.5f);
    const auto amp = TestAudio::amplitudeSpectrum(hard.data(), 32768, true);
    // A synced slave repeats at the master period: its energy sits on master harmonics.
    const double bin = master / rate * 32768.0;
    double onHarmonics = 0.0, total = 0.0;
    for (size_t k = 1; k < amp.size(); ++k)
    {
        const double e = amp[k] * amp[k];
        total += e;
        const double h = double(k) / bin;
        if (std::fabs(h - std::round(h)) * bin < 3.0) onHarmonics += e;
    }
    EXPECT_GT(onHarmonics / total, 0.99);
}

TEST(SegmentOscillator, NoteStartRampsInFromZero)
{
    const auto out = renderShape(SegmentShape::sawtooth, 0.0f, 1.0f / 4410.0f, 64, 1.0f, false, 0.3f);
    EXPECT_NEAR(out[0], 0.0f, 0.01f);
    EXPECT_NEAR(out[40], 0.2f, 0.02f);
}

// Copies rendered side by side in lanes come out bit for bit as each rendered alone: every shape, morphs,
// pitches, hard and soft sync, slices of different lengths and one to four copies at a time.
TEST(SegmentOscillator, LanesRenderEachCopyAsAlone)
{
    const SegmentShape* shapes[] = {&SegmentShape::sawtooth, &SegmentShape::square,        &SegmentShape::pulse,
                                    &SegmentShape::triangle, &SegmentShape::triangleToSaw, &SegmentShape::sawToSquare};
    struct Copy
    {
        float morph, delta, ratio, start;
    };
    const Copy copies[4] = {{0.0f, 0.0031f, 1.0f, 0.0f},
                            {0.37f, 0.0117f, 2.37f, 0.25f},
                            {0.81f, 0.083f, 1.0f, 0.6f},
                            {1.0f, 0.00071f, 3.9f, 0.9f}};
    const int slices[] = {45, 44, 1, 7, 45, 13};
    for (const SegmentShape* shape : shapes)
        for (bool soft : {false, true})
            for (int count = 1; count <= SegmentOscillator::kLanes; ++count)
            {
                float dc[128];
                SegmentOscillator::computeDcTable(*shape, dc);
                SegmentOscillator alone[4], laned[4];
                for (int l = 0; l < count; ++l)
                {
                    alone[l].start(*shape, copies[l].start, copies[l].morph);
                    laned[l].start(*shape, copies[l].start, copies[l].morph);
                }
                std::vector<float> a(45 * 4), b(45 * 4);
                for (int round = 0; round < 40; ++round)
                {
                    const int n = slices[round % 6];
                    SegmentOscillator::Lane lanes[4];
                    for (int l = 0; l < count; ++l)
                    {
                        // The morph moves and the sync ratio changes between slices, as modulation does.
                        const float m = std::min(1.0f, copies[l].morph + 0.01f * float(round));
                        const float ratio = copies[l].ratio + (round > 20 ? 0.5f : 0.0f);
                        if (soft)
                            alone[l].renderSoft(*shape, dc, a.data() + 45 * l, n, m, copies[l].delta, ratio);
                        else
                            alone[l].render(*shape, dc, a.data() + 45 * l, n, m, copies[l].delta, ratio);
                        lanes[l] = {&laned[l], b.data() + 45 * l, m, copies[l].delta, ratio};
                    }
                    SegmentOscillator::renderLanes(*shape, dc, lanes, count, n, soft);
                    for (int l = 0; l < count; ++l)
                        for (int i = 0; i < n; ++i)
                            ASSERT_EQ(a[size_t(45 * l + i)], b[size_t(45 * l + i)])
                                << "shape rows " << shape->numRows << " soft " << soft << " copy " << l << " of "
                                << count << " round " << round << " sample " << i;
                }
            }
}

// The integrator steps in pairs from each slice's start, so only rounding may differ between slicings: one sample
// a slice (every step a single one), odd and even lengths that leave a pair open at a stretch's or slice's end,
// with and without a sync ratio that changes between slices, the integrator's factor changing at a master wrap.
TEST(SegmentOscillator, SlicingChangesOnlyRounding)
{
    const SegmentShape* shapes[] = {&SegmentShape::sawtooth, &SegmentShape::triangle, &SegmentShape::pulse};
    for (const SegmentShape* shape : shapes)
        for (bool moving : {false, true})
        {
            float dc[128];
            SegmentOscillator::computeDcTable(*shape, dc);
            constexpr int kN = 4000;
            auto render = [&](int slice)
            {
                SegmentOscillator osc;
                osc.start(*shape, 0.3f, 0.4f);
                std::vector<float> out(kN);
                for (int done = 0, round = 0; done < kN; ++round)
                {
                    const int n = std::min(slice + (slice > 1 ? round % 3 : 0), kN - done);
                    const float ratio = moving ? 1.3f + 0.4f * float((done / 500) % 2) : 1.0f;
                    osc.render(*shape, dc, out.data() + done, n, 0.4f, 0.0021f, ratio);
                    done += n;
                }
                return out;
            };
            const auto reference = render(1);
            for (int slice : {7, 44, 300})
            {
                const auto out = render(slice);
                double error = 0.0, level = 0.0;
                for (int i = 0; i < kN; ++i)
                {
                    error += double(out[size_t(i)] - reference[size_t(i)]) * (out[size_t(i)] - reference[size_t(i)]);
                    level += double(reference[size_t(i)]) * reference[size_t(i)];
                }
                EXPECT_LT(10.0 * std::log10(error / level + 1e-30), -120.0)
                    << "rows " << shape->numRows << " moving " << moving << " slice " << slice;
            }
        }
}

// Each tap of an insert is the table lerped at its offset, times the steps, added into its slot: every table offset
// and fractions within it, from ring positions that put the wrap anywhere in the 32 taps.
TEST(SegmentOscillator, InsertAddsTheLerpedTapsAroundTheRing)
{
    const float* table = SegmentOscillator::impulseTable();
    for (unsigned first : {0u, 1u, 2u, 17u, 30u, 31u})
        for (int j = 0; j < 64; ++j)
            for (float within : {0.0f, 0.37f, 0.999f})
            {
                SegmentOscillator osc;
                for (int s = 0; s < 32; ++s)
                {
                    osc.ring[2 * s] = 0.25f * float(s) - 3.0f;
                    osc.ring[2 * s + 1] = 1.0f / float(s + 3);
                }
                osc.ringIndex = std::uint8_t(first);
                const SegmentOscillator before = osc;
                const float t = (float(j) + within) / 64.0f, valueStep = -0.83f, slopeStep = 0.0137f;
                osc.insert(valueStep, slopeStep, t);
                const float x = t * 64.0f;
                const int i0 = std::min(int(x), 63);
                const float f = x - float(i0);
                for (int k = 0; k < 32; ++k)
                {
                    const int i = i0 + 64 * k;
                    const float h = table[i] + (table[i + 1] - table[i]) * f;
                    const unsigned s = (first + unsigned(k)) & 31u;
                    ASSERT_EQ(osc.ring[2 * s], before.ring[2 * s] + valueStep * h) << first << " " << t << " " << k;
                    ASSERT_EQ(osc.ring[2 * s + 1], before.ring[2 * s + 1] + slopeStep * h)
                        << first << " " << t << " " << k;
                }
                EXPECT_EQ(osc.live, 32);
            }
}

// The ring's contents count from its index: a copy whose ring is turned round with its index renders the same
// samples, alone or in lanes beside copies whose rings sit elsewhere (the lanes share one index).
TEST(SegmentOscillator, RingPositionChangesNothing)
{
    const SegmentShape& shape = SegmentShape::pulse;
    float dc[128];
    SegmentOscillator::computeDcTable(shape, dc);
    // Two events every 9 samples or so: the ring is live throughout and passes every offset.
    const float delta = 0.1117f, m = 0.3f;
    SegmentOscillator reference;
    reference.start(shape, 0.2f, m);
    std::vector<float> warm(50);
    reference.render(shape, dc, warm.data(), 50, m, delta, 1.0f);
    auto turned = [&](unsigned by)
    {
        SegmentOscillator c = reference;
        for (unsigned s = 0; s < 32; ++s)
        {
            c.ring[2 * ((s + by) & 31u)] = reference.ring[2 * s];
            c.ring[2 * ((s + by) & 31u) + 1] = reference.ring[2 * s + 1];
        }
        c.ringIndex = std::uint8_t((reference.ringIndex + by) & 31u);
        return c;
    };
    constexpr int kN = 300;
    const int slices[] = {45, 7, 33, 1, 64, 13};
    std::vector<float> expected(kN);
    {
        SegmentOscillator c = reference;
        for (int done = 0, r = 0; done < kN; done += slices[r++ % 6])
            c.render(shape, dc, expected.data() + done, std::min(slices[r % 6], kN - done), m, delta, 1.0f);
    }
    for (unsigned by = 1; by < 32; ++by)
    {
        SegmentOscillator alone = turned(by);
        std::vector<float> out(kN);
        for (int done = 0, r = 0; done < kN; done += slices[r++ % 6])
            alone.render(shape, dc, out.data() + done, std::min(slices[r % 6], kN - done), m, delta, 1.0f);
        ASSERT_EQ(out, expected) << "alone, turned by " << by;

        SegmentOscillator copies[4] = {turned(by), turned((by + 9) & 31u), turned(0), turned((by + 22) & 31u)};
        std::vector<float> lanesOut[4];
        for (auto& o : lanesOut)
            o.resize(kN);
        for (int done = 0, r = 0; done < kN; done += slices[r++ % 6])
        {
            SegmentOscillator::Lane lanes[4];
            for (int l = 0; l < 4; ++l)
                lanes[l] = {&copies[l], lanesOut[l].data() + done, m, delta, 1.0f};
            SegmentOscillator::renderLanes(shape, dc, lanes, 4, std::min(slices[r % 6], kN - done), false);
        }
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ(lanesOut[l], expected) << "lane " << l << ", turned by " << by;
    }
}
