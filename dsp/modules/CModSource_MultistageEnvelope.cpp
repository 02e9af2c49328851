#include "dsp/modules/CModSource_MultistageEnvelope.h"

#include <cmath>

namespace Tarq
{
void CModSource_MultistageEnvelope::tick(int voice) noexcept
{
    const MULTISTAGE_ENV_PRESET* r = envelope;
    if (r == nullptr) return;
    EnvelopeVoice& v = voices[voice];

    // Counts and loop points come from files: keep them inside the point table.
    const int n = std::clamp(int(r->pointCount), 1, kEnvelopeMaxPoints);
    const int last = n - 1;
    const int loopStart = std::clamp(int(r->loopStart), 0, last);
    const int loopEnd = std::clamp(int(r->loopEnd), loopStart, last);
    auto time = [r](int k) { return r->pointTime(k); };

    const float rate = limit(limit(v.modulation[0], -1.0f, 1.0f) + r->speed, 0.0f, 1.0f);
    if (r->sync == 0)
        v.position += (rate * rate * 99.975f + 0.025f) / controlRate;
    else if (r->sync == 1)
        v.position += syncedUnitsPerTick(rate);

    int p = std::clamp(v.point, 0, last);
    const bool loopOn = r->looped != 0;
    const float loopLength = time(loopEnd) - time(loopStart);
    while (v.position > time(p))
    {
        if (loopOn && p == loopEnd && (!v.released || r->loopRelease == 0))
        {
            // A loop without positive length (equal points or times out of order) holds at its end.
            if (loopStart == loopEnd || !(loopLength > 0.0f))
            {
                v.position = time(p);
                break;
            }
            float over = v.position - time(p);
            if (over > loopLength) over = std::fmod(over, loopLength);
            v.position = time(loopStart) + over;
            p = loopStart;
        }
        else if (p < last)
            ++p;
        else
        {
            v.position = time(last);
            break;
        }
    }
    v.point = p;

    const int q = std::max(p, 1) - 1;
    const float span = time(p) - time(q);
    float x = span != 0.0f ? (v.position - time(q)) / span : 1.0f;
    x = limit(x, 0.0f, 1.0f);
    const float y = bend(x, r->pointCurve(p));
    const float level = r->pointLevel(q) + y * (r->pointLevel(p) - r->pointLevel(q));

    const float d = limit(limit(v.modulation[1], -1.0f, 1.0f) + float(r->depth) / 127.0f, 0.0f, 1.0f);
    v.value = d * level;
    v.bipolarOutput = r->legacy != 0 ? 2.0f * d * level - 1.0f : d * (2.0f * level - 1.0f);
    publishPosition(voice);
}
} // namespace Tarq
