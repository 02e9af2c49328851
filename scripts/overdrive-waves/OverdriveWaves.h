#pragma once

// The overdrive picture's waves, as the model renders them: one period of a 490-sample sine (90 Hz at
// 44.1 kHz) through each of the five models at drive 0 ("Low") and drive 1 ("High"), fully wet, with the
// neutral gains and modulation, after the gain glides, filters and DC blocker have settled. Each model's pair
// is scaled by one factor so its louder wave peaks at 0.9 and the picture fills its box; the drive blend
// between the two stays true. The wave writer stores them; the tests check the stored ones against them.
#include "dsp/effects/KesmoDistWrapper.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace OverdriveWaves
{
using Tarq::fx::KesmoDistWrapper;

constexpr int kPeriod = 490;
constexpr int kSettlePeriods = 100;
constexpr const char* kModels[KesmoDistWrapper::kCharacters] = {"Asymmetric", "Tortoise", "Neptune", "Orange", "Metal"};

inline std::vector<float> renderPeriod(int model, float drive)
{
    KesmoDistWrapper od;
    od.setSampleRate(44100.0f);
    od.setParameter(KesmoDistWrapper::kType, float(model) / 127.0f);
    od.setParameter(KesmoDistWrapper::kMix, 1.0f);
    od.setParameter(KesmoDistWrapper::kDry, 0.0f);
    od.setParameter(KesmoDistWrapper::kWet, 1.0f);
    od.setParameter(KesmoDistWrapper::kInGain, 0.5f);
    od.setParameter(KesmoDistWrapper::kOutGain, 0.5f);
    od.setParameter(KesmoDistWrapper::kModulation, 0.5f);
    od.setParameter(KesmoDistWrapper::kDrive, drive);
    std::vector<float> left(kPeriod), right(kPeriod);
    for (int p = 0; p <= kSettlePeriods; ++p)
    {
        for (int i = 0; i < kPeriod; ++i)
            left[size_t(i)] = right[size_t(i)] = float(std::sin(juce::MathConstants<double>::twoPi * i / kPeriod));
        float* channels[2] = {left.data(), right.data()};
        od.process(channels, kPeriod);
    }
    return left;
}

// The model's scaled "Low" and "High" waves.
inline std::pair<std::vector<float>, std::vector<float>> modelWaves(int model)
{
    auto low = renderPeriod(model, 0.0f), high = renderPeriod(model, 1.0f);
    float peak = 0.0f;
    for (const auto* wave : {&low, &high})
        for (const float v : *wave)
            peak = std::max(peak, std::abs(v));
    const float scale = peak > 1e-6f ? 0.9f / peak : 1.0f;
    for (auto* wave : {&low, &high})
        for (float& v : *wave)
            v *= scale;
    return {std::move(low), std::move(high)};
}
} // namespace OverdriveWaves
