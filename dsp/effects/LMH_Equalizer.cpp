/*
 * Runs both channels through two state-variable stages in series and replaces the buffer with a
 * weighted sum of their low, band and high outputs. Controls go through setParameter() into
 * params, and process() turns them into three weights and one coefficient per block, shared by
 * both channels. The filter memory in stages carries over from block to block until reset() clears
 * it.
 */
#include "dsp/effects/LMH_Equalizer.h"

#include "dsp/primitives/FastMath.h"

namespace Tarq::fx
{
LMH_Equalizer::LMH_Equalizer()
{
    // The owner sets the real rate before processing.
    sampleRate = 0.0f;
    allocated = true;
}

float LMH_Equalizer::bandGain(float v) noexcept
{
    // Gives 0.6 at v = 0, about 0.99 at the default 0.5 and about 1.63 at v = 1, so the middle
    // setting is close to unity.
    return 0.6f * fastExp(v);
}

void LMH_Equalizer::reset() noexcept
{
    for (auto& ch : stages)
        for (auto& s : ch)
            s = Stage{};
}

void LMH_Equalizer::skip(int numSamples) noexcept
{
    if (spectrumFeed) spectrum.pushSilence(numSamples);
}

void LMH_Equalizer::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == value) return;
    storeShared(params[index], value);
    parametersChanged = true;
}

float LMH_Equalizer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void LMH_Equalizer::process(float** channels, int n) noexcept
{
    // Without a rate the coefficient is undefined: leave the audio alone rather than fill it with NaN.
    if (sampleRate <= 0.0f) return;
    const float gL = bandGain(params[kLow]), gM = bandGain(params[kMid]), gH = bandGain(params[kHigh]);
    const float w = (params[kFreq] * 24818.582f + 314.15927f) / sampleRate;
    const float w2 = w * w;
    const float sinW =
        w *
        (1.0f + w2 * (-0.16666667f + w2 * (0.008333332f + w2 * (-0.000198409f + w2 * (2.7526e-6f - w2 * 2.39e-8f)))));
    const float k = 2.0f * sinW;
    for (int ch = 0; ch < 2; ++ch)
    {
        float* x = channels[ch];
        for (int i = 0; i < n; ++i)
        {
            float y = x[i];
            for (auto& s : stages[ch])
            {
                // Order matters: low takes the band value of the previous sample, high uses the
                // new low with that same old band, and band is updated last.
                s.low += k * s.band;
                s.high = y - s.band - s.low;
                s.band += k * s.high;
                y = s.high * gH + s.low * gL + s.band * gM;
            }
            x[i] = y;
        }
    }
    if (spectrumFeed) spectrum.pushSamples(channels, n, 1.0f);
}
} // namespace Tarq::fx
