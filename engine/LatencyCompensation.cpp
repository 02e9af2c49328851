/*
 * Works out, from each chain's latency and bypass state, how much delay makes the chains end
 * together, then sets those delays and tells the host the total. The plan is computed in seconds;
 * only the direct path's delay and the host's figure become samples, each at its own rate. An
 * update sets the delays first and reports second, and both halves gather the engine's state
 * afresh.
 */
#include "engine/LatencyCompensation.h"

#include "engine/OS.h"

#include <algorithm>

namespace Tarq::LatencyCompensation
{
Plan compute(const std::array<float, kChains>& latency, const std::array<bool, kChains>& bypassed, int mode,
             double sampleRate)
{
    Plan plan;
    constexpr int main = kChains - 1;
    // The default plan still sets delays, all of them zero, so switching off clears those of an
    // earlier mode.
    if (mode == 0) return plan;
    if (mode == 1)
    {
        // With latencies of 0.010 and 0.004 s, the chains get 0 and 0.006 s; a bypassed one gets
        // the full 0.010. The main chain runs after the others, so its latency is added to the
        // largest instead of competing with it.
        float largest = 0.0f;
        for (int c = 0; c < main; ++c)
            largest = std::max(largest, latency[size_t(c)]);
        for (int c = 0; c < main; ++c)
            plan.compensation[size_t(c)] = bypassed[size_t(c)] ? largest : largest - latency[size_t(c)];
        plan.compensation[main] = bypassed[main] ? latency[main] : 0.0f;
        plan.directSamples = juce::roundToInt(sampleRate * largest);
        plan.total = largest + latency[main];
        return plan;
    }
    if (mode == 2)
    {
        for (int c = 0; c < kChains; ++c)
            plan.compensation[size_t(c)] = bypassed[size_t(c)] ? kFixed : kFixed - latency[size_t(c)];
        plan.directSamples = juce::roundToInt(sampleRate * kFixed);
        plan.total = kFixedTotal;
        return plan;
    }
    // Any other mode leaves the delays in the engine as they are.
    plan.setsDelays = false;
    return plan;
}

namespace
{
double engineRate(OS& engine)
{
    return engine.getInternalRate() > 1.0f ? double(engine.getInternalRate()) : 44100.0;
}

Plan planFor(OS& engine)
{
    std::array<float, kChains> latency{};
    std::array<bool, kChains> bypassed{};
    for (int c = 0; c < kChains; ++c)
    {
        latency[size_t(c)] = engine.fxChains[c].getLatency();
        bypassed[size_t(c)] = engine.fxChains[c].isBypassed();
    }
    // The delays run inside the render at the engine's rate; the host counts its own samples.
    return compute(latency, bypassed, engine.instance.sound.latencyMode, engineRate(engine));
}
} // namespace

void setDelays(OS& engine, bool force)
{
    const auto plan = planFor(engine);
    if (!plan.setsDelays) return;
    for (int c = 0; c < kChains; ++c)
        engine.fxChains[c].setLatencyCompensation(plan.compensation[size_t(c)]);
    const int direct = std::clamp(plan.directSamples, 0, engine.latencyDelay.getMaximumDelay());
    if (direct == engine.latencyDelay.getDelay() && !force) return;
    engine.getEngineLock().change(
        [&engine, samples = plan.directSamples]
        {
            engine.latencyDelay.setDelay(samples);
            if (samples <= 0)
            {
                // Nothing may come out of it later that went in before.
                engine.latencyDelay.reset();
                engine.latencyDelayTail = 0;
            }
        });
}

void report(OS& engine, juce::AudioProcessor& processor, bool force)
{
    const auto plan = planFor(engine);
    if (!force && juce::approximatelyEqual(plan.total, engine.reportedLatency)) return;
    engine.reportedLatency = plan.total;
    // The fixed total comes to 2200 samples at 44,100 Hz and 2395 at 48,000 Hz.
    const double hostRate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : engineRate(engine);
    processor.setLatencySamples(juce::roundToInt(double(plan.total) * hostRate));
}

void update(OS& engine, juce::AudioProcessor& processor, bool force)
{
    setDelays(engine, force);
    report(engine, processor, force);
}
} // namespace Tarq::LatencyCompensation
