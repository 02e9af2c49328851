/*
 * Puts a wide range of effects through one stress test with all their parameters at the lowest and
 * then the highest setting. A table supplies a factory, a parameter count and an output limit for
 * each effect, and a single loop creates, sets up, runs and releases them through the common
 * effect interface. A new effect joins the test by getting a row in the table.
 */
#include "dsp/effects/Analyzer.h"
#include "dsp/effects/BucketDelay.h"
#include "dsp/effects/Compressor.h"
#include "dsp/effects/CutSubsonic.h"
#include "dsp/effects/Degrader.h"
#include "dsp/effects/Distortion.h"
#include "dsp/effects/Equalizer.h"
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
#include "dsp/effects/Puncher.h"
#include "dsp/effects/Razor.h"
#include "dsp/effects/StereoEnhancer.h"
#include "dsp/effects/Talkbox.h"
#include "dsp/effects/Tool.h"
#include "dsp/effects/Tube.h"
#include "dsp/effects/Vinylizer.h"
#include "dsp/effects/WideMono.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace FxTest;
using namespace Tarq::fx;

namespace
{
// Kept at namespace scope so that the capture-free lambda in the table can use it to construct the
// vinylizer.
std::uint32_t vinylRandom = 0x2468ace0u;

// A convolution reverb with a decaying noise impulse in place (its impulse survives the later allocate).
std::unique_ptr<Tarq::IEffect> impulseWithResponse()
{
    // The rate is set and memory allocated before the impulse is loaded. The test loop repeats
    // both calls on the returned effect, so the response has to survive that.
    auto fx = std::make_unique<Impulse>();
    fx->setSampleRate(kRate);
    fx->allocate();
    auto h = FilterTest::noise(6000, 1.0f, 21).left;
    // The envelope falls to 1/e after 1500 samples and to about 0.018 at the end of the 6000,
    // which avoids a hard cut in the response.
    for (size_t i = 0; i < h.size(); ++i)
        h[i] *= std::exp(-float(i) / 1500.0f);
    fx->setImpulse(h.data(), h.data(), int(h.size()));
    return fx;
}

struct Entry
{
    const char* name;
    // A factory rather than an instance, so that each setting starts from a new effect without
    // filter or delay state from the run before.
    std::function<std::unique_ptr<Tarq::IEffect>()> make;
    // Parameters 0 to numParams - 1 are set. The count must follow the effect: too low a number
    // leaves the last parameters at their defaults, unnoticed by the test. With 0, as for the
    // subsonic filter, none is touched.
    int numParams;
    float bound; // the largest output the settings can legitimately give on full-scale noise
};
} // namespace

// Every parameter at 0, then every parameter at 1, on full-scale noise: finite and bounded output.
TEST(EffectExtremes, FullScaleNoiseAtEveryParameterExtreme)
{
    // Limits are linear amplitudes, not decibels. The 43 dB quoted for the band boost is a factor
    // of about 141, so its limit of 300 leaves roughly double that.
    const Entry effects[] = {
        {"equalizer", [] { return std::make_unique<Equalizer>(); }, 4, 20.0f},
        {"six-band equalizer", [] { return std::make_unique<MultiBandEQ>(6); }, 31, 2000.0f},
        {"limiter", [] { return std::make_unique<Limiter>(); }, 9, 100.0f},
        {"compressor", [] { return std::make_unique<Compressor>(); }, 10, 1000.0f},
        {"three-band compressor", [] { return std::make_unique<OttCompressor>(); }, 18, 1e6f},
        {"tube", [] { return std::make_unique<Tube>(); }, 6, 8.0f},
        {"fuzzer", [] { return std::make_unique<Fuzzer>(); }, 7, 8.0f},
        {"overdrive", [] { return std::make_unique<KesmoDistWrapper>(); }, 8, 8.0f},
        {"tool", [] { return std::make_unique<Tool>(); }, 5, 6.0f},
        {"subsonic", [] { return std::make_unique<CutSubsonic>(); }, 0, 2.0f},
        {"analyzer", [] { return std::make_unique<Analyzer>(); }, 4, 1.0f},
        {"follower", [] { return std::make_unique<Follower>(); }, 6, 1.0f},
        {"distortion", [] { return std::make_unique<Distortion>(); }, 6, 2.0f},
        // At Freq 1 the two stages lift the top octave by up to 43 dB with every band at full.
        {"band boost", [] { return std::make_unique<LMH_Equalizer>(); }, 4, 300.0f},
        {"ring modulator", [] { return std::make_unique<FreqShifter>(); }, 7, 1.0f},
        {"stereo widener", [] { return std::make_unique<StereoEnhancer>(); }, 7, 4.0f},
        {"glitch", [] { return std::make_unique<Glitch>(); }, 7, 3.0f},
        {"talkbox", [] { return std::make_unique<Talkbox>(); }, 6, 50.0f},
        {"degrader", [] { return std::make_unique<Degrader>(); }, 7, 2.0f},
        {"gate", [] { return std::make_unique<Gate>(); }, 11, 16.0f},
        {"noise", [] { return std::make_unique<Noise>(); }, 9, 3.0f},
        {"razor", [] { return std::make_unique<Razor>(); }, 7, 3.0f},
        {"magnetic", [] { return std::make_unique<Magnetic>(); }, 11, 1.0f},
        {"wide mono", [] { return std::make_unique<WideMono>(); }, 7, 4.0f},
        {"vinylizer", [] { return std::make_unique<Vinylizer>(vinylRandom); }, 23, 20.0f},
        {"particle", [] { return std::make_unique<Particle>(); }, 16, 8.0f},
        {"puncher", [] { return std::make_unique<Puncher>(); }, 5, 4.0f},
        // +24 dB of gain and of both EQ bands on a 6,000-sample noise impulse.
        {"impulse", impulseWithResponse, 11, 1e5f},
        {"bucket delay", [] { return std::make_unique<BucketDelay>(); }, 10, 20.0f},
    };
    for (const auto& e : effects)
        for (float v : {0.0f, 1.0f})
        {
            auto fx = e.make();
            // The rate comes before allocate, so buffers sized in seconds get the right length.
            fx->setSampleRate(kRate);
            fx->allocate();
            for (int i = 0; i < e.numParams; ++i)
                fx->setParameter(i, v);
            // Resetting after the parameters are written makes the run start from clean state at
            // the extreme values.
            fx->reset();
            EXPECT_TRUE(finiteAndBounded(*fx, e.bound, 22050)) << e.name << " at " << v;
            // Skipping and releasing have no checks of their own; they only have to get through
            // after a run at extreme settings.
            fx->skip(441);
            fx->release();
        }
}
