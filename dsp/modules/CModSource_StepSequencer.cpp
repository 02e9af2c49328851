#include "dsp/modules/CModSource_StepSequencer.h"

#include <cmath>

namespace Tarq
{
void CModSource_StepSequencer::tick(int voice) noexcept
{
    const STEPSEQUENCER_PRESET* r = envelope;
    if (r == nullptr) return;
    EnvelopeVoice& v = voices[voice];

    // The editor writes the record while voices tick: each field is loaded once, as an atomic value.
    // The step count and loop start come from files: a count of 0 would divide by zero.
    const int n = std::clamp(int(loadShared(r->length)), 1, kStepLfoMaxSteps);
    const int loopStart = std::clamp(int(loadShared(r->loopStart)), 0, n - 1);

    const float rate = limit(limit(v.modulation[0], -1.0f, 1.0f) + loadShared(r->speed), 0.0f, 1.0f);
    v.position += syncedUnitsPerTick(rate) * float(n);
    if (v.position >= float(n)) v.position -= float(n - loopStart);
    if (!(v.position < float(n)) || v.position < 0.0f) v.position = float(loopStart);

    const int k = std::min(int(v.position), n - 1);
    const int previous = (n + k - 1) % n;
    const float f = v.position - float(k);

    const float g = limit(float(loadShared(r->contour)) / 127.0f + v.modulation[2], -1.0f, 1.0f);
    const float c = -500.0f * g * g * g * std::fabs(g);
    const float y = bend(f, c);

    const float from = float(r->stepValue(previous)) / 127.0f;
    const float to = float(r->stepValue(k)) / 127.0f;
    const float value = from + y * (to - from);

    const float d = limit(limit(v.modulation[1], -1.0f, 1.0f) + float(loadShared(r->depth)) / 127.0f, 0.0f, 1.0f);
    v.value = d * value;
    v.bipolarOutput = d * (2.0f * value - 1.0f);
    publishPosition(voice);
}
} // namespace Tarq
