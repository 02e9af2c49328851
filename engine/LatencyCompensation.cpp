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
    if (mode == 0) return plan;
    if (mode == 1)
    {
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
    plan.setsDelays = false;
    return plan;
}

void update(OS& engine, juce::AudioProcessor& processor, bool force)
{
    std::array<float, kChains> latency{};
    std::array<bool, kChains> bypassed{};
    for (int c = 0; c < kChains; ++c)
    {
        latency[size_t(c)] = engine.fxChains[c].getLatency();
        bypassed[size_t(c)] = engine.fxChains[c].isBypassed();
    }
    // The delays run inside the render at the engine's rate; the host counts its own samples.
    const double engineRate = engine.getInternalRate() > 1.0f ? double(engine.getInternalRate()) : 44100.0;
    const double hostRate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : engineRate;
    const auto plan = compute(latency, bypassed, engine.instance.sound.latencyMode, engineRate);
    if (plan.setsDelays)
    {
        for (int c = 0; c < kChains; ++c)
            engine.fxChains[c].setLatencyCompensation(plan.compensation[size_t(c)]);
        const int direct = std::clamp(plan.directSamples, 0, engine.latencyDelay.getMaximumDelay());
        if (direct != engine.latencyDelay.getDelay() || force)
        {
            const Tarq::ScopedCriticalRegion lock(engine.getEngineLock());
            engine.latencyDelay.setDelay(plan.directSamples);
            if (plan.directSamples <= 0)
            {
                // Nothing may come out of it later that went in before.
                engine.latencyDelay.reset();
                engine.latencyDelayTail = 0;
            }
        }
    }
    if (!force && juce::approximatelyEqual(plan.total, engine.reportedLatency)) return;
    engine.reportedLatency = plan.total;
    processor.setLatencySamples(juce::roundToInt(double(plan.total) * hostRate));
}
} // namespace Tarq::LatencyCompensation
