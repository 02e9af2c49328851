/*
 * Passes each channel of a voice through its own circular delay line, whose delay sets the pitch
 * and whose loop gain sets the ringing. process takes its three control values from the voice's
 * modulation record, not from params, turns them into a target delay and gain, and runLine glides
 * to these sample by sample. The lines point into one memory block sized by setSampleRate and
 * created by allocate, so the rate has to be set first; without that block the audio stays as it
 * is.
 */
#include "dsp/modules/CFilter_Comb.h"

#include "dsp/primitives/DspMath.h"

#include <cstring>
#include <new>
#include <sleef.h>

namespace Tarq
{
namespace
{
constexpr float kMaxFeedback = 0.999f;

void runLine(CFilter_Comb::Line& line, float* io, int n, float targetDelay, float targetFeedback, float dryWeight,
             float k) noexcept
{
    const int L = line.length;
    float* b = line.buffer;
    int p = line.write;
    float d = line.delay, g = line.feedback;
    for (int j = 0; j < n; ++j)
    {
        const float dl = std::max(0.0f, std::min(float(L - 1), d));
        const int i = int(dl);
        const float phi = dl - float(i);
        // Reads between two stored samples. With p = 0, d = 2.25 and L = 100, older becomes 97 and
        // newer 98, and the newer one gets weight 0.75. Since dl is at most L - 1, older is at
        // least -L and one wrap is enough.
        int older = p - i - 1, newer = p - i;
        if (older < 0)
            older += L;
        if (newer < 0)
            newer += L;
        const float y = b[older] + (b[newer] - b[older]) * (1.0f - phi);
        const float x = io[j];
        b[p] = g * y + x;
        if (++p == L)
            p = 0;
        io[j] = y - dryWeight * x;
        d += (targetDelay - d) * k;
        g += (targetFeedback - g) * k;
    }
    line.write = p;
    line.delay = d;
    line.feedback = g;
}
} // namespace

CFilter_Comb::CFilter_Comb()
{
    init();
}

CFilter_Comb::~CFilter_Comb()
{
    deallocate();
}

bool CFilter_Comb::init() noexcept
{
    IDSPModule::init();
    params = FilterParameters{};
    mode = FbkPos;
    return initialised;
}

void CFilter_Comb::reset() noexcept
{
    if (!initialised)
        return;
    for (int v = 0; v < 128; ++v)
        noteOn(v);
}

void CFilter_Comb::allocate() noexcept
{
    deallocate();
    std::memset(static_cast<void*>(voices), 0, sizeof(voices));
    if (maxDelay > 0)
    {
        // 128 voices times two channels, zeroed. Voice 3, channel 1 gets the slice starting at 7 *
        // maxDelay.
        memory = new (std::nothrow) float[size_t(maxDelay) * 256]();
        if (memory == nullptr)
            return; // stays unallocated: process passes the audio through
        for (int v = 0; v < 128; ++v)
            for (int c = 0; c < 2; ++c)
            {
                voices[v].lines[c].buffer = memory + size_t(v * 2 + c) * size_t(maxDelay);
                voices[v].lines[c].length = maxDelay;
            }
    }
    initialised = true;
}

void CFilter_Comb::deallocate() noexcept
{
    if (!initialised)
        return;
    initialised = false;
    delete[] memory;
    memory = nullptr;
    for (auto& v : voices)
        for (auto& line : v.lines)
            line = Line{};
}

void CFilter_Comb::setSampleRate(float rate) noexcept
{
    if (rate == sampleRate)
        return;
    IDSPModule::setSampleRate(rate);
    semitoneRatio = kSemitoneRatio;
    lowestFrequency = 8.1757727f;
    nyquist = 0.5f * rate;
    // Memory for the period of MIDI note 36; lower notes reuse the longest delay.
    maxDelay = int(rate * 0.0152890747f);
}

void CFilter_Comb::noteOn(int voice) noexcept
{
    auto& v = voices[voice];
    // Makes the next process call jump to its targets instead of gliding from the previous note's
    // pitch.
    v.primed = false;
    v.modulation.pending[0] = v.modulation.pending[1] = v.modulation.pending[2] = 0.0f;
    for (auto& line : v.lines)
    {
        if (line.buffer != nullptr)
            std::memset(line.buffer, 0, sizeof(float) * size_t(line.length));
        line.write = 0;
    }
}

void CFilter_Comb::process(float** channels, int n, int voice) noexcept
{
    if (!initialised)
        return;
    auto& v = voices[voice];
    const float c = v.modulation.effective[0], r = v.modulation.effective[1], s = v.modulation.effective[2];
    // c = 0.5 lies 64 semitones above the lowest frequency, about 330 Hz; at 44,100 Hz that makes
    // D about 66.9 samples.
    float f = lowestFrequency * Sleef_powf_u10(semitoneRatio, 128.0f * c);
    f = std::max(lowestFrequency, std::min(nyquist, f));
    const float D = std::max(0.0f, std::min(float(maxDelay - 1), sampleRate / (2.0f * f)));
    // A loop gain of exactly 1 integrates any DC or noise at the comb's peaks without bound.
    float F = std::min(r * (c * r * s + 1.0f - s), kMaxFeedback);
    // The sign is flipped after the limit, so a gain of 1 becomes -0.999 here and not -1.
    if (mode == FbkNeg || mode == FfwNeg)
        F = -F;
    const float w = mode == FfwPos || mode == FfwNeg ? 1.0f : 0.0f;
    if (!v.primed)
    {
        for (auto& line : v.lines)
        {
            line.delay = D;
            line.feedback = F;
        }
        v.primed = true;
    }
    if (n <= 0 || channels == nullptr || channels[0] == nullptr)
        return;
    const float k = 0.01f * rateRatio;
    for (int c2 = 0; c2 < 2; ++c2)
        if (channels[c2] != nullptr && v.lines[c2].buffer != nullptr && v.lines[c2].length > 0)
            runLine(v.lines[c2], channels[c2], n, D, F, w, k);
}
} // namespace Tarq
