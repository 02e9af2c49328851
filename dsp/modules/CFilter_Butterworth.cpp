/*
 * Filters a voice's block in place through four identical one-pole stages in series, with the last
 * output fed back to the input and the response formed by a weighted sum of five taps. Each
 * process call first moves the smoothed frequency and feedback, derives the stage coefficients
 * from two tables once, and then runs both channels with them. Cutoff, resonance and weights are
 * shared by the voices, while offsets and filter history belong to each voice and are cleared
 * together when it restarts.
 */
#include "dsp/modules/CFilter_Butterworth.h"
#include "foundation/SharedValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
// Weights in eighths, one row per code; the columns are the input after feedback and the outputs
// of stages one to four. Row 3 becomes 0, 0, 0, 0, 1, the last stage alone, and row 7 becomes 1,
// -1, 0, 0, 0, the input minus the first stage.
constexpr signed char kMix[16][5] = {{0, 8, 0, 0, 0},   {0, 0, 8, 0, 0},   {0, 0, 0, 8, 0},   {0, 0, 0, 0, 8},
                                     {8, 0, 0, 0, -8},  {8, 0, 0, -8, 0},  {8, 0, -8, 0, 0},  {8, -8, 0, 0, 0},
                                     {0, -4, -4, 4, 4}, {0, -8, -8, 8, 8}, {0, -8, -8, 8, 8}, {0, 0, -16, 0, 16},
                                     {4, 0, 0, 0, 4},   {4, 0, 0, 4, 0},   {4, 0, 4, 0, 0},   {4, 4, 0, 0, 0}};
constexpr float kPole[11] = {-0.997f, -0.683f, -0.375f, -0.082f, 0.182f, 0.422f, 0.625f, 0.790f, 0.908f, 0.976f, 1.0f};
constexpr float kScale[11] = {480, 355, 280, 225, 187, 162, 144, 130, 124, 120, 94};

struct NamedMode
{
    const char* name;
    int code;
};
constexpr NamedMode kModes[12] = {{"lp6", 0}, {"lp12", 1}, {"lp24", 3},  {"hp6", 4},    {"hp12", 5},    {"hp24", 7},
                                  {"bp6", 8}, {"bp12", 9}, {"bp24", 11}, {"ntch6", 12}, {"ntch12", 13}, {"ntch24", 15}};
} // namespace

CFilter_Butterworth::CFilter_Butterworth()
{
    CFilter_Butterworth::init();
}

int CFilter_Butterworth::modeFromName(const char* name) noexcept
{
    if (name == nullptr) return 0;
    for (const auto& m : kModes)
        if (std::strcmp(m.name, name) == 0) return m.code;
    return 0;
}

const char* CFilter_Butterworth::nameFromMode(int code) noexcept
{
    // Codes 2, 6, 10 and 14 have no entry and give null.
    for (const auto& m : kModes)
        if (m.code == code) return m.name;
    return nullptr;
}

bool CFilter_Butterworth::init()
{
    IDSPModule::init();
    reset();
    cutoff = 1.0f;
    resonance = 0.0f;
    setMode(3);
    initialised = true;
    return true;
}

void CFilter_Butterworth::reset()
{
    for (auto& v : voices)
        v = Voice{};
}

void CFilter_Butterworth::setMode(int code)
{
    code = std::clamp(code, 0, 15);
    // A chain's refresh sets the mode while the audio thread filters with the weights.
    for (int i = 0; i < 5; ++i)
        storeShared(weights[i], float(kMix[code][i]) * 0.125f);
    storeShared(mode, code);
}

void CFilter_Butterworth::setParameter(int index, float value)
{
    // The chain's picture reads the two while the audio thread sets them at its ticks.
    if (index == 0)
        storeShared(cutoff, value);
    else if (index == 1)
        storeShared(resonance, value);
}

float CFilter_Butterworth::getModulatedParameter(int index, int voice)
{
    if (voice < 0 || voice >= kNumVoices) return 0.0f;
    const auto& v = voices[voice];
    const float sum = index == 0 ? cutoff + v.pendingCutoff : resonance + v.pendingResonance;
    return std::clamp(sum, 0.0f, 1.0f);
}

void CFilter_Butterworth::setSampleRate(float rate)
{
    IDSPModule::setSampleRate(rate);
    // Filter history belongs to the old rate, so every voice restarts; its pending offsets go too.
    for (int v = 0; v < kNumVoices; ++v)
        noteOn(v);
}

void CFilter_Butterworth::noteOn(int voice)
{
    if (voice >= 0 && voice < kNumVoices) voices[voice] = Voice{};
}

void CFilter_Butterworth::setVoiceParameter(int index, int voice, float value)
{
    if (voice < 0 || voice >= kNumVoices) return;
    if (index == 0)
        voices[voice].pendingCutoff = value;
    else if (index == 1)
        voices[voice].pendingResonance = value;
}

const char* CFilter_Butterworth::getParameterName(int index)
{
    return index == 0 ? "CUTOFF" : index == 1 ? "RESONANCE" : nullptr;
}

void CFilter_Butterworth::process(float** channels, int n, int voice) noexcept
{
    if (voice < 0 || voice >= kNumVoices) return;
    auto& v = voices[voice];
    const float c = std::min(1.0f, cutoff + v.pendingCutoff);
    // Exponential law: a sum of 0.5 gives exp(-3), about 0.05, and 1 gives 1. Sums below 0 stay at
    // exp(-6), about 0.0025.
    const float e = c < 0.0f ? -6.0f : 6.0f * c - 6.0f;
    const float target = std::exp(e);
    const float r = std::min(1.0f, resonance + v.pendingResonance);
    if (!v.primed)
    {
        v.frequency = target;
        v.feedback = r;
        v.primed = true;
    }
    // A tenth of the remaining distance per call, whatever the block length, so the glide time
    // depends on the block size.
    v.frequency += (target - v.frequency) * 0.1f;
    v.feedback += (r - v.feedback) * 0.1f;

    if (n > 0 && channels != nullptr && channels[0] != nullptr)
    {
        const float f = rateRatio * v.frequency;
        // Table position in steps of 0.05. For f = 0.12, p is 2.4, so a = 0.6 * -0.375 + 0.4 *
        // -0.082 = -0.258. The top value 9.98 keeps i + 1 inside the 11 entries.
        const float p = f > 0.499f ? 9.98f : std::max(0.0f, 20.0f * f);
        const int i = std::min(int(p), 9);
        const float phi = p - float(i);
        const float a = kPole[i] * (1.0f - phi) + kPole[i + 1] * phi;
        // With h = (1 + a) / 2 each stage passes a constant input at unity gain, whatever the
        // pole.
        const float h = 0.5f * a + 0.5f;
        const float g = v.feedback * 0.008f * (kScale[i] * (1.0f - phi) + kScale[i + 1] * phi);
        float w[5];
        for (int m = 0; m < 5; ++m)
            w[m] = loadShared(weights[m]);
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = channels[ch];
            if (x == nullptr) continue;
            auto& s = v.channel[ch];
            for (int k = 0; k < n; ++k)
            {
                // y[3] still holds the preceding sample's output here, which closes the feedback
                // loop with one sample of delay.
                s.u = x[k] - g * s.y[3];
                float in = s.u;
                for (int stage = 0; stage < 4; ++stage)
                {
                    s.y[stage] = (s.previous[stage] + in) * h - a * s.y[stage];
                    s.previous[stage] = in;
                    in = s.y[stage];
                }
                x[k] = w[0] * s.u + w[1] * s.y[0] + w[2] * s.y[1] + w[3] * s.y[2] + w[4] * s.y[3];
            }
        }
    }
    if (displayAttached && n > 0) display.pushSamples(channels, n, 1.0f);
}

void CFilter_Butterworth::trigger(int n, int voice) noexcept
{
    if (voice >= 0 && voice < kNumVoices) voices[voice] = Voice{};
    if (displayAttached) display.pushSilence(n);
}
} // namespace Tarq
