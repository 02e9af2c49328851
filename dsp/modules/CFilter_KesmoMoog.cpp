/*
 * Turns the shared parameters plus a voice's offsets into settings of that voice's ladder core
 * before each block, then lets the core filter the audio. A note start, a mode change or a reset
 * clears the offsets and asks the core for a reset, so offsets must be sent after these. The
 * response reaches the cores only through setMode.
 */
#include "dsp/modules/CFilter_KesmoMoog.h"

#include "dsp/primitives/DspMath.h"

#include <sleef.h>

namespace Tarq
{
CFilter_KesmoMoog::CFilter_KesmoMoog()
{
    init();
}

bool CFilter_KesmoMoog::init() noexcept
{
    IDSPModule::init();
    reset();
    params = FilterParameters{};
    // Not a valid mode, so the first setMode(0) or setMode(1) always counts as a change.
    mode = 2;
    initialised = true;
    return true;
}

void CFilter_KesmoMoog::reset() noexcept
{
    for (auto& v : voices)
    {
        v.pending[0] = v.pending[1] = v.pending[2] = 0.0f;
        v.core.requestReset();
    }
}

void CFilter_KesmoMoog::setMode(int newMode) noexcept
{
    // Repeating the current mode must not disturb sounding voices, since a change resets all of
    // them.
    if (newMode == mode)
        return;
    mode = newMode;
    for (auto& v : voices)
    {
        v.pending[0] = v.pending[1] = v.pending[2] = 0.0f;
        v.core.requestReset();
        if (newMode == 0 || newMode == 1)
            v.core.setParameter(0, float(newMode));
    }
}

void CFilter_KesmoMoog::noteOn(int voice) noexcept
{
    auto& v = voices[voice];
    v.pending[0] = v.pending[1] = v.pending[2] = 0.0f;
    v.core.requestReset();
}

void CFilter_KesmoMoog::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 0 && index < 3)
        voices[voice].pending[index] = value;
}

void CFilter_KesmoMoog::process(float** channels, int n, int voice) noexcept
{
    auto& v = voices[voice];
    // A sum of 0.5 gives 22.05 * sqrt(1000), about 697 Hz.
    const float c = clampUnit(params.values[0] + v.pending[0]);
    // 22.05 Hz to 22,050 Hz on an exponential law; the core stops at 21,000 Hz.
    v.core.setParameter(1, 22.0500011f * Sleef_powf_u10(1000.0f, c));
    v.core.setParameter(2, clampUnit(params.values[1] + v.pending[1]));
    v.core.setParameter(3, clampUnit(params.values[2] + v.pending[2]));
    if (channels == nullptr)
        v.core.process(nullptr, nullptr, n);
    else
        v.core.process(channels[0], channels[1], n);
}
} // namespace Tarq
