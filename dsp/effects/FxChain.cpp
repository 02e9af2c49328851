/*
 * Runs the slots of an effect chain over stereo blocks and keeps them in step with the chain
 * preset. Preparation binds a default slot list, routing reorders it by the stored names, and
 * block processing walks its active part, running or skipping the slots. Settings arrive by two
 * ways: the apply methods handle memory, types and other structural changes, mostly under the
 * engine lock, and the tick methods push values plus modulation. Snapshots of what was last
 * applied let repeated refreshes end early. The chain must be prepared first, since that step
 * binds slots, memory and rates.
 */
#include "dsp/effects/FxChain.h"

#include "dsp/effects/Delay.h"
#include "dsp/effects/Ducker.h"
#include "dsp/effects/EffectFactory.h"
#include "dsp/effects/Follower.h"
#include "dsp/effects/Glitch.h"
#include "dsp/effects/Impulse.h"
#include "dsp/effects/ImpulseResponseBuilder.h"
#include "dsp/effects/MultiBandEQ.h"
#include "dsp/effects/ReverbWrapper.h"
#include "dsp/effects/Vinylizer.h"
#include "dsp/effects/TranceGate.h"
#include "tables/ModDestinationMap.h"
#include "tables/InsertDestinations.h"
#include "tables/ParameterNameLists.h"
#include "state/records/InstanceRecords.h"
#include "framework/Tolven.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <memory>

namespace Tarq
{
namespace
{
constexpr float kByte = 1.0f / 127.0f;
// Default order: the hex eq follows eq4.
constexpr int kDefaultOrder[FXId::kCount] = {0,  1,  2,  3,  4,  5,  6,  7,  23, 8,  9,  10,
                                             11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// Destinations of the trance gate shared by every chain: speed, shuffle, width, mix, contour.
constexpr int kGateDestinations[5] = {98092, 98091, 98090, 98088, 98089};

// Position of one of an FX group's own destinations in its block, by the name presets store.
consteval int own(const char* name)
{
    // Resolved at compile time, so the many uses in updateModulation cost no name search while the
    // tick runs.
    return ParameterNameLists::offsetOf(ParameterNameLists::fxGroupNames, name);
}
static_assert(own("lfo1s") == 0 && own("lfo1d") == 1 && own("lfo2s") == 2 && own("lfo2d") == 3,
              "the LFO ticks read the first four destinations");
// Code below reaches these destinations by adding to the first one, so the runs must be unbroken:
// four bands of four values put the last Q at offset 3 * 4 + 3 = 15, and six bands of three put
// theirs at 17.
static_assert(own("vinRmb") == own("vinMix") + 17 && own("otterEnv") == own("otterLowS") + 5 &&
              own("eq4q") == own("eq1Frq") + 15 && own("hexeqq6") == own("hexeqFrq1") + 17);

float unit(float x) noexcept
{
    return std::clamp(x, 0.0f, 1.0f);
}

// The editor writes these bytes while a block reads them: both sides go through atomic bytes.
i8 signedByte(const void* record, int offset) noexcept
{
    return loadShared(static_cast<const i8*>(record)[offset]);
}

float byteValue(const void* record, int offset) noexcept
{
    return float(signedByte(record, offset)) * kByte;
}

float word(const void* record, int offset) noexcept
{
    i16 v;
    std::memcpy(&v, static_cast<const u8*>(record) + offset, sizeof v);
    return float(v);
}

float maxPeak(const float* x, int n) noexcept
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

float crossover(float position) noexcept
{
    // Ten octaves over the control's range: 0 gives 16.35 Hz, 0.5 gives about 523 Hz and 1 gives
    // about 16.7 kHz.
    return 10.0f * position < -150.0f ? 0.0f : 16.351599f * std::exp2(10.0f * position);
}

// Moves an equaliser frequency by the modulation, 0.1 per octave, limited to the audible band.
float shiftOctaves(float hz, float amount) noexcept
{
    return std::clamp(hz * std::exp2(10.0f * amount), 20.0f, 18000.0f);
}

// The tap group of a slot kind: reverb, delay, then the five inserts.
int tapIndex(int id) noexcept
{
    switch (id)
    {
    case FXId::kReverb:
        return 0;
    case FXId::kDelay:
        return 1;
    default:
    {
        const int slot = FXId::insertSlot(id);
        // Insert slots 0 to 4 take groups 2 to 6; -1 marks a slot kind that has no taps.
        return slot >= 0 ? 2 + slot : -1;
    }
    }
}
} // namespace

FxChain::FxChain()
{
    for (int id = 0; id < FXId::kCount; ++id)
        effects[id] = fx::EffectFactory::makeChainEffect(id);
    // Typed views of objects that the effects array owns. A cast of a missing or different effect
    // gives null, which is why later uses test these pointers.
    tranceGate = dynamic_cast<TranceGate*>(effects[FXId::kTranceGate].get());
    hexEq = dynamic_cast<fx::MultiBandEQ*>(effects[FXId::kHexEq].get());
    delay = dynamic_cast<fx::Delay*>(effects[FXId::kDelay].get());
    reverb = dynamic_cast<fx::ReverbWrapper*>(effects[FXId::kReverb].get());
    glitch = dynamic_cast<fx::Glitch*>(effects[FXId::kGlitch].get());
    impulse = dynamic_cast<fx::Impulse*>(effects[FXId::kImpulse].get());
    follower = dynamic_cast<fx::Follower*>(effects[FXId::kFollower].get());
    ducker = dynamic_cast<fx::Ducker*>(effects[FXId::kDucker].get());
    vinylizer = dynamic_cast<fx::Vinylizer*>(effects[FXId::kVinylizer].get());
    for (auto& t : taps)
    {
        t.input = std::make_unique<VisualizerFifo>();
        t.output = std::make_unique<VisualizerFifo>();
        t.difference = std::make_unique<VisualizerFifo>(); // stereo: both channels' peaks reach the displays
    }
    for (auto& l : lfos)
        l.init();
}

FxChain::~FxChain()
{
    releaseImpulse();
}

float FxChain::getTranceGatePosition() const noexcept
{
    // The position is written by the gate and read for display, so a relaxed load is enough; -1
    // means there is no gate.
    return tranceGate != nullptr ? tranceGate->shownPosition.load(std::memory_order_relaxed) : -1.0f;
}

CriticalRegion& FxChain::engineLock() noexcept
{
    // Falls back to the chain's own region, so the same locking code works without an engine.
    return setup.engine != nullptr ? setup.engine->getEngineLock() : ownLock;
}

IEffect* FxChain::effect(int fxId) noexcept
{
    // Inserts are looked up first because the effects array holds null at their ids. The filter id
    // also gives null, as it is a module and not an effect.
    const int slot = FXId::insertSlot(fxId);
    if (slot >= 0) return &inserts[slot];
    return fxId >= 0 && fxId < FXId::kCount ? effects[fxId].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Preparation and routing

void FxChain::prepare(const FxChainSetup& s)
{
    setup = s;
    // Forgetting what was applied makes the next apply run in full, as a new setup may bring
    // another preset or rate. The -1 pair marks that no follower delay has been set yet.
    appliedInputsKnown = false;
    followerApplied = FollowerDelay{-1, -1};
    std::fill(std::begin(insertApplied), std::end(insertApplied), false);
    releaseImpulse();
    // The reverb builds and frees its engines inside the engine lock.
    if (reverb != nullptr) reverb->setLock(&engineLock());
    // The gate and the follower are not in the engine's effect list: the chain gives them its rate itself.
    for (IEffect* own : {static_cast<IEffect*>(tranceGate), static_cast<IEffect*>(follower)})
        if (own != nullptr && setup.sampleRate > 0.0f) own->setSampleRate(setup.sampleRate);
    if (tranceGate != nullptr && setup.chainPreset != nullptr)
        tranceGate->setPreset(&setup.chainPreset->tranceGate, setup.controlRate);

    // The chorus, flanger and ensemble share one class and differ by their mode.
    for (auto& slot : inserts)
    {
        // Parameter 3 selects the mode: 0 for type 0, 2 for type 1 and 1 for type 3.
        slot.effectForType(0)->setParameter(3, 0.0f);
        slot.effectForType(1)->setParameter(3, 2.0f);
        slot.effectForType(3)->setParameter(3, 1.0f);
    }
    // Registered once: the engine's list would otherwise grow with every initialise.
    if (setup.engine != nullptr)
        registerModules(*setup.engine);
    else
    {
        // Without an engine the chain hands the rate on itself (tests, offline tools).
        for (auto& slot : inserts)
            slot.setSampleRate(setup.sampleRate);
        filter.setSampleRate(setup.sampleRate);
        for (auto& fx : effects)
            if (fx != nullptr) fx->setSampleRate(setup.sampleRate);
    }

    {
        // The slot list, the meters and the FIFO sizes are shared with the block, so they are
        // reset together under the lock.
        const ScopedCriticalRegion lock(engineLock());
        buildDefaultSlots();
        for (auto& p : slotPeaks)
            p.clear();
        for (auto& h : peakHolds)
            h = {};
        peakHoldCounted = 0;
        for (auto& t : taps)
        {
            t.mode = 0;
            t.input->setSize(4);
            t.output->setSize(4);
            t.difference->setSize(4);
        }
        const double rate = setup.sampleRate > 0.0f ? double(setup.sampleRate) : 44100.0;
        // The extra sample makes up for the fraction that the conversion cuts off. A compensation
        // chosen before this call is put back, limited to the new size.
        compensationCapacity = int(float(rate) * kMaxCompensationSeconds) + 1;
        latencyDelay.prepare(compensationCapacity);
        latencyDelay.setDelay(std::min(compensationSamples, compensationCapacity));
    }
}

void FxChain::registerModules(Tolven& engine)
{
    // Remembers a single engine: a repeated prepare with the same one adds nothing, while a
    // different engine gets the whole set.
    if (registeredWith == &engine) return;
    registeredWith = &engine;
    for (auto& lfo : lfos)
        engine.addModule(&lfo);
    for (auto& slot : inserts)
        for (int type = 0; type < InsertFx::kNumTypes; ++type)
            engine.addEffect(slot.effectForType(type));
    engine.addModule(&filter);
    // These ids are named one by one because the array has null entries: the inserts and the
    // filter were added above through their own objects.
    for (int id : {FXId::kEq1, FXId::kEq2, FXId::kEq3, FXId::kEq4, FXId::kHexEq, FXId::kBoost, FXId::kDelay,
                   FXId::kReverb, FXId::kImpulse, FXId::kGlitch, FXId::kOtter, FXId::kDucker, FXId::kVinylizer,
                   FXId::kBucketDelay, FXId::kVowelFilter, FXId::kParticle})
        engine.addEffect(effects[id].get());
}

void FxChain::prepareSplit(FXSlot& slot)
{
    // The filters get a fallback rate when none is known, and two channels that share one cutoff.
    const juce::dsp::ProcessSpec spec{setup.sampleRate > 0.0f ? double(setup.sampleRate) : 44100.0, kSideLength, 2};
    for (auto* f : {&slot.lowSplit, &slot.highSplit})
    {
        f->prepare(spec);
        f->setCutoffFrequency(1000.0f);
    }
    // The split uses the two-output form of processSample, which returns the low and the high band
    // at once, so both filters can carry the same type.
    slot.lowSplit.setType(juce::dsp::LinkwitzRileyFilterType::lowpass);
    slot.highSplit.setType(juce::dsp::LinkwitzRileyFilterType::lowpass);
    slot.splitPrepared = true;
}

void FxChain::bindSlot(FXSlot& slot, int id)
{
    slot.id = id;
    // Exactly one of module and effect is meant to be used: the filter runs through the module
    // interface, the other kinds through the effect interface.
    slot.module = id == FXId::kFilter ? &filter : nullptr;
    slot.effect = id == FXId::kFilter ? nullptr : effect(id);
    // Points into the preset instead of copying the byte, so a switch takes effect at the next
    // block. The preset must therefore stay in place as long as the slot is bound to it.
    slot.enable = setup.chainPreset != nullptr ? FXId::enableByte(*setup.chainPreset, id) : nullptr;
    slot.instanceSwitch = nullptr;
    if (setup.instanceSound != nullptr)
    {
        // The filter, delay and reverb have an additional switch per instance; slotIsOn tests one
        // bit of it. For the other kinds the pointer stays null, which counts as on.
        const u8* bytes = reinterpret_cast<const u8*>(setup.instanceSound);
        if (id == FXId::kFilter) slot.instanceSwitch = bytes + 16;
        if (id == FXId::kDelay) slot.instanceSwitch = bytes + 17;
        if (id == FXId::kReverb) slot.instanceSwitch = bytes + 18;
    }
    const int tap = tapIndex(id);
    slot.taps = tap >= 0 ? &taps[tap] : nullptr;
    // The split smoothers start at zero here and are brought to the stored positions by
    // snapBandSplit, or by gliding if the slot splits at once.
    slot.lowSplitSmoother = slot.highSplitSmoother = EffectSmoother{0.001f, 1.0f, 0.001f, 0.0f, 0.0f};
    prepareSplit(slot);
}

void FxChain::buildDefaultSlots()
{
    // Without this, refreshRouting could find the old names unchanged and leave the default order
    // in place.
    routedNamesKnown = false;
    slotCount = 0;
    for (int id : kDefaultOrder)
    {
        // The pool is indexed by id, so a slot kind keeps the same object however the list is
        // ordered later.
        bindSlot(pool[id], id);
        slots[slotCount++] = &pool[id];
    }
}

int FxChain::activeSlotCount() const noexcept
{
    // The list also holds slots the preset does not name, placed behind the named ones. With 24
    // slots and a stored count of 5, just the first five run; without a preset none do.
    const int stored = setup.chainPreset != nullptr ? int(setup.chainPreset->prop.count) : 0;
    return std::clamp(stored, 0, slotCount);
}

// Writes the wanted slot order into plan and returns its length, without touching the live list.
// Stored names come first, then the slots left over, so no bound slot is lost. If none of 32 names
// matches, that is 32 nulls plus 24 slots, and the plan must have room for them. The caller checks
// that a preset exists.
int FxChain::planRouting(FXSlot** plan) const noexcept
{
    FXSlot* scratch[kMaxSlots];
    int scratchCount = 0;
    // Empty entries are not carried over: they are made afresh for the names that need them (null in the plan).
    for (int i = 0; i < slotCount; ++i)
        if (!slots[i]->isEmpty()) scratch[scratchCount++] = slots[i];
    const auto& prop = setup.chainPreset->prop;
    // A damaged count (above the 32 stored names) is limited to them.
    const int count = std::clamp(int(prop.count), 0, kMaxChainEntries);
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const int id = FXId::fromName(prop.entries[i], kChainEntryLength);
        int found = -1;
        // An unknown name has id -1 and skips the search, which leaves a null entry at its
        // position.
        for (int k = scratchCount - 1; k >= 0 && id >= 0; --k)
            if (scratch[k]->id == id)
            {
                found = k;
                break;
            }
        plan[n++] = found >= 0 ? scratch[found] : nullptr;
        if (found >= 0)
        {
            // A slot is taken out once used, so a repeated name finds nothing the second time:
            // "eq1", "delay", "eq1" gives the eq1 slot, the delay slot and a null. Without this,
            // one effect would run twice on the same state.
            std::copy(scratch + found + 1, scratch + scratchCount, scratch + found);
            --scratchCount;
        }
    }
    for (int k = 0; k < scratchCount; ++k)
        plan[n++] = scratch[k];
    return n;
}

void FxChain::installRouting(FXSlot* const* plan, int n) noexcept
{
    // The names are noted in the same change that installs the list, so that refreshRouting can
    // later skip an unchanged chain.
    noteRoutedNames();
    int emptyUsed = 0;
    slotCount = 0;
    for (int k = 0; k < n; ++k)
    {
        if (plan[k] != nullptr)
        {
            slots[slotCount++] = plan[k];
            continue;
        }
        // Null entries become placeholders that keep the stored positions and so the meter
        // indices. Their pool is reused from the start at every installation, which works because
        // planRouting drops the old empty slots.
        FXSlot& e = emptyPool[emptyUsed++];
        // 0 is also the id of the first insert, so the null pointers set below, not the id, tell
        // an empty entry apart.
        e.id = 0;
        e.effect = nullptr;
        e.module = nullptr;
        e.enable = e.instanceSwitch = nullptr;
        e.taps = nullptr;
        e.lowSplitSmoother = e.highSplitSmoother = EffectSmoother{0.001f, 1.0f, 0.001f, 0.0f, 0.0f};
        slots[slotCount++] = &e;
    }
}

void FxChain::rebuildRouting()
{
    if (setup.chainPreset == nullptr) return;
    // Only this thread changes the list: it is planned outside the lock and swapped in under it.
    FXSlot* plan[kMaxSlots];
    // Unlike refreshRouting, this commits the plan even when it equals the current list.
    const int n = planRouting(plan);
    commitRouting(plan, n);
}

void FxChain::commitRouting(FXSlot* const* plan, int n)
{
    // The plan is captured by value, since the change may be carried out after the caller's array
    // is gone.
    std::array<FXSlot*, kMaxSlots> planned{};
    std::copy(plan, plan + n, planned.begin());
    engineLock().change([this, planned, n] { installRouting(planned.data(), n); });
}

void FxChain::refreshRouting()
{
    if (setup.chainPreset == nullptr) return;
    // The names the list was last made from give it again: most refreshes end here, without reading a name.
    const auto& prop = setup.chainPreset->prop;
    if (routedNamesKnown && routedCount == prop.count && std::memcmp(routedNames, prop.entries, sizeof routedNames) == 0)
        return;
    FXSlot* plan[kMaxSlots];
    const int n = planRouting(plan);
    bool same = n == slotCount;
    // A null in the plan matches any empty slot, because placeholders have no identity of their
    // own.
    for (int k = 0; k < n && same; ++k)
        same = plan[k] != nullptr ? slots[k] == plan[k] : slots[k]->isEmpty();
    if (same)
    {
        // The names differ but give the same list, for example after a change of letter case.
        // Noting them lets the next refresh stop at the comparison above.
        noteRoutedNames();
        return;
    }
    commitRouting(plan, n);
}

void FxChain::noteRoutedNames() noexcept
{
    routedCount = setup.chainPreset->prop.count;
    std::memcpy(routedNames, setup.chainPreset->prop.entries, sizeof routedNames);
    routedNamesKnown = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Block processing

bool FxChain::slotIsOn(const FXSlot& slot) const noexcept
{
    // Both switches must agree: a zero on byte turns the slot off, and so does a set bit of value
    // 2 in the instance switch. For instance, an on byte of 1 with an instance byte of 2 is off.
    if (slot.enable != nullptr && *slot.enable == 0) return false;
    return slot.instanceSwitch == nullptr || (*slot.instanceSwitch & 2) == 0;
}

bool FxChain::isBypassed() const noexcept
{
    return setup.chainPreset != nullptr && setup.chainPreset->prop.hold != 0;
}

void FxChain::snapBandSplit(FXSlot& slot, const FX_CHAIN_FX_PROP& group) noexcept
{
    // Only the insert slots can split.
    if (!slot.splitPrepared || FXId::insertSlot(slot.id) < 0) return;
    // Sets target and current together, so when the split begins to run it starts at the stored
    // crossovers instead of gliding from an old place.
    slot.lowSplitSmoother.target = slot.lowSplitSmoother.current = float(group.lowSplit) * kByte;
    slot.highSplitSmoother.target = slot.highSplitSmoother.current = float(group.highSplit) * kByte;
    const float nyquistGuard = 0.49f * (setup.sampleRate > 0.0f ? setup.sampleRate : 44100.0f);
    for (auto [s, f] :
         {std::pair{&slot.lowSplitSmoother, &slot.lowSplit}, std::pair{&slot.highSplitSmoother, &slot.highSplit}})
    {
        // The filter needs a cutoff above zero and below half the rate: at 44100 Hz the limits are
        // 1 Hz and 21609 Hz.
        const float hz = std::clamp(crossover(s->current), 1.0f, nyquistGuard);
        // Setting a cutoff recomputes the filter's coefficients, so movements of a thousandth of a
        // hertz or less are dropped.
        if (std::fabs(hz - f->getCutoffFrequency()) > 0.001f) f->setCutoffFrequency(hz);
    }
}

// Sends only the middle band through the effect. The signal is cut into low, middle and high, the
// outer two wait in the side buffers, and they are added back after the effect has run on the
// middle. The smoothers move once per sample, shared by both channels, so the crossovers glide
// without steps.
void FxChain::processBandSplit(FXSlot& slot, const FX_CHAIN_FX_PROP& group, float** channels, int n) noexcept
{
    slot.lowSplitSmoother.target = float(group.lowSplit) * kByte;
    slot.highSplitSmoother.target = float(group.highSplit) * kByte;
    const float nyquistGuard = 0.49f * (setup.sampleRate > 0.0f ? setup.sampleRate : 44100.0f);
    // The side buffers hold 64 samples: longer blocks run in pieces.
    for (int start = 0; start < n; start += kSideLength)
    {
        const int len = std::min(kSideLength, n - start);
        float* piece[2] = {channels[0] + start, channels[1] + start};
        for (int k = 0; k < len; ++k)
        {
            for (auto [s, f] : {std::pair{&slot.lowSplitSmoother, &slot.lowSplit},
                                std::pair{&slot.highSplitSmoother, &slot.highSplit}})
            {
                s->current += (s->target - s->current) * s->coefficient;
                const float hz = std::clamp(crossover(s->current), 1.0f, nyquistGuard);
                if (std::fabs(hz - f->getCutoffFrequency()) > 0.001f) f->setCutoffFrequency(hz);
            }
            for (int c = 0; c < 2; ++c)
            {
                float low, rest, mid, high;
                // The second filter works on what the first leaves above its cutoff, so the sample
                // is divided without overlap: low from the first, middle and high from the second.
                slot.lowSplit.processSample(c, piece[c][k], low, rest);
                slot.highSplit.processSample(c, rest, mid, high);
                piece[c][k] = mid;
                // The outer bands share one buffer because they are treated alike.
                side[c][k] = low + high;
            }
        }
        slot.effect->process(piece, len);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < len; ++k)
                piece[c][k] += side[c][k];
    }
}

void FxChain::raisePeak(int index, float** channels, int n) noexcept
{
    // Index 0 is the chain's input and k + 1 the signal after slot k. The shown peak is the larger
    // of the running window and the one before, so a short peak does not vanish when a window
    // ends.
    PeakHold& h = peakHolds[index];
    float shown[2];
    for (int c = 0; c < 2; ++c)
    {
        h.current[c] = std::max(h.current[c], maxPeak(channels[c], n));
        shown[c] = std::max(h.current[c], h.previous[c]);
    }
    slotPeaks[index].publish(shown[0], shown[1]);
}

// Processes one block in place through the active slots. Silence is judged once, on the input; a
// silent input makes the slots skip, and effects that run add their tails so that the chain keeps
// going until they have rung out. A caller that sets callerChecksSilence does the detector's two
// processing steps itself. Null channels and empty blocks are ignored.
void FxChain::process(float** channels, int n, bool callerChecksSilence, float tempo) noexcept
{
    if (channels == nullptr || channels[0] == nullptr || channels[1] == nullptr || n <= 0) return;
    ++processedBlocks;
    if (!callerChecksSilence) silence.process(channels, n);
    const bool silent = silence.isSilent();
    const bool meters = metering.load(std::memory_order_relaxed);
    if (meters != wasMetering)
    {
        // Peaks from before the meters last stopped are not shown when they start again.
        for (auto& h : peakHolds)
            h = {};
        peakHoldCounted = 0;
        wasMetering = meters;
    }
    if (meters)
    {
        // A window lasts 30 ms, 1323 samples at 44100 Hz, and is checked at block borders. On a
        // change the current peaks become the previous ones and the new window starts at zero.
        if (peakHoldCounted >= int((setup.sampleRate > 0.0f ? setup.sampleRate : 44100.0f) * 0.03f))
        {
            for (auto& h : peakHolds)
                h = {{0.0f, 0.0f}, {h.current[0], h.current[1]}};
            peakHoldCounted = 0;
        }
        peakHoldCounted += n;
        raisePeak(0, channels, n);
    }
    // The display FIFOs take one peak for about every 512 samples at 44100 Hz; the length scales
    // with the rate to cover the same time.
    const int peakLength = int((setup.sampleRate > 0.0f ? setup.sampleRate : 44100.0f) * 0.011609977f);
    // Used when no preset is set: its split flag is zero, so the group lookup needs no null test
    // further down.
    static const FX_CHAIN_FX_PROP kNoSplit{};

    for (int k = 0; k < slotCount; ++k)
    {
        // Read again at every step, so a count lowered by the editor during the block ends the
        // walk early.
        if (k >= activeSlotCount()) break;
        FXSlot& slot = *slots[k];
        if (slot.isEmpty()) continue;
        const FX_CHAIN_FX_PROP& group = setup.chainPreset != nullptr && slot.id >= 0 && slot.id < kMaxChainEntries
                                            ? setup.chainPreset->prop.fxProps[slot.id]
                                            : kNoSplit;
        FxSlotTaps* tap = slot.taps;
        // Read once per slot, so the input and output pushes of a block follow the same mode. Mode
        // 1 records input, output and their difference, mode 2 the output alone.
        const int tapMode = tap != nullptr ? tap->mode.load(std::memory_order_relaxed) : 0;
        if (tapMode == 1)
            for (int i = 0; i < n; ++i)
                tap->input->pushStereoPeak(peakLength, channels[0][i], channels[1][i]);

        if (silent || !slotIsOn(slot))
        {
            if (slot.effect != nullptr)
            {
                // A skipped effect still receives the tempo and the number of samples, so what it
                // counts or lets decay can follow the time that passes.
                slot.effect->setTempo(tempo);
                slot.effect->skip(n);
            }
            else
                slot.module->trigger(n, 0);
            snapBandSplit(slot, group);
        }
        else if (slot.effect != nullptr)
        {
            const int insertSlot = FXId::insertSlot(slot.id);
            // Four conditions must hold: an insert slot, the split flag, a selected distortion and
            // prepared filters. Otherwise the effect gets the full band and the crossovers are
            // snapped, ready for a later split.
            const bool split = insertSlot >= 0 && group.split != 0 &&
                               inserts[insertSlot].selectedType == InsertFx::kDistortion && slot.splitPrepared;
            slot.effect->setTempo(tempo);
            if (split)
                processBandSplit(slot, group, channels, n);
            else
            {
                snapBandSplit(slot, group);
                slot.effect->process(channels, n);
            }
            // Tells the silence detector how long this effect may sound on after the input stops;
            // without it the chain would go silent in the middle of an echo.
            silence.addTail(slot.effect->getTailSamples());
        }
        else
        {
            snapBandSplit(slot, group);
            slot.module->process(channels, n, 0);
        }

        // Slots that are off or skipped are metered too, so the display shows the level that
        // passes them.
        if (meters) raisePeak(k + 1, channels, n);
        if (tapMode == 1 || tapMode == 2)
        {
            for (int i = 0; i < n; ++i)
                tap->output->pushStereoPeak(peakLength, channels[0][i], channels[1][i]);
            if (tapMode == 1) tap->difference->pushDifference(*tap->input, *tap->output);
        }
    }
    // The compensation delay still holds that much of the chain's output when its input falls silent.
    silence.addTail(compensationSamples);
    if (!callerChecksSilence) silence.processWithTail(channels, n);
}

void FxChain::processLatencyDelay(float** channels, int n) noexcept
{
    // Separate from process, so the caller decides where in its path the delay is applied. A
    // compensation of zero leaves the block untouched.
    if (compensationSamples <= 0 || channels == nullptr) return;
    latencyDelay.process(channels, n);
}

// Adds up the effects that are both active and switched on, so the result changes with an on byte
// or the stored count. The filter, being a module, adds nothing.
float FxChain::getLatency() noexcept
{
    float total = 0.0f;
    const int count = activeSlotCount();
    for (int k = 0; k < count; ++k)
        if (slots[k]->effect != nullptr && slotIsOn(*slots[k])) total += slots[k]->effect->getLatency();
    return total;
}

void FxChain::setLatencyCompensation(float seconds)
{
    const float rate = setup.sampleRate > 0.0f ? setup.sampleRate : 44100.0f;
    const float samples = std::nearbyint(seconds * rate); // ties to even
    // The test for a finite value comes before the conversion to int, which is undefined for NaN
    // and infinity; those give 0. Negative times also give 0, and long ones stop at the capacity.
    // At 44100 Hz, 0.01 s becomes 441 samples.
    const int wanted = std::isfinite(samples) ? int(std::clamp(samples, 0.0f, float(compensationCapacity))) : 0;
    if (wanted == compensationSamples) return;
    engineLock().change(
        [this, wanted]
        {
            // The count and the line's delay change in one step under the lock, since the block
            // uses the count to decide whether to run the line.
            compensationSamples = wanted;
            latencyDelay.setDelay(compensationSamples);
            // An unused line would otherwise hand out old audio once a delay is set again.
            if (compensationSamples == 0) latencyDelay.reset();
        });
}

// ---------------------------------------------------------------------------------------------------------------
// Per-tick pushes

float FxChain::modulation(const ModDestinationMap& map, int k) const noexcept
{
    // The groups' blocks follow one another, so the chain's index selects the block and k the
    // place in it. The map keeps 129 values per destination, and this reads the one at offset 128.
    const int d = kFxDestinationBase + kDestinationsPerGroup * setup.index + k;
    return map.getValue(d * 129 + 128);
}

void FxChain::tick(float tempo, const ModDestinationMap& map) noexcept
{
    if (tranceGate != nullptr)
    {
        tranceGate->tempo = tempo;
        float m[5];
        // These destinations are absolute numbers and not offsets into the group's block, so
        // modulation() cannot be used for them.
        for (int i = 0; i < 5; ++i)
            m[i] = map.getValue(kGateDestinations[i] * 129 + 128);
        tranceGate->tick(m[0], m[1], m[2], m[3], m[4]);
    }
    if (ducker != nullptr) ducker->advance(setup.controlRate);
}

void FxChain::tickLfos(const FX_GROUP_LFO_PRESET (&records)[2], const ModDestinationMap& map) noexcept
{
    for (int k = 0; k < 2; ++k)
    {
        CModSource_LFO& lfo = lfos[k];
        // The LFO takes its record's settings here, on the thread that runs it, when they changed.
        if (std::memcmp(&knownLfoRecords[k], &records[k], sizeof records[k]) != 0 || !lfoRecordsKnown) [[unlikely]]
        {
            // The record is copied first and the settings are taken from the copy, so what is
            // remembered is what the LFO was given.
            const FX_GROUP_LFO_PRESET& r = knownLfoRecords[k] = records[k];
            lfo.setWaveShape(i8(r.shape), nullptr);
            lfo.setParameterMidi(3, r.offset);
            lfo.setParameterMidi(4, r.granular);
            lfo.setParameterMidi(5, r.smooth);
            lfo.setParameter(1, float(r.sync));
            lfo.setParameter(2, float(r.trigger));
        }
        // Positions 2k and 2k + 1 of the group's destinations: the speed and the depth of LFO k + 1.
        lfo.setParameter(0, unit(float(records[k].speed) * kByte + modulation(map, 2 * k)));
        lfo.tick(0);
        const float b = lfo.getBipolarValue(0);
        const float depth = unit(float(records[k].depth) * kByte + modulation(map, 2 * k + 1));
        // The unipolar form is shifted before the depth scales it, so both outputs reach zero at
        // depth 0. With b = -0.5 and depth 0.8, value is 0.25 * 0.8 = 0.2 and bipolarValue is
        // -0.4.
        lfoOutputs[k].value = (b * 0.5f + 0.5f) * depth;
        lfoOutputs[k].bipolarValue = b * depth;
    }
    // Set after the loop, so the first call configures both LFOs even if their records equal the
    // initial contents of the copies.
    lfoRecordsKnown = true;
}

void FxChain::pushInsertParameters(int slot, const ModDestinationMap& map, bool full) noexcept
{
    if (setup.chainPreset == nullptr || slot < 0 || slot >= kNumInsertSlots) return;
    const INSERT_FX_SLOT& record = setup.chainPreset->inserts[slot];
    // The first byte of the slot's properties is its on byte. A slot that is off is left alone by
    // the tick, but a full push still reaches it, so its values are ready when it is switched on.
    if (signedByte(&record.prop, 0) == 0 && !full) return;
    InsertFx& insert = inserts[slot];
    // The selection changes with the slot's structure only (selectInsert): a type the editor has just written
    // may still wait for its member's memory.
    if (insert.selectedEffect == nullptr) return;
    const int type = insert.selectedType;
    const auto* block = record.types[type].values;
    // Inserts have their own range of destinations, ordered by group and then by slot.
    const int base = kInsertDestinationBase + kDestinationsPerGroup * setup.index + kDestinationsPerInsert * slot;
    for (const InsertPushRow& row : insertPushRows(type))
    {
        // A row with a negative destination cannot be modulated and uses the stored byte alone.
        const float m = row.destination >= 0 ? map.getValue((base + row.destination) * 129 + 128) : 0.0f;
        insert.selectedEffect->setParameter(row.parameter, row.value(signedByte(block, row.byte), m));
    }
}

// Pushes the stored values plus their modulation into the effects that are switched on. An effect
// that is off receives nothing and catches up at the first tick after it is switched on. The
// inserts go first and may also take over a whole edited record. The numbers in a push are the
// effect's parameter, the byte in its record and the destination; they follow separate orders and
// must be matched by hand.
void FxChain::updateModulation(const ModDestinationMap& map) noexcept
{
    if (setup.chainPreset == nullptr) return;
    for (int slot = 0; slot < kNumInsertSlots; ++slot)
    {
        // Pairs with the release increment in applyInsertPresets, so the tick that sees a new
        // count also sees the record behind it.
        const std::uint32_t edits = insertEdits[slot].load(std::memory_order_acquire);
        if (edits != insertEditsTaken[slot]) [[unlikely]]
        {
            // Noted before the push: an edit that arrives while the push runs raises the count
            // again and is taken by the next tick.
            insertEditsTaken[slot] = edits;
            pushInsertPreset(slot, map, false);
        }
        else
            pushInsertParameters(slot, map, false);
    }

    FX_CHAIN_PRESET& c = *setup.chainPreset;
    auto m = [&](int k) { return modulation(map, k); };
    // The usual row: the stored byte over 127 plus its modulation, limited to 0..1.
    auto push = [&](IEffect* fx, const void* record, int param, int byte, int k)
    { fx->setParameter(param, unit(byteValue(record, byte) + (k >= 0 ? m(k) : 0.0f))); };

    for (int n = 0; n < 4; ++n)
    {
        const EQ_BAND& band = c.eqBands[n];
        IEffect* eq = effects[FXId::kEq1 + n].get();
        if (band.enable == 0 || eq == nullptr) continue;
        // Four destinations per band, in the order older frequency offset, octave shift, gain and
        // Q.
        const int k = own("eq1Frq") + 4 * n;
        float f = word(&band, 2);
        const float legacy = m(k), shift = m(k + 1);
        if (std::fabs(legacy) >= 0.00001f)
        {
            // The older offset adds its square to the normalised frequency, so its sign does not
            // matter. From 1000 Hz an offset of 0.1 gives 0.0454 + 0.01 = 0.0554, or about 1220
            // Hz.
            const float x = std::min(legacy * legacy + f / 22050.0f, 18000.0f / 22050.0f);
            f = x < 20.0f / 22050.0f ? 20.0f : 22050.0f * x;
        }
        // Tiny amounts are passed over, so without modulation the stored frequency arrives exactly
        // as written.
        if (std::fabs(shift) >= 0.00001f) f = shiftOctaves(f, shift);
        eq->setParameter(0, float(band.type));
        eq->setParameter(1, f / 22050.0f);
        // The gain is stored in tenths of a decibel: 120 gives 0.5 + 0.25 = 0.75, which the
        // equaliser turns back into 0.75 * 48 - 24 = 12 dB.
        eq->setParameter(3, unit(m(k + 2) + 0.5f + word(&band, 4) / 480.0f));
        // A stored 127 is a Q of 1. The upper limit is 8 instead of 1, so this value cannot go
        // through the usual row.
        eq->setParameter(2, std::clamp(word(&band, 6) * kByte + m(k + 3), 0.0f, 8.0f));
    }

    if (c.filter.enable != 0)
    {
        filter.setParameter(0, unit(byteValue(&c.filter, 2) + m(own("fltCut"))));
        filter.setParameter(1, unit(byteValue(&c.filter, 3) + m(own("fltRes"))));
    }

    if (IEffect* d = effects[FXId::kDelay].get(); c.delay.enable != 0 && d != nullptr)
    {
        d->setSync(c.delay.sync);
        push(d, &c.delay, 2, 2, own("dlyMix"));
        push(d, &c.delay, 7, 4, own("dlyFbk"));
        push(d, &c.delay, 10, 7, own("dlyMod"));
        push(d, &c.delay, 9, 6, own("dlyLo"));
        push(d, &c.delay, 8, 5, own("dlyHi"));
    }

    if (IEffect* r = effects[FXId::kReverb].get(); c.reverb.enable != 0 && r != nullptr)
    {
        const void* rec = &c.reverb;
        push(r, rec, 0, 2, own("revMix"));
        push(r, rec, 2, 3, own("revDec"));
        push(r, rec, 5, 7, own("revMod"));
        push(r, rec, 6, 5, own("revLo"));
        push(r, rec, 7, 6, own("revHi"));
        push(r, rec, 4, 26, own("revDmp"));
        r->setParameter(8, byteValue(rec, 27));
        r->setParameter(9, signedByte(rec, 28) != 0 ? 1.0f : 0.0f);
        push(r, rec, 10, 29, own("revShimm"));
        // Truncated before the stored steps are added, so modulation moves the shift in whole
        // steps: 0.3 gives 7, and with a stored 3 the result is 10. The sum stays within -12 to
        // 12.
        r->setParameter(11, std::clamp(std::trunc(24.0f * m(own("revShift"))) + float(signedByte(rec, 30)), -12.0f, 12.0f));
        r->setParameter(12, float(signedByte(rec, 31)));
    }

    if (IEffect* imp = effects[FXId::kImpulse].get(); c.impulse.enable != 0 && imp != nullptr)
    {
        const u8* rec = reinterpret_cast<const u8*>(&c.impulse) + 32; // the sub-preset starts at its on byte
        push(imp, rec, 0, 1, own("impDry"));
        push(imp, rec, 1, 2, own("impWet"));
        push(imp, rec, 4, 7, own("impLo"));
        push(imp, rec, 5, 6, own("impHi"));
        // The stored word is centred like the equaliser gains, so 0 becomes 0.5. The narrower
        // limits correspond to stored words of -120 and 120, half the range of the neighbouring
        // row.
        imp->setParameter(6, std::clamp((word(rec, 8) + 240.0f) / 480.0f + m(own("impMBst")), 0.25f, 0.75f));
        imp->setParameter(7, unit((word(rec, 10) + 240.0f) / 480.0f + m(own("impHBst"))));
        // The widths use scales of their own: 200 is full scale here, and 100 for the input width
        // below.
        imp->setParameter(8, unit(word(rec, 48) * 0.005f + m(own("impWdth"))));
        imp->setParameter(10, unit(word(rec, 54) * 0.01f + m(own("impInWdth"))));
        imp->setParameter(9, unit((word(rec, 50) + 240.0f) / 480.0f + m(own("impGain"))));
    }

    if (IEffect* o = effects[FXId::kOtter].get(); c.otter.enable != 0 && o != nullptr)
    {
        const void* rec = &c.otter;
        push(o, rec, 0, 1, own("otterDry"));
        push(o, rec, 1, 2, own("otterWet"));
        // Ratio and threshold get two modulations, one shared by the three bands and one of the
        // band itself, added before the limit so that they can cancel out.
        o->setParameter(6, unit(byteValue(rec, 13) + m(own("otterRatio")) + m(own("otterRtLo"))));
        o->setParameter(7, unit(byteValue(rec, 4) + m(own("otterRatio")) + m(own("otterRtMid"))));
        o->setParameter(8, unit(byteValue(rec, 14) + m(own("otterRatio")) + m(own("otterRtHi"))));
        o->setParameter(3, unit(byteValue(rec, 11) + m(own("otterThres")) + m(own("otterThrLo"))));
        o->setParameter(4, unit(byteValue(rec, 3) + m(own("otterThres")) + m(own("otterThrMid"))));
        o->setParameter(5, unit(byteValue(rec, 12) + m(own("otterThres")) + m(own("otterThrHi"))));
        // Parameters 9 to 14 read bytes 5 to 10 and take six destinations in a row; the assertion
        // near the top of the file guards that run.
        for (int p = 9; p <= 14; ++p)
            push(o, rec, p, p - 4, own("otterLowS") + (p - 9));
        for (int p = 15; p <= 17; ++p)
            o->setParameter(p, signedByte(rec, p) != 0 ? 1.0f : 0.0f);
    }

    if (IEffect* g = effects[FXId::kGlitch].get(); c.glitch.enable != 0 && g != nullptr)
    {
        const void* rec = &c.glitch;
        push(g, rec, 0, 1, own("glitchDry"));
        push(g, rec, 1, 2, own("glitchWet"));
        g->setParameter(3, float(signedByte(rec, 4)) / 15.0f);
        push(g, rec, 4, 5, own("glitchDepth"));
        push(g, rec, 5, 6, own("glitchShift"));
        // The look-ahead ring holds 64 values.
        g->setParameter(6, float(std::clamp<int>(c.glitch.smooth, 1, 64)));
        if (glitch != nullptr)
        {
            glitch->setKeyTrigger(c.glitch.midiTrigger != 0);
            // The panel stores the choice while this runs.
            const int chosen = loadShared(c.glitch.wholeSetting);
            // The index comes from stored data, so it is limited to the patterns that exist before
            // the effect uses it.
            glitch->selectedPattern = std::clamp<int>(chosen, 0, fx::Glitch::kPatterns - 1);
        }
    }

    if (hexEq != nullptr && c.hexEq.enable != 0)
    {
        // Six is the number of bands the record's destinations cover; an effect with fewer bands
        // limits the loop.
        const int bands = std::min(hexEq->numBands(), 6);
        for (int j = 0; j < bands; ++j)
        {
            const EQ_BAND& band = c.hexEq.bands[j];
            const int k = own("hexeqFrq1") + 3 * j;
            float f = word(&band, 2);
            if (std::fabs(m(k)) >= 0.00001f) f = shiftOctaves(f, m(k));
            // Five parameters per band: on, type, frequency, Q and gain. A band that is off still
            // gets its other values, unlike the single equalisers above, which are skipped.
            hexEq->setParameter(5 * j, band.enable != 0 ? 1.0f : 0.0f);
            hexEq->setParameter(5 * j + 1, float(band.type));
            hexEq->setParameter(5 * j + 2, f / 22050.0f);
            hexEq->setParameter(5 * j + 4, unit(m(k + 1) + 0.5f + word(&band, 4) / 480.0f));
            hexEq->setParameter(5 * j + 3, std::clamp(word(&band, 6) * kByte + m(k + 2), 0.0f, 8.0f));
        }
        // The output gain follows the last band, at index 30 for six bands. A stored step is 0.2,
        // so 60 gives 12, and full modulation adds 24 before the limit.
        hexEq->setParameter(5 * bands, std::clamp(24.0f * m(own("hexeqGain")) + 0.2f * float(c.hexEq.outputGain), -24.0f, 24.0f));
    }

    if (IEffect* b = effects[FXId::kBoost].get(); c.bandBoost.enable != 0 && b != nullptr)
    {
        b->setParameter(0, float(c.bandBoost.freq) * kByte);
        b->setParameter(1, float(c.bandBoost.low) * kByte);
        b->setParameter(2, float(c.bandBoost.mid) * kByte);
        b->setParameter(3, float(c.bandBoost.high) * kByte);
    }

    if (IEffect* f = effects[FXId::kFollower].get(); c.envFollower.enable != 0 && f != nullptr)
        for (int p = 3; p <= 5; ++p)
            f->setParameter(p, byteValue(&c.envFollower, p - 2));

    if (IEffect* d = effects[FXId::kDucker].get(); c.ducker.enable != 0 && d != nullptr)
    {
        push(d, &c.ducker, 0, 1, own("duckerDepth"));
        // The shape has two directions, so it is limited to -1 to 1 and not to the unit range.
        d->setParameter(2, std::clamp(byteValue(&c.ducker, 3) + m(own("duckerShape")), -1.0f, 1.0f));
        push(d, &c.ducker, 1, 2, own("duckerLength"));
    }

    if (IEffect* v = effects[FXId::kVinylizer].get(); c.vinylizer.enable != 0 && v != nullptr)
    {
        // Destination of each parameter after "vinMix"; the type selections (4, 7, 10, 16, 22) take none.
        constexpr i8 kVinylDestinations[23] = {0, 1, 2,  3,  -1, 4,  5,  -1, 6,  7,  -1, 8,
                                               9, 10, 11, 12, -1, 13, 14, 15, 16, 17, -1};
        // Parameter p reads byte p + 1, behind the on byte. The table closes the gaps left by the
        // selections: parameter 5 uses destination 4, because parameter 4 has none.
        for (int p = 0; p < 23; ++p)
            push(v, &c.vinylizer, p, p + 1, kVinylDestinations[p] < 0 ? -1 : own("vinMix") + kVinylDestinations[p]);
    }

    if (IEffect* bbd = effects[FXId::kBucketDelay].get(); c.bbd.enable != 0 && bbd != nullptr)
    {
        bbd->setSync(c.bbd.sync);
        const void* rec = &c.bbd;
        push(bbd, rec, 2, 1, own("bbdMix"));
        push(bbd, rec, 3, 2, own("bbdTim"));
        push(bbd, rec, 4, 3, own("bbdFbk"));
        push(bbd, rec, 5, 4, own("bbdDrv"));
        push(bbd, rec, 6, 5, own("bbdAge"));
        push(bbd, rec, 7, 6, own("bbdWdth"));
        push(bbd, rec, 8, 9, own("bbdHi"));
        push(bbd, rec, 9, 8, own("bbdLo"));
    }

    if (IEffect* vow = effects[FXId::kVowelFilter].get(); c.vowelFilter.enable != 0 && vow != nullptr)
    {
        const void* rec = &c.vowelFilter;
        // The first five values are taken as stored, without modulation.
        for (int p = 0; p < 5; ++p)
            push(vow, rec, p, p + 1, -1);
        push(vow, rec, 5, 6, own("vowFde"));
        push(vow, rec, 6, 8, own("vowMix"));
        push(vow, rec, 7, 7, own("vowOut"));
        push(vow, rec, 8, 9, own("vowBrt"));
    }

    if (IEffect* p = effects[FXId::kParticle].get(); c.particle.enable != 0 && p != nullptr)
    {
        const void* rec = &c.particle;
        push(p, rec, 2, 1, own("prtMix"));
        // The density is a count and not a fraction: a stored 10 with a modulation of 0.25 gives
        // 16 + 10 = 26, kept within 1 to 64.
        p->setParameter(3, std::clamp(64.0f * m(own("prtDens")) + float(c.particle.density), 1.0f, 64.0f));
        push(p, rec, 4, 3, own("prtTim"));
        push(p, rec, 7, 5, own("prtWdth"));
        push(p, rec, 5, 13, own("prtVar"));
        push(p, rec, 6, 14, own("prtPre"));
        push(p, rec, 8, 12, own("prtSpc"));
        push(p, rec, 9, 4, own("prtFbk"));
        push(p, rec, 10, 8, own("prtLo"));
        push(p, rec, 11, 9, own("prtHi"));
        p->setParameter(12, std::clamp(4.0f * m(own("prtLRng")) + float(c.particle.lowRange), -2.0f, 2.0f));
        p->setParameter(13, std::clamp(4.0f * m(own("prtHRng")) + float(c.particle.highRange), -2.0f, 2.0f));
        push(p, rec, 14, 10, own("prtNoi"));
        push(p, rec, 15, 11, own("prtMotn"));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Effect presets

void FxChain::syncAllocation(IEffect* fx, u8 onByte)
{
    // Brings an effect's memory in line with its on byte. Calls that change nothing return before
    // the lock, so a refresh can run this for every effect without disturbing the audio. The
    // change itself is made under the lock, since the effect may be in use by a block.
    if (fx == nullptr) return;
    const bool wanted = onByte != 0;
    if (wanted == fx->isAllocated()) return;
    engineLock().change(
        [fx, wanted]
        {
            if (wanted)
                fx->allocate();
            else
                fx->release();
        });
}

void FxChain::applyOnByte(int fxId)
{
    if (setup.chainPreset == nullptr) return;
    // The id must lie within 0 to 23, because the on byte's pointer is followed without a test.
    syncAllocation(effects[fxId].get(), *FXId::enableByte(*setup.chainPreset, fxId));
    changed();
}

bool FxChain::tapsOpen() const noexcept
{
    // A closed FIFO has the size 4. Looking at the first group is enough, as openTaps and
    // closeTaps resize the groups together.
    return taps[0].input != nullptr && taps[0].input->getCapacity() >= 5;
}

void FxChain::openTaps()
{
    // Growing the FIFOs allocates: never while a block pushes into them.
    engineLock().change(
        [this]
        {
            for (auto& t : taps)
                for (auto* f : {t.input.get(), t.output.get(), t.difference.get()})
                    f->setSize(4410);
        });
}

void FxChain::closeTaps()
{
    engineLock().change(
        [this]
        {
            for (auto& t : taps)
            {
                // Pushing is switched off along with the shrinking, so a display has to choose its
                // mode again after the taps are reopened.
                t.mode = 0;
                for (auto* f : {t.input.get(), t.output.get(), t.difference.get()})
                    f->setSize(4);
            }
        });
}

u8 FxChain::groupActive() const noexcept
{
    return setup.groupProperties != nullptr ? setup.groupProperties->active : 0;
}

float FxChain::followerTempo() const noexcept
{
    return setup.engine != nullptr ? setup.engine->sharedTempo() : 120.0f;
}

namespace
{
// The parts of the chain record an apply reads besides the insert slots: all of it but the glitch's pattern
// tables, which the glitch's own page renders (of the glitch the apply reads the on byte alone).
struct RecordPart
{
    // Byte offsets into the record; the end is not included.
    std::size_t from, to;
};
// The insert slots are left out because they are compared one by one with appliedInserts. The
// snapshot stores the parts packed in this order, so every walk over them must advance by the same
// sizes.
constexpr RecordPart kAppliedParts[] = {
    {0, offsetof(FX_CHAIN_PRESET, glitch)},
    {offsetof(FX_CHAIN_PRESET, glitch) + offsetof(GLITCH_PRESET, enable),
     offsetof(FX_CHAIN_PRESET, glitch) + offsetof(GLITCH_PRESET, enable) + sizeof(GLITCH_PRESET::enable)},
    {offsetof(FX_CHAIN_PRESET, otter), offsetof(FX_CHAIN_PRESET, inserts)},
    {offsetof(FX_CHAIN_PRESET, bandBoost), sizeof(FX_CHAIN_PRESET)},
};
constexpr std::size_t appliedPartBytes() noexcept
{
    // Summed at compile time and checked against the snapshot's size in applyChangedPreset, so a
    // new field in the record cannot overrun the buffer unnoticed.
    std::size_t n = 0;
    for (const RecordPart& part : kAppliedParts)
        n += part.to - part.from;
    return n;
}
} // namespace

bool FxChain::insertRecordChanged(int k) const noexcept
{
    if (!insertApplied[k]) return true;
    const INSERT_FX_SLOT& record = setup.chainPreset->inserts[k];
    const INSERT_FX_SLOT& applied = appliedInserts[k];
    // On byte, type and the other slot properties count whichever type is selected, so they are
    // compared first.
    if (std::memcmp(&record.prop, &applied.prop, sizeof record.prop) != 0) return true;
    // Of the types only the selected one sounds; the others are pushed when a selection switches to them, and
    // a change of theirs alone is taken over by the next apply that runs.
    const int type = record.prop.type;
    // A type beyond the table counts as unchanged, and the range test keeps the comparison inside
    // the array.
    return type < kNumInsertTypes && std::memcmp(&record.types[type], &applied.types[type], sizeof record.types[type]) != 0;
}

// Copies a byte range of the record into the snapshot, so that a change one of the single apply
// methods has just handled does not cause a full apply later. The range may cross several parts or
// none.
void FxChain::noteApplied(std::size_t offset, std::size_t size) noexcept
{
    if (setup.chainPreset == nullptr) return;
    const auto* record = reinterpret_cast<const std::byte*>(setup.chainPreset);
    std::byte* applied = appliedInputs.record;
    for (const RecordPart& part : kAppliedParts)
    {
        // Intersects the range with a part. For a part from 100 to 200 and a range from 150 to
        // 300, bytes 150 to 200 go to the packed position 50 behind that part's start.
        const std::size_t from = std::max(part.from, offset), to = std::min(part.to, offset + size);
        if (from < to) std::memcpy(applied + (from - part.from), record + from, to - from);
        applied += part.to - part.from;
    }
}

void FxChain::applyChangedPreset(const ModDestinationMap& map)
{
    static_assert(appliedPartBytes() == kAppliedRecordBytes);
    if (setup.chainPreset == nullptr) return;
    const auto* record = reinterpret_cast<const std::byte*>(setup.chainPreset);
    // Compares in order of cost and stops comparing at the first difference. Activity and tempo
    // belong to the comparison because the taps and the follower's delay depend on them and not on
    // the record alone.
    bool same = appliedInputsKnown && appliedInputs.groupActive == groupActive();
    // A tempo that did not move is the same float: compared bit for bit.
    const float tempo = followerTempo();
    same = same && std::memcmp(&appliedInputs.tempo, &tempo, sizeof tempo) == 0;
    const std::byte* applied = appliedInputs.record;
    for (const RecordPart& part : kAppliedParts)
    {
        same = same && std::memcmp(applied, record + part.from, part.to - part.from) == 0;
        applied += part.to - part.from;
    }
    for (int k = 0; k < kNumInsertSlots && same; ++k)
        same = !insertRecordChanged(k);
    if (!same) applyPreset(map);
}

// Takes over the whole chain record. The snapshot comes first, then the display taps are opened or
// closed, and then the effects are handled group by group. The single apply methods renew their
// own part of the snapshot again, so they also work when called alone. The routing is not touched
// here.
void FxChain::applyPreset(const ModDestinationMap& map)
{
    if (setup.chainPreset == nullptr) return;
    // Taken before the apply: an edit made meanwhile on another thread is then still seen as one by the next.
    std::byte* applied = appliedInputs.record;
    for (const RecordPart& part : kAppliedParts)
    {
        std::memcpy(applied, reinterpret_cast<const std::byte*>(setup.chainPreset) + part.from, part.to - part.from);
        applied += part.to - part.from;
    }
    appliedInputs.groupActive = groupActive();
    appliedInputs.tempo = followerTempo();
    appliedInputsKnown = true;
    // The display FIFOs are large only while the chain has entries and its group is active.
    const bool wanted =
        setup.chainPreset->prop.count > 0 && setup.groupProperties != nullptr && setup.groupProperties->active != 0;
    if (wanted && !tapsOpen())
        openTaps();
    else if (!wanted && tapsOpen())
        closeTaps();

    applyInsertPresets(map);
    applyEqPresets();
    filter.setMode(CFilter_Butterworth::modeFromName(setup.chainPreset->filter.type));
    changed();
    applyDelayPreset();
    applyVinylizerPreset();
    syncAllocation(effects[FXId::kParticle].get(), setup.chainPreset->particle.enable);
    changed();
    applyReverbPreset();
    applyImpulsePreset();
    changed();
    syncAllocation(effects[FXId::kGlitch].get(), setup.chainPreset->glitch.enable);
    changed();
    applyFollowerPreset();
}

// Pushes an insert's complete record: first the values that have no row in the tick's table, then
// those that do. With everyType the unselected members are filled as well, so that a later
// selection finds them set; this must not be done from the tick.
void FxChain::pushInsertPreset(int k, const ModDestinationMap& map, bool everyType) noexcept
{
    const INSERT_FX_SLOT& record = setup.chainPreset->inserts[k];
    InsertFx& insert = inserts[k];
    const int selected = insert.selectedType;
    auto set = [&](int type, int param, float value)
    {
        // From the tick only the selected member: the others may be allocated or freed by a refresh meanwhile.
        if (everyType || type == selected) insert.effectForType(type)->setParameter(param, value);
    };
    auto b = [&](int type, int byte) { return float(signedByte(record.types[type].values, byte)); };
    // What the per-tick push does not carry, for every type whichever is selected.
    for (int type : {0, 1, 3})
        set(type, 4, b(type, 2) * kByte);
    set(6, 4, (b(6, 3) - 1.0f) / 15.0f);
    set(6, 9, b(6, 8) * kByte);
    set(7, 5, b(7, 4) * kByte);
    set(7, 6, b(7, 5) * kByte);
    set(9, 4, b(9, 3) * kByte);
    set(9, 5, b(9, 4) * kByte);
    set(9, 9, b(9, 8));
    for (int p = 3; p <= 5; ++p)
        set(10, p, b(10, p - 1) * kByte);
    set(10, 8, b(10, 7) * kByte);
    set(10, 9, b(10, 8) * kByte);
    // For type 12 the parameter number is the byte number plus one, so the two latency bytes 4 and
    // 6 arrive here as parameters 5 and 7.
    for (int p = 3; p <= 8; ++p)
        set(12, p, b(12, p - 1) * kByte);
    set(29, 3, b(29, 2) / 32.0f);
    set(29, 4, b(29, 3) * kByte);
    pushInsertParameters(k, map, true);
}

namespace
{
// The stored bytes that move an insert's latency (the look-ahead limiter's attack and mode): the refresh reports
// the latency at once, so they cannot wait for the chain's next tick.
constexpr int kLatencyType = 12;
constexpr int kLatencyBytes[] = {4, 6};

bool latencyMoves(const INSERT_FX_SLOT& before, const INSERT_FX_SLOT& now) noexcept
{
    // A switch from another type needs no test here, because the caller already treats a changed
    // type as structural.
    if (now.prop.type != kLatencyType) return false;
    for (int byte : kLatencyBytes)
        if (before.types[kLatencyType].values[byte] != now.types[kLatencyType].values[byte]) return true;
    return false;
}
} // namespace

// Takes over the insert records that differ from their snapshots, in one of three ways. Without an
// engine everything is done directly. A change of values alone raises a counter and is pushed by
// the next tick. A new on byte, type or latency allocates the member, switches under the engine
// lock and frees the others.
void FxChain::applyInsertPresets(const ModDestinationMap& map)
{
    if (setup.chainPreset == nullptr) return;
    for (int k = 0; k < kNumInsertSlots; ++k)
    {
        const INSERT_FX_SLOT& record = setup.chainPreset->inserts[k];
        INSERT_FX_SLOT& applied = appliedInserts[k];
        // An unchanged record costs nothing: no push, no walk over the slot's members.
        if (insertApplied[k] && std::memcmp(&applied, &record, sizeof record) == 0) continue;
        // A slot that has not been applied since prepare counts as structural, so its member gets
        // selected and allocated at least once.
        const bool structural = !insertApplied[k] || applied.prop.enable != record.prop.enable ||
                                applied.prop.type != record.prop.type || latencyMoves(applied, record);
        std::memcpy(&applied, &record, sizeof record);
        insertApplied[k] = true;
        if (setup.engine == nullptr)
        {
            // The same order as with an engine: memory before selection, values before release, so
            // the selected member is complete before the others are let go.
            allocateSelectedInsert(k);
            inserts[k].select(static_cast<i8>(record.prop.type));
            pushInsertPreset(k, map, true);
            releaseUnselectedInserts(k, true);
            releaseUnselectedInserts(k, false);
            continue;
        }
        if (!structural)
        {
            // Values only: the chain's next tick pushes the record on the audio thread, which also writes the
            // members' per-tick values, so neither side needs the lock.
            insertEdits[k].fetch_add(1, std::memory_order_release);
            continue;
        }
        // The member to be selected gets its memory first and the others lose theirs after: the lock covers the
        // selection and the push, which also move the latency the refresh then reports. The tick takes the edits
        // counted so far as done.
        allocateSelectedInsert(k);
        const ModDestinationMap* pushMap = &map;
        const auto type = static_cast<i8>(record.prop.type);
        engineLock().change(
            [this, k, pushMap, type]
            {
                inserts[k].select(type);
                pushInsertPreset(k, *pushMap, true);
                // Done inside the lock, so the tick cannot come in between and push the same
                // record again.
                insertEditsTaken[k] = insertEdits[k].load(std::memory_order_relaxed);
                releaseUnselectedInserts(k, true);
            },
            [this, k] { releaseUnselectedInserts(k, false); });
    }
    changed();
}

// Gives the member named by the record its memory before it is selected. Members that resize
// something a block may be using go through the lock; the others allocate outside it, which keeps
// the locked time short. An unknown type has no member and is passed over.
void FxChain::allocateSelectedInsert(int slot)
{
    const INSERT_FX_PROP& prop = setup.chainPreset->inserts[slot].prop;
    IEffect* member = inserts[slot].effectForType(static_cast<i8>(prop.type));
    if (member == nullptr) return;
    if (member->needsLockToAllocate())
        syncAllocation(member, prop.enable);
    else if (prop.enable != 0)
        member->allocate(); // not processed before the selection swaps it in, or allocated while selected
}

// Frees the members other than the selected one, in two rounds. The first round takes those that
// need the engine lock while the caller holds it, the second the rest after the lock is released.
// It must follow the selection, since selectedType decides which member stays.
void FxChain::releaseUnselectedInserts(int slot, bool lockedOnes)
{
    InsertFx& insert = inserts[slot];
    for (int type = 0; type < InsertFx::kNumTypes; ++type)
    {
        IEffect* member = insert.effectForType(type);
        if (type == insert.selectedType || member->needsLockToAllocate() != lockedOnes) continue;
        // The caller holds the engine lock for the members that need it.
        if (!lockedOnes)
            member->release();
        else if (member->isAllocated())
            member->release();
    }
}

void FxChain::applyEqPresets()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, eqBands), offsetof(FX_CHAIN_PRESET, inserts) - offsetof(FX_CHAIN_PRESET, eqBands));
    for (int n = 0; n < 4; ++n)
        syncAllocation(effects[FXId::kEq1 + n].get(), setup.chainPreset->eqBands[n].enable);
    syncAllocation(effects[FXId::kHexEq].get(), setup.chainPreset->hexEq.enable);
    changed();
}

void FxChain::applyFilterPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, filter), sizeof(MAIN_FILTER_PRESET));
    filter.setMode(CFilter_Butterworth::modeFromName(setup.chainPreset->filter.type));
    changed();
}

void FxChain::applyDelayPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, delay), sizeof(DELAY_PRESET));
    IEffect* d = effects[FXId::kDelay].get();
    if (delay != nullptr)
    {
        // One byte longer than the stored field and filled with zeros, so the text is terminated
        // even when the name uses the whole field.
        char mode[sizeof setup.chainPreset->delay.mode + 1] = {};
        std::memcpy(mode, setup.chainPreset->delay.mode, sizeof setup.chainPreset->delay.mode);
        delay->setParameterByName(3, mode);
    }
    d->setParameter(4, float(setup.chainPreset->delay.time) * kByte);
    syncAllocation(d, setup.chainPreset->delay.enable);
    changed();
}

void FxChain::applyVinylizerPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, vinylizer), sizeof(VINYLIZER_PRESET));
    // Index order of the recorded noises; the crackles are stored 4, 2, 3, 1.
    static const char* const kNoises[12] = {"Hum50Hz",         "Hum60Hz",         "LowRumble1",      "LowRumble2",
                                            "CracklesNoise4",  "CracklesNoise2",  "CracklesNoise3",  "CracklesNoise1",
                                            "ScratchesNoise1", "ScratchesNoise2", "ScratchesNoise3", "ScratchesNoise4"};
    // Recordings are fetched only while the effect is on; turning it off skips the loop and frees
    // memory through the on byte below.
    if (setup.chainPreset->vinylizer.enable != 0 && vinylizer != nullptr && setup.assets != nullptr)
        for (int i = 0; i < 12; ++i)
        {
            const juce::String base = juce::String("Vinylizer/") + kNoises[i];
            const AssetBytes left = setup.assets(base + "L.s8x"), right = setup.assets(base + "R.s8x");
            // Both channels are needed. If one is missing or empty, this noise keeps what it had
            // and the rest still load.
            if (left.data == nullptr || right.data == nullptr || left.size == 0 || right.size == 0) continue;
            // Playback reads as many frames from each channel: a shorter right file limits the loop.
            const auto* l = static_cast<const std::int8_t*>(left.data);
            const auto* r = static_cast<const std::int8_t*>(right.data);
            const auto frames = std::int64_t(std::min(left.size, right.size));
            // Every refresh finds the same recordings: handing them over again would rewind the noises the audio
            // thread is playing. New ones go in under the lock while the effect plays.
            if (vinylizer->holdsNoise(i, l, r, frames)) continue;
            if (effects[FXId::kVinylizer]->isAllocated())
                engineLock().change([this, i, l, r, frames] { vinylizer->setNoise(i, l, r, frames); });
            else
                vinylizer->setNoise(i, l, r, frames);
        }
    // Comes after the recordings, so an effect being switched on already holds its noises when it
    // is allocated.
    applyOnByte(FXId::kVinylizer);
}

void FxChain::applyParticlePreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, particle), sizeof(PARTICLE_PRESET));
    applyOnByte(FXId::kParticle);
}

void FxChain::applyReverbPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, reverb), sizeof(REVERB_PRESET));
    IEffect* r = effects[FXId::kReverb].get();
    const REVERB_PRESET& record = setup.chainPreset->reverb;
    if (reverb != nullptr)
    {
        std::array<char, sizeof record.type + 1> type{};
        std::memcpy(type.data(), record.type, sizeof record.type);
        // The kinds are compared and not the names, so two spellings that mean the same kind do
        // not rebuild the engine.
        if (u32(fx::ReverbWrapper::typeFromName(type.data())) != reverb->getKind())
        {
            // A new kind frees the old engine and builds the new one: both in one change, with the refresh's others.
            const bool on = record.enable != 0;
            engineLock().change(
                [this, r, type, on]
                {
                    reverb->setType(type.data());
                    if (on) r->allocate();
                });
            // The pre-delay is stored in milliseconds and passed on in seconds. It is set after
            // the change was handed over and in both branches, since a new engine needs it as
            // well.
            r->setParameter(3, float(record.preDelay) * 0.001f);
            changed();
            return;
        }
        reverb->setType(type.data());
    }
    r->setParameter(3, float(record.preDelay) * 0.001f);
    syncAllocation(r, record.enable);
    changed();
}

void FxChain::applyImpulsePreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, impulse), sizeof(IMPULSE_PRESET));
    IEffect* imp = effects[FXId::kImpulse].get();
    imp->setParameter(3, float(setup.chainPreset->impulse.preDelay) * 0.001f);
    // The unmodulated gain, on the same scale as in the tick: a stored 0 gives 0.5. While the
    // effect is on, the next tick replaces it with the modulated value.
    imp->setParameter(9, (float(setup.chainPreset->impulse.gain) + 240.0f) / 480.0f);
    applyImpulseEnable();
}

namespace
{
juce::String impulseNameOf(const IMPULSE_PRESET& record)
{
    return textFromField(record.name, sizeof(record.name));
}
} // namespace

// Switches the impulse effect on or off and does nothing if it already is in that state. Switching
// on has three stages: reading the file and building the response without the lock, allocating and
// swapping the data under it, and handing over the response afterwards. Switching off frees the
// data and the effect in one change.
void FxChain::applyImpulseEnable()
{
    if (setup.chainPreset == nullptr) return;
    IEffect* imp = effects[FXId::kImpulse].get();
    // Compared as a truth value: an on byte other than 1 would otherwise rebuild the response on every apply.
    const bool on = setup.chainPreset->impulse.enable != 0;
    if (on == imp->isAllocated()) return;
    if (!on)
    {
        engineLock().change(
            [this, imp]
            {
                releaseImpulse();
                imp->release();
            });
        changed();
        return;
    }
    // The file is read and the response built before the engine lock is taken: the audio thread only tries the
    // lock, so every block it found held would drop out for as long as a slow disk takes.
    const IMPULSE_PRESET& record = setup.chainPreset->impulse;
    // The folder is searched only when no data is held, so an impulse from loadImpulse is used as
    // it is.
    const bool fromFolder = !impulseData.isLoaded() && setup.impulseFolder != juce::File();
    // Shared with the change, which may wait for the refresh's other switches; the data it swaps out is freed
    // with the change, after the lock.
    auto read = std::make_shared<ImpulseData>();
    juce::String name;
    bool attempted = impulseData.isLoaded();
    if (fromFolder)
    {
        name = impulseNameOf(record);
        // Stays false without a name, without a lookup function or after a failed read; the effect
        // is then allocated without a new response.
        attempted = name.isNotEmpty() && impulseLookup != nullptr
                    && impulseLookup(name, setup.impulseFolder, setup.sampleRate, *read);
    }
    std::vector<float> left, right;
    const bool built = attempted && buildResponse(fromFolder ? *read : impulseData, record, setup.sampleRate, left, right);
    // Counts attempts and not successes, so a watcher also notices when building failed.
    if (attempted) ++impulseResponseRevision;
    engineLock().change(
        [this, imp, fromFolder, read, name]
        {
            imp->allocate();
            if (fromFolder)
            {
                std::swap(impulseData, *read);
                impulseName = name;
            }
        },
        // The effect builds its convolvers aside and swaps them in under its own region.
        [this, built, left = std::move(left), right = std::move(right)]
        {
            // The vectors were moved into this step, so they live until the effect has taken them.
            // After a failed build the effect keeps the response it had.
            if (built && impulse != nullptr) impulse->setImpulse(left.data(), right.data(), int(left.size()));
        });
    changed();
}

void FxChain::applyGlitchPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, glitch), sizeof(GLITCH_PRESET));
    applyOnByte(FXId::kGlitch);
}

FxChain::FollowerDelay FxChain::followerDelayFor(bool on, float rate, float tempo, int noteIndex) noexcept
{
    // Whole notes; straight, triplet and dotted lengths, the first of each group none.
    constexpr float kLengths[24] = {0.0f, 1.0f / 64,  1.0f / 32, 1.0f / 16, 1.0f / 8,  1.0f / 4, 1.0f / 2, 1.0f,
                                    0.0f, 1.0f / 96,  1.0f / 48, 1.0f / 24, 1.0f / 12, 1.0f / 6, 1.0f / 3, 2.0f / 3,
                                    0.0f, 3.0f / 128, 3.0f / 64, 3.0f / 32, 3.0f / 16, 3.0f / 8, 3.0f / 4, 3.0f / 2};
    // Rejects an unset rate or tempo before the division; written with a negation so that NaN is
    // refused too.
    if (!on || !(rate > 0.0f) || !(tempo > 0.0f)) return {};
    // 239.99998 is the largest float below 240: a whole note is one sample short of 4 beats.
    const float n = std::trunc(rate * 239.99998f / tempo);
    const float length = noteIndex >= 0 && noteIndex < 24 ? kLengths[noteIndex] : 0.0f;
    // At 48000 Hz and 120 beats per minute n is 95999. A quarter note (index 5) gives a delay of
    // 23999 samples in a line of 191998, and since the longest length is 1.5 whole notes, two
    // always hold it. An index outside the table gives no delay.
    return {int(2.0f * n), int(std::trunc(n * length))};
}

void FxChain::applyFollowerPreset()
{
    if (setup.chainPreset == nullptr) return;
    noteApplied(offsetof(FX_CHAIN_PRESET, envFollower), sizeof(ENV_FOLLOWER_PRESET));
    IEffect* f = effects[FXId::kFollower].get();
    const ENV_FOLLOWER_PRESET& rec = setup.chainPreset->envFollower;
    const float tempo = followerTempo();
    // The follower runs at the chain's render rate, which differs from the host's while the engine resamples.
    const float rate = setup.sampleRate;
    const FollowerDelay d = followerDelayFor(rec.enable != 0, rate, tempo, rec.delay);
    const bool on = rec.enable != 0;
    // Setting the delay line again discards its contents, so it is done only when the lengths or
    // the on state differ. A tempo change that moves the delay by a sample is enough to count.
    if (d.maximum != followerApplied.maximum || d.delay != followerApplied.delay || on != followerAppliedOn ||
        f->allocated != on)
    {
        followerApplied = d;
        followerAppliedOn = on;
        engineLock().change(
            [this, f, d, on]
            {
                if (follower != nullptr)
                {
                    follower->inputFifo.mode = follower->envelopeFifo.mode = VisualizerFifo::FirstChannel;
                    follower->setDelayLine(d.maximum, d.delay);
                }
                // The follower processes only while this flag is set.
                f->allocated = on;
            });
    }
    // The same three values the tick pushes, set here so that they are right even before the next
    // tick, or while the effect is off.
    for (int p = 3; p <= 5; ++p)
        f->setParameter(p, byteValue(&rec, p - 2));
    changed();
}

void FxChain::loadImpulse(const IMPULSE_PRESET& record, const juce::File& folder, float sampleRate)
{
    // Makes the next applyChangedPreset run in full, because the response now held may not belong
    // to the snapshot.
    appliedInputsKnown = false;
    releaseImpulse();
    // The name is kept even when the lookup fails. In that case the held data stays released,
    // while the effect's current response is not replaced.
    impulseName = impulseNameOf(record);
    if (impulseName.isEmpty() || impulseLookup == nullptr) return;
    if (!impulseLookup(impulseName, folder, sampleRate, impulseData)) return;
    buildImpulseResponse(record, sampleRate);
}

bool FxChain::buildResponse(const ImpulseData& data, const IMPULSE_PRESET& record, float sampleRate,
                            std::vector<float>& left, std::vector<float>& right)
{
    if (!data.isLoaded()) return false;
    // A long response can need more memory than there is. That is reported as a failed build, so
    // the refresh carries on with the other effects.
    try
    {
        return ImpulseResponseBuilder::build(data, record, sampleRate, left, right);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void FxChain::buildImpulseResponse(const IMPULSE_PRESET& record, float sampleRate)
{
    // Raised before the build, so a failure also counts as a new revision.
    ++impulseResponseRevision;
    std::vector<float> left, right;
    if (impulse == nullptr || !buildResponse(impulseData, record, sampleRate, left, right)) return;
    impulse->setImpulse(left.data(), right.data(), int(left.size()));
}

void FxChain::releaseImpulse() noexcept
{
    impulseData.release();
}

// ---------------------------------------------------------------------------------------------------------------
// Reset and note hooks

void FxChain::resetEffects() noexcept
{
    // Resets the active slots whether or not they are switched on. The slots behind the stored
    // count keep their state.
    const int count = activeSlotCount();
    for (int k = 0; k < count; ++k)
    {
        if (slots[k]->effect != nullptr)
            slots[k]->effect->reset();
        else if (slots[k]->module != nullptr)
            slots[k]->module->postReset();
    }
    // The detector and the compensation line are cleared with the effects, or old audio and an old
    // tail would reach into the next passage.
    silence.reset();
    latencyDelay.reset();
}

void FxChain::snapDelay() noexcept
{
    if (delay != nullptr) delay->skip(0);
}

void FxChain::restartTranceGate() noexcept
{
    if (tranceGate != nullptr && setup.chainPreset != nullptr)
        tranceGate->setPreset(&setup.chainPreset->tranceGate, setup.controlRate);
}

void FxChain::onFirstNoteOn() noexcept
{
    // The note hooks visit the whole list, including slots that are off or behind the active
    // count, so an effect switched on later has followed the notes. Only empty entries and the
    // filter are passed over.
    for (int k = 0; k < slotCount; ++k)
        if (slots[k]->effect != nullptr) slots[k]->effect->onFirstNoteOn();
}

void FxChain::onAllNotesOff() noexcept
{
    for (int k = 0; k < slotCount; ++k)
        if (slots[k]->effect != nullptr) slots[k]->effect->onAllNotesOff();
}

void FxChain::noteOn(int note, int velocity) noexcept
{
    for (int k = 0; k < slotCount; ++k)
        if (slots[k]->effect != nullptr) slots[k]->effect->noteOn(note, velocity);
}

void FxChain::noteOff(int note) noexcept
{
    for (int k = 0; k < slotCount; ++k)
        if (slots[k]->effect != nullptr) slots[k]->effect->noteOff(note);
}

bool FxChain::isGlitchKeyTriggered() const noexcept
{
    return setup.chainPreset != nullptr && setup.chainPreset->glitch.midiTrigger != 0;
}

float FxChain::followerEnvelope() const noexcept
{
    // The follower's input gain reaches 64, so its envelope can exceed 1; as a modulation value it
    // is limited to 0 to 1.
    return follower != nullptr ? unit(follower->envelope) : 0.0f;
}
} // namespace Tarq
