/*
 * Routes the calls of an insert slot through one pointer that select() moves. Sync, tempo, block
 * size and sample rate go to each member, so an effect picked later already has the current
 * settings. Memory, parameters, note events and audio go to the selected member alone.
 */
#include "dsp/effects/InsertFx.h"

#include "dsp/effects/EffectFactory.h"
#include "foundation/SharedValues.h"

namespace Tarq
{
InsertFx::InsertFx()
{
    // The three chorus-family members first, then the phaser, then the rest in type order.
    for (int type : {0, 1, 3, 2})
        members[type] = fx::EffectFactory::makeInsertEffect(type);
    for (int type = 4; type < kNumTypes; ++type)
        members[type] = fx::EffectFactory::makeInsertEffect(type);
    select(0);
}

InsertFx::~InsertFx()
{
    // Exact reverse of the construction order, which the array's own destruction would not give:
    // it would take 3 before 2.
    for (int type = kNumTypes - 1; type >= 4; --type)
        members[type].reset();
    for (int type : {2, 3, 1, 0})
        members[type].reset();
}

IEffect* InsertFx::effectForType(int type) const noexcept
{
    return type >= 0 && type < kNumTypes ? members[type].get() : nullptr;
}

void InsertFx::select(int type) noexcept
{
    // The audio thread switches it while the message thread asks for the latency.
    storeShared(selectedType, type);
    storeShared(selectedEffect, effectForType(type));
}

bool InsertFx::needsLockToAllocate()
{
    return selectedEffect != nullptr && selectedEffect->needsLockToAllocate();
}

void InsertFx::allocate()
{
    // Acts on the member selected at the time of the call, so a caller that wants the old member's
    // memory back has to call release() before select() moves on.
    if (selectedEffect != nullptr) selectedEffect->allocate();
}

void InsertFx::release()
{
    if (selectedEffect != nullptr) selectedEffect->release();
}

void InsertFx::reset() noexcept
{
    IEffect::reset();
    if (selectedEffect != nullptr) selectedEffect->reset();
}

float InsertFx::getLatency() noexcept
{
    // One load serves both the test and the call, so a switch in between cannot turn the tested
    // pointer into null.
    IEffect* selected = loadShared(selectedEffect);
    return selected != nullptr ? selected->getLatency() : 0.0f;
}

std::int32_t InsertFx::getTailSamples() noexcept
{
    IEffect* selected = loadShared(selectedEffect);
    return selected != nullptr ? selected->getTailSamples() : 0;
}

void InsertFx::setSync(std::uint8_t mode) noexcept
{
    IEffect::setSync(mode);
    // The members are used without a null test here, so the factory has to deliver an effect for
    // each type from 0 to 30.
    for (auto& m : members)
        m->setSync(mode);
}

void InsertFx::setTempo(float bpm) noexcept
{
    IEffect::setTempo(bpm);
    for (auto& m : members)
        m->setTempo(bpm);
}

void InsertFx::setBlockSize(std::uint32_t frames)
{
    IEffect::setBlockSize(frames);
    for (auto& m : members)
        m->setBlockSize(frames);
}

void InsertFx::setSampleRate(float rate)
{
    IEffect::setSampleRate(rate);
    for (auto& m : members)
        m->setSampleRate(rate);
}

void InsertFx::skip(int numSamples) noexcept
{
    if (selectedEffect != nullptr) selectedEffect->skip(numSamples);
}

void InsertFx::onFirstNoteOn() noexcept
{
    if (selectedEffect != nullptr) selectedEffect->onFirstNoteOn();
}

void InsertFx::onAllNotesOff() noexcept
{
    if (selectedEffect != nullptr) selectedEffect->onAllNotesOff();
}

void InsertFx::setParameter(int index, float value) noexcept
{
    // The index is read by the selected effect, and the value stays with that member when the type
    // changes.
    if (selectedEffect != nullptr) selectedEffect->setParameter(index, value);
}

float InsertFx::getParameter(int index) noexcept
{
    return selectedEffect != nullptr ? selectedEffect->getParameter(index) : 0.0f;
}

void InsertFx::process(float** channels, int numSamples) noexcept
{
    // Without a selection the channels are left as they are, so the slot passes its input through.
    if (selectedEffect != nullptr) selectedEffect->process(channels, numSamples);
}
} // namespace Tarq
