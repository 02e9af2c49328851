#include "dsp/effects/WideMono.h"

#include "dsp/primitives/Limit.h"

#include <algorithm>

namespace Tarq::fx
{
WideMono::WideMono()
{
    setCorners();
}

void WideMono::setCorners() noexcept
{
    const float a = params[kLowCut], b = params[kHighCut];
    crossovers.setCorners(cornerFor(std::min(a, b)), cornerFor(std::max(a, b)));
}

void WideMono::allocate()
{
    const juce::dsp::ProcessSpec spec{double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2};
    delay.setMaximumDelayInSamples(int(delaySamples()) + 16);
    delay.prepare(spec);
    delay.setDelay(delaySamples());
    crossovers.prepare(sampleRate, blockSize);
    setCorners();
    allocated = true;
}

void WideMono::release()
{
    allocated = false;
    delay.setDelay(0.0f);
    delay.reset();
    delay.setMaximumDelayInSamples(16);
    crossovers.reset();
}

void WideMono::reset() noexcept
{
    IEffect::reset();
    delay.reset();
    crossovers.reset();
}

void WideMono::setParameter(int index, float v) noexcept
{
    if (index >= 0 && index < kNumParams && params[index] == v) return;
    if (index == kWidth || index == kBalance)
        storeShared(params[index], limit(v, -1.0f, 1.0f));
    else if (index == kLowCut || index == kHighCut)
    {
        storeShared(params[index], limit(v, 0.0f, 1.0f));
        setCorners();
    }
    parametersChanged = true;
}

float WideMono::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void WideMono::process(float** channels, int n) noexcept
{
    if (!allocated || n <= 0) return;
    const float width = params[kWidth], balance = params[kBalance];
    const float left = 0.5f - 0.5f * balance, right = 0.5f + 0.5f * balance;
    for (int i = 0; i < n; ++i)
    {
        float low[2], mid[2], high[2];
        for (int ch = 0; ch < 2; ++ch)
            crossovers.split(ch, channels[ch][i], low[ch], mid[ch], high[ch]);
        const float mono = mid[0] * left + mid[1] * right;
        delay.pushSample(0, mono);
        const float w = delay.popSample(0) * width;
        channels[0][i] = mono + w + low[0] + high[0];
        channels[1][i] = mono - w + low[1] + high[1];
    }
}
} // namespace Tarq::fx
