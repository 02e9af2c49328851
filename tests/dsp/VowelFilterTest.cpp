/*
 * Checks the vowel filter at two levels: the model on its own, then the module that runs one model
 * per voice on shared tables. The model tests send impulses, constants, sines or noise through
 * process and look at formants, levels and the fade state; parameters 0 to 4 choose the vowels of
 * the slots and parameter 5 moves the fader between them. A new vowel is first only pending and
 * becomes current through a fade or through setSampleRate. The module needs allocate before its
 * voices exist.
 */
#include "dsp/analog/VFX_VowelFilter.h"
#include "dsp/modules/CFilter_AAVowel.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FilterTest;
using Tarq::CFilter_AAVowel;

namespace
{
// Works on the filter as it stands and leaves it changed, so smoothers and filter memory carry
// over to the next call.
std::vector<float> modelImpulse(VFX_VowelFilter& f, size_t n = 8192)
{
    Stereo s = impulse(n);
    float* ch[2] = {s.left.data(), s.right.data()};
    f.process(ch, long(n));
    return s.left;
}

// Dry gain with mix 0: gain smoother times the vowel level.
double dryGain(VFX_VowelFilter& f)
{
    Stereo s(64);
    std::fill(s.left.begin(), s.left.end(), 0.1f);
    float* ch[2] = {s.left.data(), s.right.data()};
    f.process(ch, 64);
    // The last of 64 samples of a constant 0.1 gives the gain directly, but only when the wet part
    // is off.
    return s.left.back() / 0.1;
}
} // namespace

// The default sequence morphs from vowel 2 (fader 0) to vowel 6 (fader 1): its formants move.
TEST(VowelModel, FormantsFollowTheFader)
{
    VFX_VowelFilter f;
    f.setSampleRate(kRate);
    const auto ir0 = modelImpulse(f);
    EXPECT_GT(magnitudeDb(ir0, 1150.0), magnitudeDb(ir0, 1700.0) + 6.0); // vowel 2, formant 2
    f.setParameter(5, 1.0f);
    modelImpulse(f, 4410); // let the fader smoother arrive
    f.setSampleRate(kRate);
    f.setParameter(5, 0.0f);
    f.setParameter(5, 1.0f);
    const auto ir1 = modelImpulse(f);
    // 1150 Hz, the peak at fader 0, must now lie at least 6 dB below 700 Hz, so the formant has
    // moved and not just gained a neighbour.
    EXPECT_GT(magnitudeDb(ir1, 700.0), magnitudeDb(ir1, 1150.0) + 6.0); // vowel 6, formant 2
    EXPECT_TRUE(check(ir1).finite);
}

TEST(VowelModel, LevelsOfDefaultVowelsAndBrightness)
{
    VFX_VowelFilter f;
    f.setSampleRate(kRate);
    f.setParameter(6, 0.0f); // dry only
    f.setParameter(-1, 0.0f);
    const double levels[] = {-5, 1.5, 0, -2, 0};
    for (int i = 0; i < 5; ++i)
    {
        // Steps of 0.25 land on the five slots of the sequence, without a blend between two
        // vowels.
        f.setParameter(5, 0.25f * float(i));
        f.setParameter(-1, 0.0f);
        const double g = dryGain(f) / double(f.gain.current);
        EXPECT_NEAR(toDb(g), levels[i], 0.3) << i;
    }
    const double plain = dryGain(f);
    f.setParameter(8, 1.0f);
    EXPECT_NEAR(toDb(dryGain(f) / plain), -3.0, 0.5); // by the exponent-bits approximation
}

TEST(VowelModel, VowelChangeFadesAndRebuilds)
{
    VFX_VowelFilter f;
    f.setSampleRate(kRate);
    modelImpulse(f, 100);
    EXPECT_EQ(f.state, VFX_VowelFilter::Steady);
    f.setParameter(0, 0.0f); // slot 0 to vowel 0
    EXPECT_EQ(f.state, VFX_VowelFilter::FadingOut);
    Stereo s = sine(1000.0f, 8820, 0.1f);
    float* ch[2] = {s.left.data(), s.right.data()};
    // 8820 samples are 200 ms, enough for fade-out, rebuild and fade-in. The dip is looked for
    // around sample 2205, which is 50 ms.
    f.process(ch, 8820);
    EXPECT_EQ(f.current[0], 0);
    EXPECT_EQ(f.state, VFX_VowelFilter::Steady);
    // The wet signal dipped to silence around the rebuild (after about 50 ms).
    EXPECT_LT(rms(s.left, 2150, 2250), 0.1 * rms(s.left, 8000, 8820));
    // The same vowel number again starts no fade.
    f.setParameter(0, 0.1f);
    EXPECT_EQ(f.state, VFX_VowelFilter::Steady);
}

// Values outside 0..1 are limited before they choose a vowel or a table entry.
TEST(VowelModel, OutOfRangeValuesAreClamped)
{
    VFX_VowelFilter f;
    f.setSampleRate(kRate);
    f.setParameter(0, -0.5f);
    EXPECT_EQ(f.pending[0], 0);
    f.setParameter(1, 3.0f);
    EXPECT_EQ(f.pending[1], 6);
    f.setParameter(5, -1.0f);
    EXPECT_EQ(f.fader.target, 0.0f);
    f.setParameter(5, 2.0f);
    EXPECT_EQ(f.fader.target, 1.0f);
    Stereo s = noise(8820, 0.5f);
    float* ch[2] = {s.left.data(), s.right.data()};
    f.process(ch, 8820);
    EXPECT_TRUE(check(s.left).finite);
}

TEST(VowelModel, SlotsDecideTheSequence)
{
    VFX_VowelFilter f;
    for (int i = 0; i < 5; ++i)
        f.setParameter(i, 0.0f);
    // A slot value is scaled by 6.9 and cut to a whole number: 3 / 6.9 + 0.01 gives 3.069 and so
    // vowel 3. The extra 0.01 keeps rounding from ending just below 3.
    f.setParameter(0, 3.0f / 6.9f + 0.01f);
    f.setSampleRate(kRate); // rebuilds with the pending slots
    EXPECT_EQ(f.lastVowelIndex, 0);
    f.setParameter(0, 0.0f);
    f.setParameter(2, 5.0f / 6.9f + 0.01f);
    f.setSampleRate(kRate);
    // Slots 0, 1, 3 and 4 hold vowel 0, yet the sequence reaches to slot 2, the last one with
    // another vowel. Zeros in front don't shorten it.
    EXPECT_EQ(f.lastVowelIndex, 2);
}

TEST(VowelModule, SharedTablesAreBuiltOnceAndNeverRebuilt)
{
    VFX_VowelFilter& shared = CFilter_AAVowel::sharedTables();
    std::vector<char> before(sizeof(VFX_VowelFilter::TableBlock) * 5);
    std::memcpy(before.data(), shared.peakingTables(), before.size());
    CFilter_AAVowel a, b;
    // The two modules run at different rates, so a table rebuilt for either rate would change the
    // bytes saved above.
    a.setSampleRate(48000.0f);
    a.allocate();
    b.setSampleRate(kRate);
    b.allocate();
    a.reset();
    b.reset();
    EXPECT_EQ(std::memcmp(before.data(), shared.peakingTables(), before.size()), 0);
    EXPECT_EQ(a.voices[0].filter.peakingTables(), b.voices[127].filter.peakingTables());
}

TEST(VowelModule, ClampsFaderAndBrightness)
{
    CFilter_AAVowel m;
    m.setSampleRate(kRate);
    m.allocate();
    m.setParameter(0, 0.9f);
    m.noteOn(1);
    m.setVoiceParameter(0, 1, 0.3f);
    Stereo s = noise(44);
    // The sums are taken while rendering, so the voice has to render before its parameters are
    // read: 0.9 + 0.3 is limited to 1, and later 0.1 - 0.4 to 0.
    render(m, s, 1);
    EXPECT_EQ(m.voices[1].filter.params[5], 1.0f);
    m.setParameter(0, 0.1f);
    m.setVoiceParameter(0, 1, -0.4f);
    m.setParameter(1, 0.5f);
    render(m, s, 1);
    EXPECT_EQ(m.voices[1].filter.params[5], 0.0f);
    EXPECT_EQ(m.voices[1].filter.brightness, 0.5f);
    m.setParameter(2, 1.0f); // no such parameter
    EXPECT_EQ(m.faderValue, 0.1f);
}

TEST(VowelModule, UnallocatedModuleTouchesNothing)
{
    CFilter_AAVowel m;
    m.noteOn(3);
    m.setVoiceParameter(0, 3, 1.0f);
    m.reset();
    Stereo s = noise(441);
    const auto before = s.left;
    render(m, s, 3);
    // Without allocate there are no voices, and the input must come through bit for bit.
    EXPECT_EQ(s.left, before);
    m.allocate();
    EXPECT_TRUE(m.initialised);
    m.deallocate();
    EXPECT_FALSE(m.initialised);
    EXPECT_EQ(m.voices, nullptr);
}
