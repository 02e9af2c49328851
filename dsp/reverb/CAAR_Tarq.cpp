/*
 * Routes numbered parameters to a reverb engine, converting some of them on the way. setParameter
 * and getParameter check the engine and the index, then jump through tables of member pointers,
 * which is why the private setters and getters use the engine unchecked. The values live in the
 * engine, so getters read them back from there and undo the conversion. Setting the mode or the
 * decay ends in limitDecay, which holds the decay under the ceiling for the current mode.
 */
#include "dsp/reverb/CAAR_Tarq.h"

#include <sleef.h>

#include <algorithm>
#include <new>

namespace Tarq
{
namespace
{
constexpr float kDecayLimit[3] = {4.5f, 14.0f, 18.0f};
}

// The order of these tables defines the parameter indices. The getters match the first ten
// setters, so the four shimmer parameters at 10 to 13 can be set but read as 0.
CAAR_Tarq::CAAR_Tarq(int blockSize, float sampleRate)
    : setters{&CAAR_Tarq::setDry,          &CAAR_Tarq::setWet,          &CAAR_Tarq::setDecay,
              &CAAR_Tarq::setPredelay,     &CAAR_Tarq::setDamping,      &CAAR_Tarq::setSize,
              &CAAR_Tarq::setModulation,   &CAAR_Tarq::setLowCut,       &CAAR_Tarq::setHighCut,
              &CAAR_Tarq::setMode,         &CAAR_Tarq::setShimmerOn,    &CAAR_Tarq::setShimmerFeedback,
              &CAAR_Tarq::setShimmerInterval, &CAAR_Tarq::setShimmerMode},
      getters{&CAAR_Tarq::getDry,      &CAAR_Tarq::getWet,      &CAAR_Tarq::getDecay,  &CAAR_Tarq::getPredelay,
              &CAAR_Tarq::getDamping,  &CAAR_Tarq::getSize,     &CAAR_Tarq::getModulation,
              &CAAR_Tarq::getLowCut,   &CAAR_Tarq::getHighCut,  &CAAR_Tarq::getMode}
{
    // A failed allocation, an engine that reports itself invalid and a bad_alloc during setup all
    // end with a null engine, so construction itself does not fail for lack of memory here.
    engine.reset(new (std::nothrow) CReverb_32());
    if (engine && engine->isValid())
    {
        try
        {
            engine->setSampleRate(sampleRate);
            engine->setBlockSize(blockSize);
        }
        catch (const std::bad_alloc&)
        {
            engine.reset();
        }
    }
    else
        engine.reset();
}

CAAR_Tarq::~CAAR_Tarq() = default;

void CAAR_Tarq::flush() noexcept
{
    if (engine)
        engine->reset();
}

void CAAR_Tarq::reset() noexcept
{
    if (engine)
        engine->reset();
}

void CAAR_Tarq::setSampleRate(float hz)
{
    if (engine)
        engine->setSampleRate(hz);
}

void CAAR_Tarq::setBlockSize(int n)
{
    if (engine)
        engine->setBlockSize(n);
}

float CAAR_Tarq::getSampleRate() noexcept { return engine ? engine->getSampleRate() : 0.0f; }
int CAAR_Tarq::getBlockSize() noexcept { return engine ? engine->getBlockSize() : 0; }

void CAAR_Tarq::process(float** in, float** out, int n) noexcept
{
    if (engine)
        engine->process(in, out, n);
}

void CAAR_Tarq::setParameter(int index, float value) noexcept
{
    if (engine && index >= 0 && index < kNumSetters)
        (this->*setters[index])(value);
}

float CAAR_Tarq::getParameter(int index) noexcept
{
    if (engine && index >= 0 && index < kNumGetters)
        return (this->*getters[index])();
    return 0.0f;
}

void CAAR_Tarq::limitDecay() noexcept
{
    // The mode is clamped because it indexes the table. The cut is permanent: a decay of 10
    // becomes 4.5 in mode 0 and does not return to 10 when mode 2 is chosen later.
    engine->setDecayTime(std::min(kDecayLimit[std::clamp(engine->getMode(), 0, 2)], engine->getDecayTime()));
}

void CAAR_Tarq::setDry(float v) noexcept { engine->setDryGain(v); }
void CAAR_Tarq::setWet(float v) noexcept { engine->setWetGain(v); }

void CAAR_Tarq::setDecay(float v) noexcept
{
    engine->setDecayTime(v);
    limitDecay();
}

void CAAR_Tarq::setPredelay(float v) noexcept { engine->setPredelay(v); }
void CAAR_Tarq::setDamping(float v) noexcept { engine->setDamping(v); }

void CAAR_Tarq::setSize(float v) noexcept
{
    const float x = std::min(v, 43.0f);
    // Maps 2..43 to 0..1 and holds smaller values at 0, since a negative base with a fractional
    // exponent gives NaN. For v = 22.5, y is 0.5 and the room size about 0.441; getSize applies
    // the inverse power 1.5 and gets 22.5 back.
    const float y = x < 2.0f ? 0.0f : (x - 2.0f) / 41.0f;
    engine->setRoomSize(0.7f * Sleef_powf_u10(y, 2.0f / 3.0f));
}

void CAAR_Tarq::setModulation(float v) noexcept { engine->setModulation(v); }

void CAAR_Tarq::setLowCut(float v) noexcept
{
    float lo = 0, hi = 0;
    // The engine takes both frequencies and both switches together, so the high side is read first
    // and passed back. A cut below 20 is stored but switched off, and getLowCut then reports 20.
    engine->getFilterFrequencies(&lo, &hi);
    engine->setFilterFrequencies(v, hi);
    engine->setFilterSwitches(v >= 20.0f, hi <= 19999.0f);
}

void CAAR_Tarq::setHighCut(float v) noexcept
{
    float lo = 0, hi = 0;
    engine->getFilterFrequencies(&lo, &hi);
    engine->setFilterFrequencies(lo, v);
    engine->setFilterSwitches(lo >= 20.0f, v <= 19999.0f);
}

void CAAR_Tarq::setMode(float v) noexcept
{
    engine->setMode(v < 0.5f ? 0 : v < 1.5f ? 1 : 2);
    limitDecay();
}

void CAAR_Tarq::setShimmerOn(float v) noexcept { engine->setPitchShiftEnabled(v); }
void CAAR_Tarq::setShimmerFeedback(float v) noexcept { engine->setPitchShiftFeedback(v); }
void CAAR_Tarq::setShimmerInterval(float v) noexcept { engine->setPitchShiftInterval(v); }
void CAAR_Tarq::setShimmerMode(float v) noexcept { engine->setPitchShiftMode(v); }

float CAAR_Tarq::getDry() noexcept { return engine->getDryGain(); }
float CAAR_Tarq::getWet() noexcept { return engine->getWetGain(); }
float CAAR_Tarq::getDecay() noexcept { return engine->getDecayTime(); }
float CAAR_Tarq::getPredelay() noexcept { return engine->getPredelay(); }
float CAAR_Tarq::getDamping() noexcept { return engine->getDamping(); }

float CAAR_Tarq::getSize() noexcept
{
    return Sleef_powf_u10(engine->getRoomSize() / 0.7f, 1.5f) * 41.0f + 2.0f;
}

float CAAR_Tarq::getModulation() noexcept { return engine->getModulation(); }

float CAAR_Tarq::getLowCut() noexcept
{
    float lo = 0, hi = 0;
    int on = 0, hiOn = 0;
    engine->getFilterFrequencies(&lo, &hi);
    engine->getFilterSwitches(&on, &hiOn);
    return on != 0 ? lo : 20.0f;
}

float CAAR_Tarq::getHighCut() noexcept
{
    float lo = 0, hi = 0;
    int loOn = 0, on = 0;
    engine->getFilterFrequencies(&lo, &hi);
    engine->getFilterSwitches(&loOn, &on);
    // A filter that is switched off reads as the open end of its range, not as the stored
    // frequency.
    return on != 0 ? hi : 20000.0f;
}

float CAAR_Tarq::getMode() noexcept
{
    const int m = engine->getMode();
    // An engine mode other than 1 or 2 reads as 0.
    return m == 1 ? 1.0f : m == 2 ? 2.0f : 0.0f;
}
} // namespace Tarq
