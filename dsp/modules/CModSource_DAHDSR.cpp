/*
 * Shapes a level per voice that rises and falls through timed stages, one step per tick. noteOn
 * only marks the voice, the next tick picks its first stage, and noteOff captures the level from
 * which the release falls. Within a timed stage, progress runs from 0 to 1 and a curve turns it
 * into the level. Voices share the settings and read them as they tick, so a change also reaches
 * notes already sounding.
 */
#include "dsp/modules/CModSource_DAHDSR.h"

#include "dsp/primitives/Limit.h"

#include <algorithm>

namespace Tarq
{
namespace
{
float limit01(float x) noexcept
{
    return limit(x, 0.0f, 1.0f);
}

// Below this the decay lands in silence rather than a sustain the ear cannot hear.
constexpr float kSilentSustain = 3.0517578e-5f;
} // namespace

CModSource_DAHDSR::CModSource_DAHDSR()
{
    init();
}

bool CModSource_DAHDSR::init()
{
    IDSPModule::init();
    reset();
    for (float* time : {&delay, &attack, &hold, &decay})
        storeShared(*time, 0.0f);
    // Given as the final level, since this bypasses the squaring in setParameter.
    storeShared(sustain, 1.0f);
    storeShared(release, 0.5f);
    storeShared(attackCurved, false);
    storeShared(curvedDecay, false);
    storeShared(timeScale, 15.0f);
    storeShared(attackShape, 0.7f);
    initialised = true;
    return true;
}

void CModSource_DAHDSR::reset()
{
    for (auto& v : voices)
        v = DahdsrVoice{};
}

void CModSource_DAHDSR::setParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        storeShared(delay, value);
        break;
    case 1:
        storeShared(attack, value);
        break;
    case 2:
        storeShared(hold, value);
        break;
    case 3:
        storeShared(decay, value);
        break;
    case 4:
        // Stored squared, so 0.5 becomes a level of 0.25; a voice's offset is later added to the
        // square.
        storeShared(sustain, value * value);
        break;
    case 5:
        storeShared(release, value);
        break;
    case 6:
        storeShared(attackCurved, value >= 0.5f);
        break;
    case 7:
        storeShared(curvedDecay, value >= 0.5f);
        break;
    case 8:
        storeShared(timeScale, value);
        break;
    case 9:
        storeShared(attackShape, value);
        break;
    default:
        break;
    }
}

float CModSource_DAHDSR::getParameter(int index)
{
    switch (index)
    {
    case 0:
        return loadShared(delay);
    case 1:
        return loadShared(attack);
    case 2:
        return loadShared(hold);
    case 3:
        return loadShared(decay);
    case 4:
        return loadShared(sustain);
    case 5:
        return loadShared(release);
    case 6:
        return loadShared(attackCurved) ? 1.0f : 0.0f;
    case 7:
        return loadShared(curvedDecay) ? 1.0f : 0.0f;
    case 8:
        return loadShared(timeScale);
    case 9:
        return loadShared(attackShape);
    default:
        return 0.0f;
    }
}

void CModSource_DAHDSR::setVoiceParameter(int index, int voice, float value) noexcept
{
    // Offsets 0 to 4 belong to attack, hold, decay, sustain and release, which is not
    // setParameter's numbering.
    if (index >= 0 && index < 5) voices[voice].modulation[index] = value;
}

float CModSource_DAHDSR::fallCurve(float p) noexcept
{
    // Fourth-order rational approximation of e^w at w = -6p, rescaled to run exactly from 1 to 0.
    const float w = -6.0f * p;
    auto poly = [](float x) { return (((x + 20.0f) * x + 180.0f) * x + 840.0f) * x + 1680.0f; };
    // At p = 1 the ratio is 96 / 18816 = 1/196, which the scale and offset take to 0.
    return (196.0f / 195.0f) * (poly(w) / poly(-w)) - 1.0f / 195.0f;
}

float CModSource_DAHDSR::attackLevel(float p) const noexcept
{
    if (!loadShared(attackCurved)) return p;
    const float c = loadShared(attackShape);
    // Both ends stay fixed while c bends the ramp: 0 leaves it straight, 0.7 gives about 0.37 at p
    // = 0.5.
    return (p - 1.0f) * (c + 1.0f) / (c * (1.0f - p) + 1.0f) + 1.0f;
}

bool CModSource_DAHDSR::step(DahdsrVoice& v, float time) const noexcept
{
    // The length grows with the cube of time: at timeScale 15, a time of 0.5 lasts 0.125 * 15 =
    // 1.875 seconds. A time of 0 completes the stage in this tick and avoids the division.
    v.progress += time == 0.0f ? 1.0f : 1.0f / (time * time * time * loadShared(timeScale) * controlRate);
    return v.progress >= 1.0f;
}

void CModSource_DAHDSR::enterAttack(DahdsrVoice& v, float a, float h, float d, float s) const noexcept
{
    // Skips stages of zero length, and a decay that would end at full level. The attack branch
    // leaves level alone because both callers arrive with it at 0.
    if (a != 0.0f)
        v.stage = kAttack;
    else if (h != 0.0f)
    {
        v.stage = kHold;
        v.level = 1.0f;
    }
    else if (d != 0.0f && s != 1.0f)
    {
        v.stage = kDecay;
        v.level = 1.0f;
    }
    else
    {
        v.stage = kSustain;
        v.level = s;
    }
}

void CModSource_DAHDSR::tick(int voice) noexcept
{
    DahdsrVoice& v = voices[voice];
    if (v.stage == kIdle) return;
    // The modulated times, each worked out only in the stages that read it: a held or releasing voice, the
    // most common, needs one or none of them.
    const float* m = v.modulation;
    auto a = [&] { return limit01(loadShared(attack) + m[0]); };
    auto h = [&] { return limit01(loadShared(hold) + m[1]); };
    auto d = [&] { return limit01(loadShared(decay) + m[2]); };
    auto s = [&] { return limit01(loadShared(sustain) + m[3]); };

    // The stage chosen here also runs in the switch below, so a note's first tick already makes a
    // step.
    if (v.stage == kStart)
    {
        v.progress = 0.0f;
        if (loadShared(delay) != 0.0f)
        {
            v.stage = kDelay;
            v.level = 0.0f;
        }
        else
        {
            v.level = 0.0f;
            enterAttack(v, a(), h(), d(), s());
        }
    }

    switch (v.stage)
    {
    case kDelay:
        if (step(v, loadShared(delay)))
        {
            // Any overshoot past 1 is dropped, so a stage lasts a whole number of ticks.
            v.progress = 0.0f;
            enterAttack(v, a(), h(), d(), s());
        }
        break;
    case kAttack:
        if (step(v, a()))
        {
            v.progress = 0.0f;
            if (h() != 0.0f)
            {
                v.stage = kHold;
                v.level = 1.0f;
            }
            else if (d() != 0.0f)
            {
                v.stage = kDecay;
                v.level = 1.0f;
            }
            else
            {
                v.stage = kSustain;
                v.level = s();
            }
        }
        else
            v.level = attackLevel(v.progress);
        break;
    case kHold:
        if (step(v, h()))
        {
            v.progress = 0.0f;
            const float sustainLevel = s();
            if (d() != 0.0f && sustainLevel != 1.0f)
            {
                v.stage = kDecay;
                v.level = 1.0f;
            }
            else
            {
                v.stage = kSustain;
                v.level = sustainLevel;
            }
        }
        break;
    case kDecay:
    {
        // Read anew each tick, so the decay bends towards a sustain that is being modulated.
        const float sustainLevel = s();
        if (step(v, d()))
        {
            v.progress = 0.0f;
            v.level = sustainLevel;
            // Going idle here ends the voice without waiting for noteOff.
            v.stage = sustainLevel < kSilentSustain ? kIdle : kSustain;
        }
        else
            v.level = sustainLevel + (1.0f - sustainLevel) * fall(v.progress);
        break;
    }
    case kSustain:
        v.level = s();
        break;
    case kRelease:
    {
        const float r = std::min(loadShared(release) + v.modulation[4], 1.0f);
        // The extra 0.001 keeps the time above zero, and a negative sum counts as 0.
        if (step(v, r < 0.0f ? 0.001f : r + 0.001f))
        {
            v.stage = kIdle;
            v.level = 0.0f;
        }
        else
            v.level = v.releaseStart * fall(v.progress);
        break;
    }
    default:
        break;
    }
}

void CModSource_DAHDSR::noteOff(int voice) noexcept
{
    DahdsrVoice& v = voices[voice];
    if (v.stage == kIdle) return;
    if (limit01(loadShared(release) + v.modulation[4]) == 0.0f)
    {
        v.stage = kIdle;
        v.level = 0.0f;
        return;
    }
    // Before its first tick a voice still holds the previous note's level, so the release starts
    // from the sustain level instead. A noteOff during a release restarts it from the current
    // level.
    v.releaseStart = v.stage == kStart ? limit01(loadShared(sustain) + v.modulation[3]) : v.level;
    v.progress = 0.0f;
    v.stage = kRelease;
}
} // namespace Tarq
