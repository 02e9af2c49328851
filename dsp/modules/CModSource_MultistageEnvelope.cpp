/*
 * Moves one voice along a drawn breakpoint curve and turns the place it has reached into a level.
 * The voice keeps only its time and the index of the point that ends its current segment; the
 * curve itself is read from the shared record on each tick. A tick advances the time, walks the
 * index forward or round the loop until the segment holds that time, then interpolates and applies
 * the depth.
 */
#include "dsp/modules/CModSource_MultistageEnvelope.h"

#include <cmath>

namespace Tarq
{
void CModSource_MultistageEnvelope::tick(int voice) noexcept
{
    const MULTISTAGE_ENV_PRESET* r = envelope;
    if (r == nullptr) return;
    EnvelopeVoice& v = voices[voice];

    // The editor writes the record while voices tick: each field is loaded once, as an atomic value.
    // Counts and loop points come from files: keep them inside the point table.
    const int n = std::clamp(int(loadShared(r->pointCount)), 1, kEnvelopeMaxPoints);
    const int last = n - 1;
    const int loopStart = std::clamp(int(loadShared(r->loopStart)), 0, last);
    const int loopEnd = std::clamp(int(loadShared(r->loopEnd)), loopStart, last);
    auto time = [r](int k) { return r->pointTime(k); };

    const float rate = limit(limit(v.modulation[0], -1.0f, 1.0f) + loadShared(r->speed), 0.0f, 1.0f);
    const int sync = loadShared(r->sync);
    if (sync == 0)
        v.position += (rate * rate * 99.975f + 0.025f) / controlRate;
    else if (sync == 1)
        v.position += syncedUnitsPerTick(rate);

    int p = std::clamp(v.point, 0, last);
    const bool loopOn = loadShared(r->looped) != 0;
    const bool releaseLeavesLoop = loadShared(r->loopRelease) != 0;
    const float loopStartTime = time(loopStart);
    const float loopLength = time(loopEnd) - loopStartTime;
    for (float end = time(p); v.position > end; end = time(p))
    {
        if (loopOn && p == loopEnd && (!v.released || !releaseLeavesLoop))
        {
            // A loop without positive length (equal points or times out of order) holds at its end.
            if (loopStart == loopEnd || !(loopLength > 0.0f))
            {
                v.position = end;
                break;
            }
            // The overshoot is kept so the loop stays in time: a loop from 1 to 3 passed at 3.5
            // resumes at 1.5, and the walk goes on from loopStart.
            float over = v.position - end;
            if (over > loopLength) over = std::fmod(over, loopLength);
            v.position = loopStartTime + over;
            p = loopStart;
        }
        else if (p < last)
            ++p;
        else
        {
            v.position = end;
            break;
        }
    }
    v.point = p;

    // At point 0 both ends are point 0: the span is 0, x becomes 1 and the level is that point's
    // own.
    const int q = std::max(p, 1) - 1;
    const float from = time(q), to = time(p);
    const float span = to - from;
    float x = span != 0.0f ? (v.position - from) / span : 1.0f;
    x = limit(x, 0.0f, 1.0f);
    const float y = bend(x, r->pointCurve(p));
    const float low = r->pointLevel(q);
    const float level = low + y * (r->pointLevel(p) - low);

    const float d = limit(limit(v.modulation[1], -1.0f, 1.0f) + float(loadShared(r->depth)) / 127.0f, 0.0f, 1.0f);
    v.value = d * level;
    // At depth 0 the legacy form rests at -1, the other at 0.
    v.bipolarOutput = loadShared(r->legacy) != 0 ? 2.0f * d * level - 1.0f : d * (2.0f * level - 1.0f);
    publishPosition(voice);
}
} // namespace Tarq
