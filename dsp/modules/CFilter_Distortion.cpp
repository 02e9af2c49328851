/*
 * Shapes a voice's block sample by sample with a curve and a gain that both follow drive plus the
 * voice's modulation. Each process call sets new targets and glides knee and gain towards them,
 * left and right sharing the same smoothed values. noteOn has to precede the voice's modulation
 * value, because it clears it.
 */
#include "dsp/modules/CFilter_Distortion.h"

#include "dsp/primitives/DspMath.h"

#include <cmath>

namespace Tarq
{
CFilter_Distortion::CFilter_Distortion()
{
    init();
}

bool CFilter_Distortion::init() noexcept
{
    IDSPModule::init();
    drive = 0.0f;
    reset();
    initialised = true;
    return true;
}

void CFilter_Distortion::reset() noexcept
{
    for (auto& v : voices)
        v = DistortionVoice{};
}

void CFilter_Distortion::setParameter(int index, float value) noexcept
{
    if (index == 0)
        drive = value;
}

void CFilter_Distortion::noteOn(int voice) noexcept
{
    auto& v = voices[voice];
    v.modulation = 0.0f;
    // Starts at the settled values, so a new note has no glide from the previous one.
    v.knee.current = v.knee.target = knee(drive);
    v.gain.current = v.gain.target = gain(drive);
}

void CFilter_Distortion::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index == 0)
        voices[voice].modulation = value;
}

void CFilter_Distortion::process(float** channels, int n, int voice) noexcept
{
    auto& v = voices[voice];
    const float d = clampUnit(drive + v.modulation);
    if (d == 0.0f && v.knee.current == 0.0f)
        return;
    if (channels == nullptr || channels[0] == nullptr)
        return;
    v.knee.target = knee(d);
    v.gain.target = gain(d);
    float* l = channels[0];
    float* r = channels[1];
    float kc = v.knee.current, gc = v.gain.current;
    const float kt = v.knee.target, gt = v.gain.target, kcoef = v.knee.coefficient, gcoef = v.gain.coefficient;
    for (int i = 0; i < n; ++i)
    {
        kc += kcoef * (kt - kc);
        gc += gcoef * (gt - gc);
        // At drive 0.5 the settled knee is 2.5 and the gain 2.1: very quiet samples are multiplied
        // by about 2.1, while a sample of 1.0 becomes 2.1 / 3.5 = 0.6.
        l[i] = gc * l[i] / (kc * std::fabs(l[i]) + 1.0f);
        if (r != nullptr)
            r[i] = gc * r[i] / (kc * std::fabs(r[i]) + 1.0f);
    }
    // Ends the decay towards zero drive even where subnormals are not flushed, so the bypass engages.
    if (kt == 0.0f && kc < 1e-20f)
        kc = 0.0f;
    v.knee.current = kc;
    v.gain.current = gc;
}
} // namespace Tarq
