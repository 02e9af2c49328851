// The engine's derived state after an edit of the preset, and the reset of the running state.
#include "engine/OS.h"

#include "engine/LatencyCompensation.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/VoiceDestinations.h"
#include "foundation/Logging.h"
#include "foundation/SharedValues.h"
#include "state/records/OscillatorSlotQueries.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace Tarq;

namespace
{
float flag(bool condition) noexcept
{
    return condition ? 1.0f : 0.0f;
}

void fillUnity(float (&map)[128]) noexcept
{
    std::fill(std::begin(map), std::end(map), 1.0f);
}

void logDroppedEdit(const char* reason) noexcept
{
    try
    {
        juce::String text("An edit left to a load failed and was not made");
        if (reason != nullptr && *reason != 0)
            text << ": " << reason;
        Logging::logMessage(text, LogLevel::error);
    }
    catch (...)
    {
    }
}
} // namespace

OS::StateLoadsLock::StateLoadsLock(OS& e, bool wait) : engine(&e)
{
    if (wait)
        e.stateMutex.lock();
    else if (!e.stateMutex.try_lock())
    {
        engine = nullptr;
        return;
    }
    ++e.stateLoadsDepth;
}

void OS::StateLoadsLock::unlock()
{
    auto* e = std::exchange(engine, nullptr);
    if (e == nullptr)
        return;
    const bool outermost = --e->stateLoadsDepth == 0;
    e->stateMutex.unlock();
    if (!outermost)
        return;
    // A cooperative step this lock held back (a slot's rebuild) runs now, not at the watchdog's next turn.
    const juce::ScopeGuard wake{[e] { e->watchdog.notifyReleased(); }};
    e->runRefreshesLeftByEdits();
}

void OS::StateLoadsLock::unlockNoThrow() noexcept
{
    try
    {
        unlock();
    }
    catch (...)
    {
        logLeftRefreshFailed();
    }
}

void OS::logLeftRefreshFailed() noexcept
{
    // The refresh that failed was left for the next holder to let go; the lock itself is free.
    try
    {
        Logging::logMessage("A refresh left by an edit failed; it is made again with the next one", LogLevel::error);
    }
    catch (...)
    {
    }
}

OS::StateLoadsLock OS::lockForRefresh(std::function<void()>* leftApply)
{
    // Under the hand-over lock: a holder letting go either sees the flag or has already let go, and then the try
    // succeeds. A holder making a round of left edits does not look again as it lets go: what was left to it meanwhile
    // waits for the next holder, at the latest the watchdog's next turn. Nobody waits for the loads' lock while
    // holding the hand-over lock.
    const std::lock_guard handOver(refreshHandOver);
    auto loads = tryLockStateLoads();
    if (!loads.ownsLock())
    {
        refreshLeftByEdit = true;
        if (leftApply != nullptr && *leftApply)
            appliesLeftByEdits.push_back(std::move(*leftApply));
    }
    return loads;
}

void OS::runRefreshesLeftByEdits()
{
    // One round: the refresh and the applies left before this thread let go. Those left meanwhile go to the next
    // holder, or to the watchdog's next turn: a thread letting go is not kept for as long as edits that suspend
    // the audio keep coming.
    std::vector<std::function<void()>> applies;
    {
        const std::lock_guard handOver(refreshHandOver);
        // Taken meanwhile by another thread: that one makes the refresh when it lets go.
        if (!refreshLeftByEdit || !stateMutex.try_lock())
            return;
        refreshLeftByEdit = false;
        applies.swap(appliesLeftByEdits);
        ++stateLoadsDepth;
    }
    const juce::ScopeGuard release{[this] {
        --stateLoadsDepth;
        stateMutex.unlock();
    }};
    makeLeftEdits(std::move(applies));
}

void OS::makeLeftEdits(std::vector<std::function<void()>> applies)
{
    try
    {
        refreshSound();
    }
    catch (...)
    {
        // No apply has run: all are left for the next holder, ahead of those left since.
        const std::lock_guard handOver(refreshHandOver);
        refreshLeftByEdit = true;
        applies.insert(applies.end(), std::make_move_iterator(appliesLeftByEdits.begin()),
                       std::make_move_iterator(appliesLeftByEdits.end()));
        appliesLeftByEdits = std::move(applies);
        throw;
    }
    // Each after the refresh's own changes are made: an apply reads the structures as they are. Each is an edit of
    // its own: one that fails is dropped and said, never made again, and the later ones still go in, in order.
    for (const auto& apply : applies)
    {
        try
        {
            runEdit(apply);
        }
        catch (const std::exception& e)
        {
            logDroppedEdit(e.what());
        }
        catch (...)
        {
            logDroppedEdit(nullptr);
        }
    }
}

void OS::runRefreshesLeftByEditsNoThrow() noexcept
{
    try
    {
        runRefreshesLeftByEdits();
    }
    catch (...)
    {
        logLeftRefreshFailed();
    }
}

void OS::dropRefreshesLeftByEdits() noexcept
{
    const std::lock_guard handOver(refreshHandOver);
    refreshLeftByEdit = false;
    appliesLeftByEdits.clear();
}

void OS::updateFromPreset()
{
    // A load replaces the records while it holds the loads' lock, and refreshes once it has: an edit meanwhile
    // neither reads the half-replaced records nor waits for the load, its refresh runs after it.
    const auto loads = lockForRefresh();
    if (loads.ownsLock())
        refreshSound();
}

bool OS::applyEdit(std::function<void()> apply)
{
    const auto loads = lockForRefresh(&apply);
    if (!loads.ownsLock())
        return false;
    if (stateLoadsDepth == 1)
    {
        // Edits left earlier that the last holder did not make (it made those left before it let go) go in first,
        // in order, on this thread. Inside a holder's own work an apply is made at once.
        std::vector<std::function<void()>> earlier;
        {
            const std::lock_guard handOver(refreshHandOver);
            if (!appliesLeftByEdits.empty())
            {
                refreshLeftByEdit = false;
                earlier.swap(appliesLeftByEdits);
            }
        }
        if (!earlier.empty())
            makeLeftEdits(std::move(earlier));
    }
    runEdit(apply);
    return true;
}

u32 OS::shownSound() const noexcept
{
    return soundsViewed.load(std::memory_order_acquire) ? soundOnView.load(std::memory_order_acquire) : installedSound();
}

void OS::noteSoundShown(u32 installed) noexcept
{
    soundOnView.store(installed, std::memory_order_release);
}

bool OS::stillShows(u32 shown) const
{
    if (installedSound() == shown) return true;
    Logging::logMessage("An edit of the sound shown was not made: a load replaced that sound meanwhile", LogLevel::info);
    return false;
}

void OS::refreshSound()
{
    runEdit([this] { refreshDerivedState(); });
}

void OS::runEdit(const std::function<void()>& work)
{
    // Every change of structure below is made in one entry of the engine lock, at the end of the batch.
    const CriticalRegion::Batch structure(getEngineLock());
    work();
    // Switching an effect can change the chains' latencies, and so the delays and what the host is told. While
    // switches wait for the batch the chains still report their old latencies: the delays then follow inside the
    // same entry, after the switches, and the host hears of it once the lock is left.
    if (structure.holdsChanges())
        getEngineLock().change([this] { LatencyCompensation::setDelays(*this); },
                               [this] { LatencyCompensation::report(*this, processor, false); });
    else
        LatencyCompensation::update(*this, processor, false);
}

void OS::refreshDerivedState()
{
    auto& p = *currentPreset;
    bumpChangeCounter(kPresetCounter);
    updateOscillatorMuteSolo();

    std::fill(std::begin(oscillatorInUse), std::end(oscillatorInUse), false);
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layers[l];
        auto& sounding = layerSounding[l];
        bool active = false;
        if (layer.properties.enable != 0)
            for (int i = 0; i < kNumOscillators && !active; ++i)
                active = layer.sourceOsc.oscillators[i] != 0 && oscillators[i].sampleName[0] != 0;
        // The audio thread reads these while a refresh runs: they go over as atomic stores.
        storeShared(layer.properties.playable, active ? 1 : 0);
        storeShared(playableLayers, active ? playableLayers | 1u << l : playableLayers & ~(1u << l));
        int count = 0;
        u64 mask = 0;
        u8 slots[kNumOscillators] = {};
        if (active)
            for (int i = 0; i < kNumOscillators; ++i)
            {
                if (layer.sourceOsc.oscillators[i] == 0 || oscillators[i].sampleName[0] == 0)
                    continue;
                oscillatorInUse[i] = true;
                if (p.oscMatrix[i].mute == 0)
                {
                    slots[count++] = u8(i);
                    mask |= u64(1) << i;
                }
            }
        // The slots follow from the mask. Only a changed list is written, its count last, so a note never reads
        // past the filled slots.
        if (mask == sounding.mask) continue;
        if (count < sounding.count) storeShared(sounding.count, count);
        for (int i = 0; i < count; ++i)
            storeShared(sounding.slots[i], slots[i]);
        storeShared(sounding.mask, mask);
        storeShared(sounding.count, count);
    }

    for (int l = 0; l < kNumLayers; ++l)
    {
        updateLayerFilters(l);
        layers[l].ampEnvelope.setParameter(2, f32(reinterpret_cast<const i8*>(&p.layers[l].amp)[8]) / 127.0f);
        rebuildLayerModulation(l);
        bumpChangeCounter(kFirstLayerCounter + l);
    }
    updatePatternPlayers();
    for (int g = 0; g < kNumFxChains; ++g)
    {
        updateFxGroupLfos(g);
        rebuildFxGroupModMatrix(g);
        fxChains[g].refreshRouting();
        fxChains[g].applyChangedPreset(fxDestinations);
    }
    updateMainLfos();
    resolveMainModDestinations();

    for (int l = 0; l < kNumLayers; ++l)
    {
        const int zone = p.layers[l].keyZone;
        u8 range[2] = {255, 255};
        if (zone >= 0 && zone < kNumKeyZones && p.keyZones.zones[zone].enable != 0)
        {
            range[0] = u8(p.keyZones.zones[zone].low);
            range[1] = u8(p.keyZones.zones[zone].high);
        }
        // The layer's note tracker takes only the keys of its range. Notes read both while a refresh runs: a new
        // range goes in as a whole, with the refresh's changes of structure.
        TolvenChannel& tracker = layerTracker(l);
        // A bound stored above 127 (read back from a byte) is the top key, not a negative one that no key reaches.
        const i8 lowest = range[0] == 255 ? 0 : i8(std::min<int>(range[0], 127));
        const i8 highest = range[1] == 255 ? 127 : i8(std::min<int>(range[1], 127));
        if (layerZoneRange[l][0] == range[0] && layerZoneRange[l][1] == range[1] && tracker.lowestKey == lowest &&
            tracker.highestKey == highest)
            continue;
        getEngineLock().change(
            [this, l, low = range[0], high = range[1], lowest, highest]
            {
                layerZoneRange[l][0] = low;
                layerZoneRange[l][1] = high;
                TolvenChannel& zoneTracker = layerTracker(l);
                zoneTracker.lowestKey = lowest;
                zoneTracker.highestKey = highest;
            });
    }
    applyTransposeAndTuning();
    keyboardHoldOn.store(instance.sound.keyboardHold != 0, std::memory_order_relaxed);
    shownVoiceLimit.store(p.properties.voices, std::memory_order_relaxed);
}

void OS::updateOscillatorMuteSolo()
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    const auto& p = *currentPreset;
    bool used[kNumOscillators] = {};
    for (const int i : getUsedOscillators(p))
        used[i] = true;
    u64 muteMask = ~u64(0), soloMask = 0;
    for (int i = 0; i < kNumOscillators; ++i)
    {
        // A solo on a slot no enabled layer plays would silence everything else for nothing.
        if (p.osc[i].solo != 0 && used[i])
            soloMask |= u64(1) << i;
        else if (p.osc[i].mute != 0)
            muteMask &= ~(u64(1) << i);
        updateOscillatorSetup(i);
    }
    storeShared(activeOscillatorMask, soloMask != 0 ? soloMask : muteMask);
    bumpChangeCounter(kPresetCounter);
}

void OS::updateOscillatorSetup(int i)
{
    if (i < 0 || i >= kNumOscillators)
        return;
    // Release: the record bytes written before this are what the audio thread reads when it takes the bit.
    oscillatorSetupsPending.fetch_or(u64(1) << i, std::memory_order_release);
    bumpChangeCounter(kFirstOscCounter + i);
}

void OS::takeOverOscillatorSetups() noexcept
{
    if (oscillatorSetupsPending.load(std::memory_order_relaxed) != 0)
        for (u64 bits = oscillatorSetupsPending.exchange(0, std::memory_order_acquire); bits != 0; bits &= bits - 1)
            applyOscillatorSetup(std::countr_zero(bits));
}

void OS::takeOverPendingSetups() noexcept
{
    takeOverOscillatorSetups();
    if (patternSetupsPending.load(std::memory_order_relaxed) != 0)
        for (u32 bits = patternSetupsPending.exchange(0, std::memory_order_acquire); bits != 0; bits &= bits - 1)
            applyPatternSetup(std::countr_zero(bits));
}

void OS::applyOscillatorSetup(int i) noexcept
{
    // The editor may be writing the records meanwhile: they are read once, as atomic bytes.
    OSC_PRESET o;
    copySharedBytes(&o, &currentPreset->osc[i], sizeof o);
    const auto* b = reinterpret_cast<const i8*>(&o);
    auto& slot = oscillators[i];
    const double a4 = double(i16(instance.sound.tuning));

    for (auto* g : {slot.sampleMain.get(), slot.sampleOctave.get()})
        if (g != nullptr)
        {
            g->setParameter(2, flag(b[86] != 0));
            g->setParameter(3, flag(b[41] == 1));
            g->setParameter(4, f32(b[42]) * (1.0f / 3.0f));
            g->setTuning(a4);
            g->playMode = u8(b[2]);
        }
    for (auto* g : {slot.vaMain.get(), slot.vaOctave.get()})
        if (g != nullptr)
        {
            g->setParameterMidi(2, b[59]);
            g->setParameter(3, flag(b[86] != 0));
            g->setParameter(4, flag(b[41] == 1));
            g->setParameter(5, f32(b[42]) * (1.0f / 3.0f));
            g->setParameterMidi(9, b[77]);
            g->setParameterMidi(10, b[78]);
            g->setParameterMidi(11, b[79]);
            g->setParameterMidi(18, b[92]);
            g->setParameterMidi(17, b[91]);
            g->setParameter(16, f32(o.amRate));
            g->setTuning(a4);
        }
    for (auto* g : {slot.wavetableMain.get(), slot.wavetableOctave.get()})
        if (g != nullptr)
        {
            g->setParameter(7, flag(b[86] != 0));
            g->setParameter(8, flag(b[41] == 1));
            g->setParameter(9, f32(b[42]) * (1.0f / 3.0f));
            g->setTuning(a4);
        }
    for (IDSPModule* g : {static_cast<IDSPModule*>(slot.timestretch.get()), static_cast<IDSPModule*>(slot.cloud.get()),
                          static_cast<IDSPModule*>(slot.grain.get()), static_cast<IDSPModule*>(slot.retroMain.get()),
                          static_cast<IDSPModule*>(slot.retroSecond.get())})
        if (g != nullptr)
            g->setTuning(a4);
    if (slot.fm != nullptr)
    {
        slot.fm->setTuning(a4);
        FMPreset fm;
        copySharedBytes(&fm, &currentPreset->fm[i], sizeof fm);
        slot.fm->setPreset(fm);
    }

    if (o.rangesOn == 0)
    {
        fillUnity(slot.keyGain);
        fillUnity(slot.velocityGain);
    }
    else
    {
        computeKeyZoneMap(slot.keyGain, b[46] - b[45], b[46], b[47], b[48] + b[47]);
        computeKeyZoneMap(slot.velocityGain, b[50] - b[49], b[50], b[51], b[52] + b[51]);
    }
}

void OS::updatePatternPlayers()
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    // The preset-level arpeggiator, its pattern and its sequence feed every layer while it is on.
    const bool global = currentPreset->arp.enable != 0;
    for (int L = 0; L < kNumLayers; ++L)
    {
        LAY_PRESET& lay = currentPreset->layers[L];
        const ARP_PRESET& arp = global ? currentPreset->arp : lay.arp;
        PatternPlayer& player = layerPlay[L].pattern;
        if (player.storedMode != int(arp.mode))
        {
            if (player.storedMode >= 0) getEngineLock().change([this, L] { releaseLayerVoices(L); });
            player.storedMode = arp.mode;
        }

        // The sequence player restarts only when the sequence changed; an unchanged one costs no lock.
        const SEQUENCE_PRESET* sequence = global ? &currentPreset->sequence : &lay.sequence;
        if (SequencePlayer::inSync(layerPlay[L].events.sequence, &arp, sequence)) continue;
        const ARP_PRESET* arpSettings = &arp;
        getEngineLock().change(
            [this, L, arpSettings, sequence]
            {
                SequencePlayerEvents handedBack;
                SequencePlayer::resync(handedBack, layerPlay[L].events.sequence, arpSettings, sequence,
                                       getLayerArpPosition(L));
                // The notes a restarted sequence hands back would hang if dropped: they are released.
                playSequencerEvents(L, handedBack, true);
            });
    }
    // The note orders' settings go over with the audio thread's next block.
    patternSetupsPending.fetch_or((u32(1) << kNumLayers) - 1, std::memory_order_release);
    bumpChangeCounter(kPresetCounter);
}

void OS::applyPatternSetup(int L) noexcept
{
    // The editor may be writing the records meanwhile: they are read once, as atomic bytes.
    const bool global = loadShared(currentPreset->arp.enable) != 0;
    const LAY_PRESET& lay = currentPreset->layers[L];
    ARP_PRESET arp;
    copySharedBytes(&arp, global ? &currentPreset->arp : &lay.arp, sizeof arp);
    ARP_PATTERN_PRESET pattern;
    copySharedBytes(&pattern, global ? &currentPreset->arpPattern : &lay.arpPattern, sizeof pattern);
    ArpNoteOrder& order = layerPlay[L].pattern.generator;
    order.mode = arp.mode;
    order.octaveRange = std::clamp(int(arp.octaves), 0, 3) + 1;
    order.patternLength = std::clamp(int(arp.length), 0, int(kArpPatternSteps));
    order.loopStart = std::clamp(int(arp.loopStart), 0, std::max(0, order.patternLength - 1));
    order.fixedEntry = arp.inputFilter;
    order.loadPattern(pattern.steps);
}

void OS::resetEngine(bool soft)
{
    {
        // The audio thread renders from everything below: it waits for the reset, never sees half of it.
        const ScopedCriticalRegion locked(getEngineLock());
        Tolven::resetEngine(soft ? 1 : 0);

        // The snapshot is published once more, then the table starts empty.
        destinations.purgeAndSnapshot(u8(tickStamp - 1));
        destinations.clear();

        if (!soft)
        {
            {
                const ScopedCriticalRegion preview(previewLock);
                for (auto& note : previewNotes)
                    note = PreviewNoteSlot{};
                previewStopCount = 0;
            }
            evaluateMainModMatrix();
        }

        const auto& p = *currentPreset;
        for (int l = 0; l < kNumLayers; ++l)
        {
            LayerPlayState& play = layerPlay[l];
            play.pattern.generator.reset();
            play.pattern.clear();
            SequencePlayerEvents flushed;
            NoteEventPlayer::flush(flushed, play.events);
            playSequencerEvents(l, flushed, false);
            if (!soft)
                layerArpDriven[l] = p.arp.enable != 0 || p.layers[l].arp.enable != 0;
            play.alternation = 0;
        }

        // Effect tails end here, also on a soft reset: a component preset must not keep the old sound's echoes.
        for (auto& chain : fxChains)
        {
            chain.silence.reset();
            chain.resetEffects();
            chain.snapDelay();
            chain.rebuildRouting();
            for (auto& lfo : chain.lfos)
                lfo.reset();
        }
        if (!soft)
        {
            latencyDelay.reset();
            latencyDelayTail = 0;
        }
        subsonicPre.reset();
        subsonicPost.reset();

        // Pitch offset: the wheel's bend and the live modulation of the pitch, at once rather than glided to.
        auto& pitch = mainModulation.pitchBendAmount;
        pitch = 0.0f;
        const auto* bend = reinterpret_cast<const i8*>(&p.pitchBend);
        if (bend[3] != 0)
        {
            const f32 w = 2.0f * p.pitchBendWheel - 1.0f;
            pitch = (w >= 0.0f ? w * f32(bend[0]) : w * f32(-bend[1])) +
                    12.0f * destinations.getAll(VoiceDestinations::global("pitch"));
        }
    }
    LatencyCompensation::update(*this, processor, false);
}

void OS::silenceLayer(int layer)
{
    if (layer < 0 || layer >= kNumLayers)
        return;
    applyEdit(
        [this, layer]
        {
            suspendAndLock();
            const juce::ScopeGuard resume{[this] { unlockAndResume(); }};
            stopLayerVoices(layer);
        });
}

void OS::panic()
{
    applyEdit(
        [this]
        {
            const ScopedCriticalRegion locked(getEngineLock());
            resetEngine(true);
        });
}
