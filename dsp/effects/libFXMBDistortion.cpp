/*
 * Splits stereo audio at two crossovers, shapes and scales the three bands, and blends the result
 * with the unshaped band sum. setParameter writes targets for mix, crossovers and gains, which
 * process approaches sample by sample, while drive, solo and mute act at once. reset jumps to the
 * targets, so calling it after a batch of settings skips the glide.
 */
#include "dsp/effects/libFXMBDistortion.h"

#include "dsp/primitives/FastMath.h"

#include <algorithm>
#include <cmath>

namespace libFX
{
void libFXMBDistortion::Shaper::setDrive(float p) noexcept
{
    // Drive 0 gives A = 0 and C = 1, so the shaper returns its input. Drive 1 gives k = 160, A =
    // 1, B = 0.28 and C = 0, so an input of 1 leaves as 0.28.
    const float q = 1.0f - p;
    k = 160.0f - 450.0f * q / (1.0f + 2.0f * q);
    A = p / (1.0f + 2.0f * q);
    C = 3.0f * q / (1.0f + 2.0f * q);
    B = 1.0f + (0.975f * q - 4.68f) * A / (5.5f * A + 1.0f);
}

libFXMBDistortion::libFXMBDistortion()
{
    lowAlign.setType(juce::dsp::LinkwitzRileyFilterType::allpass);
    setSampleRate(sampleRate);
}

void libFXMBDistortion::applyCorner(juce::dsp::LinkwitzRileyFilter<float>& f, float hz) noexcept
{
    // The filter needs a corner above 0 and below Nyquist; the glide starts at 0 Hz.
    f.setCutoffFrequency(std::clamp(hz, 1.0f, 0.45f * float(sampleRateForFilters)));
}

void libFXMBDistortion::setSampleRate(float rate) noexcept
{
    sampleRateForFilters = rate;
    const juce::dsp::ProcessSpec spec{double(rate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2};
    for (auto* f : {&lowSplit, &highSplit, &lowAlign})
    {
        f->prepare(spec);
        f->reset();
    }
    applyCorner(lowSplit, lowCrossover);
    applyCorner(highSplit, highCrossover);
    applyCorner(lowAlign, highCrossover);
}

void libFXMBDistortion::clearTripleSolo() noexcept
{
    // Soloing all three bands means the same as soloing none, so the state returns to neutral.
    if (solo[0] && solo[1] && solo[2]) solo[0] = solo[1] = solo[2] = false;
}

void libFXMBDistortion::setSolo(int band, bool on) noexcept
{
    const int soloed = int(solo[0]) + int(solo[1]) + int(solo[2]);
    if (on)
    {
        solo[band] = true;
        mute[band] = false;
        if (soloed == 0)
            for (int b = 0; b < 3; ++b)
                if (b != band) mute[b] = true;
        clearTripleSolo();
    }
    else if (soloed >= 2)
    {
        // Other solos remain, so this band falls silent and they keep playing.
        solo[band] = false;
        mute[band] = true;
    }
    else
        for (int b = 0; b < 3; ++b)
            solo[b] = mute[b] = false;
}

void libFXMBDistortion::setMute(int band, bool on) noexcept
{
    if (on)
    {
        mute[band] = true;
        solo[band] = false;
        return;
    }
    mute[band] = false;
    // With low soloed, unmuting mid solos mid as well; unmuting high after that would make three
    // solos, which clears them all.
    if (solo[0] || solo[1] || solo[2]) solo[band] = true;
    clearTripleSolo();
}

void libFXMBDistortion::setParameter(int index, float v) noexcept
{
    if (index == kMix)
        mixTarget = v;
    else if (index == kLowCrossover)
        lowCrossoverTarget = v;
    else if (index == kHighCrossover)
        highCrossoverTarget = v;
    else if (index >= kSoloLow && index < kMuteLow + 3)
    {
        if (index < kMuteLow)
            setSolo(index - kSoloLow, v > 0.5f);
        else
            setMute(index - kMuteLow, v > 0.5f);
        // One solo changes the mutes of the other bands, so all three are refreshed. enable starts
        // at 0, which keeps the wet bands silent until a solo or mute value has been sent.
        for (int b = 0; b < 3; ++b)
            enable[b] = mute[b] ? 0.0f : 1.0f;
    }
    else if (index >= kDriveLow && index < kGainLow)
    {
        drive[index - kDriveLow] = v;
        shapers[index - kDriveLow].setDrive(v);
    }
    else if (index >= kGainLow && index < kNumParams)
        gainTarget[index - kGainLow] = Tarq::powFloat(10.0f, v / 20.0f);
}

void libFXMBDistortion::reset() noexcept
{
    lowSplit.reset();
    highSplit.reset();
    lowAlign.reset();
    mix = mixTarget;
    lowCrossover = lowCrossoverTarget;
    highCrossover = highCrossoverTarget;
    applyCorner(lowSplit, lowCrossover);
    applyCorner(highSplit, highCrossover);
    applyCorner(lowAlign, highCrossover);
    std::copy(gainTarget, gainTarget + 3, gain);
}

void libFXMBDistortion::process(float** inputs, float** outputs, int n) noexcept
{
    if (passIfBypassed(inputs, outputs, n)) return;
    // With a target of 0 the added term holds the value near 1.4e-17, clear of denormals.
    auto glide = [](float& current, float target) { current += (target - current) * 0.007f + 1e-19f; };
    for (int i = 0; i < n; ++i)
    {
        glide(lowCrossover, lowCrossoverTarget);
        // Within about 0.71 Hz of the target the filter is left alone, which saves computing
        // coefficients on every sample.
        if ((lowCrossover - lowCrossoverTarget) * (lowCrossover - lowCrossoverTarget) > 0.5f)
            applyCorner(lowSplit, lowCrossover);
        glide(highCrossover, highCrossoverTarget);
        if ((highCrossover - highCrossoverTarget) * (highCrossover - highCrossoverTarget) > 0.5f)
        {
            // Both filters must move together, or the low band loses its phase match with the
            // upper two.
            applyCorner(highSplit, highCrossover);
            applyCorner(lowAlign, highCrossover);
        }
        glide(mix, mixTarget);
        for (int b = 0; b < 3; ++b)
            glide(gain[b], gainTarget[b]);
        for (int ch = 0; ch < 2; ++ch)
        {
            float band[3], rest;
            lowSplit.processSample(ch, inputs[ch][i], band[0], rest);
            band[0] = lowAlign.processSample(ch, band[0]);
            highSplit.processSample(ch, rest, band[1], band[2]);
            // Taking the band sum as dry, not the input, gives dry and wet the same crossover
            // phase, so they do not comb when mixed. Muted bands still sound here.
            const float dry = band[0] + band[1] + band[2];
            float wet = 0.0f;
            for (int b = 0; b < 3; ++b)
                wet += std::clamp(shapers[b](band[b] * enable[b]), -1.0f, 1.0f) * gain[b];
            outputs[ch][i] = dry + (wet - dry) * mix;
        }
    }
}
} // namespace libFX
