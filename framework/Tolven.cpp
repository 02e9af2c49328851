/*
 * Runs the host-facing side of an audio plugin: MIDI intake, block rendering at an internal rate,
 * output gain and preset files. processEvents queues decoded MIDI in a ring; processReplacing cuts
 * the host block into pieces, which processSlice renders between control ticks while
 * dispatchEvents drains the ring. engineLock is held from prepareBlock to releaseBlock, so state
 * changed under that lock cannot shift in the middle of a piece. processReplacing writes silence
 * until setBlockSize has allocated the buffers. suspendAndLock and unlockAndResume bracket longer
 * changes with a fade.
 */
#include "framework/Tolven.h"

#include "framework/IEffect.h"
#include "framework/IDSPModule.h"
#include "foundation/FileUtilities.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tarq
{
namespace
{
constexpr f32 kGainEpsilon = 1.0f / 16384.0f;
constexpr f32 kInv127 = 0.007874016f;

// The label must hold 32 bytes, terminator included, so the "md:" prefix leaves 28 characters of
// name and the rest is cut off. A null format gives the prefix alone.
void formatLabel(char* label, const char* prefix, const char* format, va_list args)
{
    char name[64] = {};
    if (format != nullptr)
        std::vsnprintf(name, sizeof(name), format, args);
    std::snprintf(label, 32, "%s%s", prefix, name);
}
} // namespace

Tolven::Tolven(const TolvenDescription* desc)
    : TolvenAutomation(desc != nullptr ? desc->parameters : nullptr), description(desc)
{
    jassert(description != nullptr);
    // The ring, resamplers and channels must exist before resetEngine at the end of the
    // constructor, which clears the ring and points every pooled note event at channel 0.
    ring.reset(new TolvenEvent[kEventRingSize]);
    for (auto& r : resamplers)
        r = std::make_unique<CSampleRateHelper>();
    for (auto& c : channels)
        c = std::make_unique<TolvenChannel>();
    targetGains[0] = 1.0f;

    const u32 v = description->version;
    // Version bytes run from major at the top to build at the bottom: 0x01020304 gives "1.2.3",
    // with the build byte left out.
    std::snprintf(versionText, sizeof(versionText), "%d.%d.%d", int(v >> 24), int((v >> 16) & 0xFF),
                  int((v >> 8) & 0xFF));
    // The qualified name runs the base class's version instead of Tolven's own empty one.
    TolvenAutomation::rebuildControllerMap();

    resetAllChannels();
    {
        ScopedCriticalRegion scoped(engineLock);
        for (int i = 0; i < 128; ++i)
            tuning[i] = f32(i);
    }
    controlRate = description->controlRate;
    clockFactor = 1.0 / double(juce::Time::getHighResolutionTicksPerSecond());
    resetEngine(0);
}

Tolven::~Tolven()
{
    alignedFree(bufferBlock);
    bufferBlock = nullptr;
}

int Tolven::numOutputs() const noexcept
{
    // The clamp keeps every loop over outputs inside the fixed arrays of kMaxOutputs entries,
    // whatever the description says.
    return std::clamp(description->numOutputs, 0, kMaxOutputs);
}

// ---------------------------------------------------------------------------------------------------------------
// Default operations

void Tolven::initialise()
{
    setSampleRate(44100.0f);
}

void Tolven::noteOn(i32, i32, i32, i32, i32) {}
void Tolven::noteOff(i32, i32, i32, i32, i32) {}
void Tolven::beginBlock(f32**, i32) {}
void Tolven::blockSkipped(i32) {}
void Tolven::render(f32**, i32) {}
void Tolven::controlTick() {}
void Tolven::afterRender(f32**, i32) {}
void Tolven::midiActivity(i32, f32, f32) {}
void Tolven::rebuildControllerMap(bool) {}
void Tolven::unassignController(i32) {}

// The default has no state to give: it clears the caller's pointer and returns 0, which shareChunk
// turns into a null result and writeFxp into a failed save.
i32 Tolven::getChunk(void** data, bool)
{
    if (data != nullptr)
        *data = nullptr;
    return 0;
}

// Copies the bytes getChunk points at into a block the caller owns jointly, so they stay valid
// after a later getChunk call. Returns null when there is no data or the size is not positive.
std::shared_ptr<const std::vector<u8>> Tolven::shareChunk(bool preset)
{
    void* data = nullptr;
    const i32 size = getChunk(&data, preset);
    if (data == nullptr || size <= 0)
        return nullptr;
    const auto* bytes = static_cast<const u8*>(data);
    return std::make_shared<const std::vector<u8>>(bytes, bytes + size);
}

// The return value is the number of bytes accepted. loadFXPData counts a load as successful only
// if it equals the chunk size, so an override has to keep to that.
i32 Tolven::setChunk(const void*, i32 size, bool)
{
    return size;
}

// Pedal down only records the state. Pedal up sends a noteUp for each note the pedal was holding,
// at most 256 of them.
void Tolven::sustainChanged(i32 channel, bool down)
{
    auto& ch = getChannel(channel);
    ch.sustainDown = down ? 1 : 0;
    if (down)
        return;
    // Copy first: noteUp does not touch the sustained set, but the engine's override may.
    NoteKey keys[256];
    int n = 0;
    for (const auto& item : ch.sustainedNotes)
        if (n < 256)
            keys[n++] = item.key;
    for (int i = 0; i < n; ++i)
        ch.noteUp(keys[i].note, keys[i].id);
}

void Tolven::channelPressure(i32 channel, f32 value)
{
    getChannel(channel).channelPressure = value;
    const i32 p = controllerMap[kControllerChannelPressure];
    if (auto* object = getParameterObject(p))
        object->setValueNotifyingHost(value);
}

void Tolven::pitchBend(i32 channel, f32 value)
{
    getChannel(channel).pitchBend = value;
    const i32 p = controllerMap[kControllerPitchBend];
    if (auto* object = getParameterObject(p))
        object->setValueNotifyingHost(value);
}

void Tolven::controlChange(i32 channel, i32 controller, f32 value)
{
    if (controller < 0 || controller > 127)
        return;
    // The raw value is stored before any special handling, so a channel sees controllers that
    // drive no parameter too.
    getChannel(channel).controllers[controller] = value;
    // In MIDI, 120 silences all sound and 123 to 127 all imply notes off, so they share one path.
    // It acts on all channels, not just the one addressed.
    if (controller == 120 || (controller >= 123 && controller <= 127))
    {
        resetAllChannels();
        return;
    }
    if (controller == 121)
    {
        resetControllers();
        return;
    }
    const i32 p = controllerMap[controller];
    // Controller 1, the modulation wheel, still drives its parameter when controllersEnabled() is
    // false; the others then stop here.
    if (p < 0 || (controller != 1 && !controllersEnabled()))
        return;
    if (auto* object = getParameterObject(p))
        object->setValueNotifyingHost(value);
}

void Tolven::endBlock(f32**, i32)
{
    f32* host[kMaxOutputs] = {};
    resampleOutputs(host);
    releaseBlock();
}

// Asks each resampler for its finished output at the host rate and returns the host frame count.
// An output without a render buffer yields null, since prepareBlock gave its resampler nothing to
// do.
i32 Tolven::resampleOutputs(f32** hostOutputs) noexcept
{
    const int outs = numOutputs();
    for (int i = 0; i < outs; ++i)
        hostOutputs[i] = renderBuffers[i] != nullptr ? resamplers[i]->processOutput() : nullptr;
    return hostFrames;
}

// Undoes the two things a successful prepareBlock leaves in place, in reverse order: the pushed
// floating-point mode and the engine lock. Each successful prepareBlock needs exactly one call, or
// the lock stays held and later changes from other threads block.
void Tolven::releaseBlock() noexcept
{
    fpStack.pop();
    engineLock.exit();
}

bool Tolven::getEffectName(char* text, i32 size)
{
    // A size below 1 counts as 1, because a negative value cast to size_t would become a huge
    // limit. The buffer therefore needs at least one byte.
    std::snprintf(text, size_t(std::max(1, size)), "%s %s", description->vendor, description->product);
    return true;
}

bool Tolven::getVendorString(char* text)
{
    std::strcpy(text, description->vendor);
    return true;
}

bool Tolven::getProductString(char* text)
{
    std::strcpy(text, description->product);
    return true;
}

i32 Tolven::getVendorVersion()
{
    const u32 v = description->version;
    const i32 major = i32(v >> 24), minor = i32((v >> 16) & 0xFF), patch = i32((v >> 8) & 0xFF),
              build = i32(v & 0xFF);
    // Packs the version into decimal digits: 0x01020304 gives 1000 + 200 + 30 + 4 = 1234. The caps
    // stop patch and build from spilling into the next digit, so patch 12 counts as 90.
    return major * 1000 + minor * 100 + std::min(patch * 10, 90) + std::min(build, 9);
}

const char* Tolven::getVersionText()
{
    return versionText;
}

const char* Tolven::getProductName()
{
    return description->product;
}

const char* Tolven::getBuildText()
{
    return buildText;
}

// ---------------------------------------------------------------------------------------------------------------
// Event intake and dispatch

void Tolven::initEventPool()
{
    activeCount = 0;
    freeCount = kNoteEventPoolSize;
    for (int i = 0; i < kNoteEventPoolSize; ++i)
    {
        notePool[i] = TolvenNoteEvent{};
        notePool[i].poolIndex = u16(i);
        notePool[i].channels = channels[0].get();
        freeStack[i] = &notePool[i];
    }
}

// Pops a slot from the free stack and appends it to the active list, recording its position there
// so that freeNoteEvent can find it without a search. Returns null when the pool is exhausted.
TolvenNoteEvent* Tolven::allocNoteEvent() noexcept
{
    if (freeCount == 0)
        return nullptr;
    auto* r = freeStack[--freeCount];
    r->activeIndex = activeCount;
    activeList[activeCount++] = r;
    r->fieldA = r->fieldB = 0;
    r->pair[0] = r->pair[1] = 0.0f;
    r->sounding = 1;
    r->cut = 0;
    return r;
}

i32 Tolven::freeNoteEvent(TolvenNoteEvent* r) noexcept
{
    if (r == nullptr || activeCount == 0 || freeCount >= kNoteEventPoolSize)
        return 0;
    const u16 position = r->activeIndex;
    if (position >= activeCount || activeList[position] != r)
        return 0; // not active: freeing it twice would corrupt the pool
    freeStack[freeCount++] = r;
    --activeCount;
    // The last active entry moves into the gap, which keeps the list dense at constant cost.
    // Freeing A from [A, B, C] leaves [C, B] with C's index set to 0. A loop that frees while
    // counting upwards would skip the moved entry.
    if (position != activeCount)
    {
        activeList[position] = activeList[activeCount];
        activeList[position]->activeIndex = position;
    }
    return 1;
}

// Claims the next ring slot and advances the write position, but dispatchEvents does not see the
// event until commitEvent raises the count. Fill in the slot between the two calls. Null means
// that only the room reserved for note-offs is left.
TolvenEvent* Tolven::allocEventSlot(i32 channel, i32 time) noexcept
{
    if (pendingEvents >= kEventRingSize - kNoteOffReserve)
        return nullptr;
    auto& e = ring[size_t(ringWrite)];
    e.inUse = 1;
    e.time = time;
    e.channel = i8(channel & 15);
    e.note = 0;
    e.detune = 0;
    e.code = -1;
    // The mask wraps the index only if kEventRingSize is a power of two.
    ringWrite = (ringWrite + 1) & (kEventRingSize - 1);
    return &e;
}

void Tolven::commitEvent() noexcept
{
    if (pendingEvents < kEventRingSize)
        ++pendingEvents;
}

i32 Tolven::processEvents(const TolvenEventList* list)
{
    if (list == nullptr)
        return 1;
    const int count = std::clamp(list->numEvents, 0, kMaxEventsPerBlock);
    for (int i = 0; i < count; ++i)
    {
        const TolvenMidiEvent* ev = list->events[i];
        if (ev == nullptr || ev->type != 1)
            continue;
        const u8 status = ev->midiData[0];
        if (status < 0x80 || status >= 0xF0)
            continue;
        // Maps the status byte to 0 to 6, for example 0x93 to (0x90 - 0x80) / 16 = 1. System
        // messages from 0xF0 upwards were dropped above.
        const int kind = ((status & 0xF0) - 0x80) / 16;
        const u8 d1 = ev->midiData[1] & 0x7F;
        const u8 d2 = ev->midiData[2] & 0x7F;
        // MIDI lets a note-on with velocity 0 stand for a note-off.
        const bool isNoteOff = kind == 0 || (kind == 1 && d2 == 0);

        // A full ring refuses new events, keeping room for note-offs so that no note hangs.
        if (pendingEvents >= kEventRingSize || (!isNoteOff && pendingEvents >= kEventRingSize - kNoteOffReserve))
            continue;

        const i8 channel = i8(channelMap[status & 0x0F] & 15);
        auto& e = ring[size_t(ringWrite)];
        e.inUse = 1;
        e.time = ev->deltaFrames;
        e.channel = channel;
        e.note = 0;
        e.detune = 0;
        e.code = -1;
        ringWrite = (ringWrite + 1) & (kEventRingSize - 1);

        switch (kind)
        {
        case 0:
        case 1:
        {
            const f32 v = f32(d2) * kInv127;
            const f32 c = std::clamp(velocityCurve[channel], -1.0f, 1.0f);
            // A curve setting of 0 gives k = -1 and a denominator of 1, so velocity passes
            // unchanged. The factor 0.49 keeps the divisor between 0.01 and 0.99, never zero. At
            // half velocity, +1 lifts the result to about 0.99 and -1 lowers it to 0.01.
            const f32 k = 1.0f - 1.0f / (0.49f * c + 0.5f);
            const f32 denominator = (v - 1.0f) * k + v;
            const f32 curved = denominator != 0.0f ? v / denominator : v;
            if (!isNoteOff)
            {
                const int note = std::clamp(int(transpose[channel]) + int(d1), 0, 127);
                // Remembers which note the raw key produced, so its note-off reaches the same note
                // even if transpose changes meanwhile. With transpose at 12, key 60 stores 72, and
                // the release looks up 72 whatever transpose is by then.
                noteMemory[channel][d1] = i8(note);
                e.code = TolvenEvent::kNoteOn;
                e.note = i8(note);
                e.detune = ev->detune;
                e.intValue = i32(curved * 127.99f);
                // The floor keeps a note-on's value above zero, however steep the curve.
                e.value = std::max(curved, kInv127);
            }
            else
            {
                const int remembered = noteMemory[channel][d1];
                e.code = TolvenEvent::kNoteOff;
                e.note = i8(remembered > 0 ? remembered : 0);
                e.intValue = i32(curved * 127.99f);
                e.value = curved;
            }
            break;
        }
        case 2:
            e.code = TolvenEvent::kPolyPressure;
            e.note = i8(std::min<int>(d1, 127));
            e.intValue = d2;
            e.value = f32(d2) / 127.0f;
            break;
        case 3:
            e.code = d1;
            e.intValue = d2;
            e.value = f32(d2) / 127.0f;
            break;
        case 4:
            e.code = TolvenEvent::kProgramChange;
            e.intValue = d1;
            break;
        case 5:
            e.code = TolvenEvent::kChannelPressure;
            e.intValue = d1;
            e.value = f32(d1) / 127.0f;
            break;
        case 6:
        {
            const i32 b = i32(d2) * 128 + i32(d1);
            e.code = TolvenEvent::kPitchBend;
            e.intValue = b;
            // Two divisors make both the centre and the top exact: 8192 / 16384 = 0.5 and 16383 /
            // 16383 = 1.
            e.value = b <= 8192 ? f32(b) / 16384.0f : f32(b) / 16383.0f;
            break;
        }
        default: break;
        }
        ++pendingEvents;
    }
    return 1;
}

// Feeds a note through processEvents as if it had arrived from the host, so channel map, transpose
// and velocity curve apply. Velocity 0 becomes a note-off. The local event may go out of scope
// because the ring keeps its own copy of the fields.
void Tolven::sendNoteOn(i32 note, i32 velocity, i32 deltaFrames)
{
    TolvenMidiEvent ev;
    ev.deltaFrames = deltaFrames;
    ev.midiData[0] = 0x90;
    ev.midiData[1] = u8(note & 0x7F);
    ev.midiData[2] = u8(velocity & 0x7F);
    auto list = std::make_unique<TolvenEventList>();
    list->numEvents = 1;
    list->events[0] = &ev;
    processEvents(list.get());
}

// Delivers queued events whose internal time lies before limit, passing notes their offset from
// sliceStart. It stops at the first event that is too late, so events must be queued in time
// order: an earlier one behind it has to wait.
void Tolven::dispatchEvents(i32 limit, i32 activity, i32 sliceStart) noexcept
{
    const i32 frames = std::max(1, internalFrames);
    const i32 host = std::max(1, hostFrames);
    while (pendingEvents > 0)
    {
        auto& e = ring[size_t(ringRead)];
        // Event times count host frames and must be scaled to internal ones. With 512 host and 470
        // internal frames, time 256 becomes 235. The 64-bit product avoids overflow, and the clamp
        // below keeps late stamps inside the block.
        const i64 scaled = i64(std::max(0, e.time)) * frames / host;
        const i32 t = i32(std::min<i64>(frames - 1, scaled));
        if (t >= limit)
            break;
        const i32 channel = e.channel & 15;
        activityCounters[channel] = activity;
        switch (e.code)
        {
        case TolvenEvent::kNoteOn: noteOn(channel, e.note, i8(e.intValue), e.detune, t - sliceStart); break;
        case TolvenEvent::kNoteOff: noteOff(channel, e.note, i8(e.intValue), e.detune, t - sliceStart); break;
        case TolvenEvent::kChannelPressure: channelPressure(channel, e.value); break;
        case TolvenEvent::kPitchBend: pitchBend(channel, e.value); break;
        default:
            if (e.code >= 0 && e.code <= 127)
            {
                // The channel reset for controller 123 happens inside this call, before the
                // sustain pedals of all channels are released.
                controlChange(channel, e.code, e.value);
                if (e.code == 123 && e.intValue == 0)
                    for (int c = 0; c < kNumChannels; ++c)
                        sustainChanged(c, false);
                else if (e.code == 64)
                    sustainChanged(channel, e.intValue >= 64);
            }
            break;
        }
        // The slot is given back only after the handler returns, because e still refers to it
        // during the call.
        e.inUse = 0;
        ringRead = (ringRead + 1) & (kEventRingSize - 1);
        --pendingEvents;
    }
}

void Tolven::resetControllers() noexcept
{
    for (auto& c : channels)
        c->resetControllers();
}

// Marks active note events as cut and no longer sounding, then resets the channels. The events
// stay in the active list; returning them to the pool is left to freeNoteEvent or initEventPool.
void Tolven::resetAllChannels() noexcept
{
    for (int i = 0; i < activeCount; ++i)
    {
        activeList[i]->sounding = 0;
        activeList[i]->cut = 1;
        activeList[i]->value = 0;
    }
    for (auto& c : channels)
        c->reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Modules and effects

void Tolven::addModule(IDSPModule* module, const char* format, ...)
{
    if (module == nullptr)
        return;
    ModuleEntry entry;
    entry.module = module;
    va_list args;
    va_start(args, format);
    formatLabel(entry.label, "md:", format, args);
    va_end(args);
    modules.push_back(entry);
    // A module can join at any time, so it gets the current clock, rates and buffers here.
    // setSampleRate and setBlockSize pass on later changes to registered modules.
    module->setTimeInfo(&timeBlock);
    module->setControlRate(controlRate);
    module->setSampleRate(internalRate);
    module->setBuffers(buffers[kFirstModuleBuffer], internalBlockSize);
}

// Acts only on a registered module: an unknown pointer is neither erased nor deleted. With destroy
// false, ownership stays with the caller.
void Tolven::removeModule(IDSPModule* module, bool destroy)
{
    const auto it = std::find_if(modules.begin(), modules.end(), [module](const auto& e) { return e.module == module; });
    if (it == modules.end())
        return;
    if (destroy)
        delete module;
    modules.erase(it);
}

void Tolven::addEffect(IEffect* effect, const char* format, ...)
{
    if (effect == nullptr)
        return;
    EffectEntry entry;
    entry.effect = effect;
    va_list args;
    va_start(args, format);
    formatLabel(entry.label, "", format, args);
    va_end(args);
    effects.push_back(entry);
    if (internalRate != 0.0f && lastRateSet != 1.0f)
        effect->setSampleRate(internalRate);
    if (internalBlockSize != 0)
        effect->setBlockSize(u32(internalBlockSize));
}

// ---------------------------------------------------------------------------------------------------------------
// Configuration

void Tolven::setSampleRate(f32 h)
{
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(h > 0.0f))
        return;
    hostRate = h;
    if (h == lastRateSet)
        return;
    lastRateSet = h;
    internalRate = description->fixedInternalRate ? 44100.0f : h;
    // Internal frames per host frame. A fixed internal rate under a 48,000 Hz host gives 44100 /
    // 48000 = 0.91875, which setBlockSize uses to size the buffers.
    rateRatio = internalRate / h;
    for (auto& r : resamplers)
        r->setRates(h, internalRate);
    internalRateRatio = 44100.0f / internalRate;
    timeBlock.sampleRate = internalRate;
    for (auto& m : modules)
        m.module->setSampleRate(internalRate);
    for (auto& e : effects)
        e.effect->setSampleRate(internalRate);
    // A rate change alone must still size the internal buffers for the new ratio.
    if (maxHostBlock > 0)
        setBlockSize(maxHostBlock);
}

void Tolven::setBlockSize(i32 m)
{
    if (m < 1)
        return;
    maxHostBlock = m;
    for (auto& r : resamplers)
        r->setBlockSize(m);
    // Rounds down to a multiple of 16 and adds 16, so there is always room beyond the scaled
    // block: 512 frames at ratio 1 give 528, and at 0.91875 they give 480. Multiples of 16 floats
    // also keep each buffer on the block's 16-byte alignment.
    const i32 size = (i32(f32(m) * rateRatio) / 16) * 16 + 16;
    if (size != internalBlockSize || bufferBlock == nullptr)
    {
        alignedFree(bufferBlock);
        bufferBlock = static_cast<f32*>(alignedMalloc(size_t(kNumBuffers) * size_t(size) * sizeof(f32), 16));
        if (bufferBlock == nullptr)
        {
            internalBlockSize = 0;
            std::fill(std::begin(buffers), std::end(buffers), nullptr);
            return;
        }
        std::memset(bufferBlock, 0, size_t(kNumBuffers) * size_t(size) * sizeof(f32));
        internalBlockSize = size;
        for (int i = 0; i < kNumBuffers; ++i)
            buffers[i] = bufferBlock + size_t(i) * size_t(size);
        // The old block has been freed, so modules must receive the new addresses before they run
        // again.
        for (auto& mod : modules)
            mod.module->setBuffers(buffers[kFirstModuleBuffer], size);
        for (auto& e : effects)
            e.effect->setBlockSize(u32(size));
    }
}

void Tolven::suspend()
{
    processingActive = 0;
    for (auto& r : resamplers)
        r->reset();
}

void Tolven::resume()
{
    processingActive = 1;
    // A zero counter makes the next block fire a control tick at its first frame.
    tickCounter = 0.0f;
}

// A nonzero keep spares modules, effects, queued events, buffers and gains, and resets just the
// note pool and channels. With zero everything goes, and the zeroed current gains make the output
// fade in again.
void Tolven::resetEngine(i32 keep)
{
    if (keep == 0)
    {
        tickCounter = 0.0f;
        for (auto& m : modules)
            m.module->reset();
        for (auto& e : effects)
            e.effect->reset();
        for (int i = 0; i < kEventRingSize; ++i)
            ring[size_t(i)] = TolvenEvent{};
        ringRead = ringWrite = pendingEvents = 0;
        if (bufferBlock != nullptr)
            std::memset(bufferBlock, 0, size_t(kNumBuffers) * size_t(internalBlockSize) * sizeof(f32));
        std::fill(std::begin(currentGains), std::end(currentGains), 0.0f);
    }
    initEventPool();
    for (auto& c : channels)
        c->reset();
}

// Asks outputStage for a fade and waits at least 20 ms, or one internal block if that is longer,
// before taking the lock. The wait must come before enter(): once the lock is held, prepareBlock
// fails and no further block can fade. Pair each call with unlockAndResume.
void Tolven::suspendAndLock()
{
    // A thread that holds the lock already keeps the audio thread out: there is no block left to fade in.
    if (processingActive && !engineLock.heldByThisThread())
    {
        fadeOutRequest = 1;
        const f32 rate = internalRate > 0.0f ? internalRate : 44100.0f;
        sleepMilliseconds(std::max(20, i32(f32(internalBlockSize) * 1000.0f / rate)));
    }
    engineLock.enter();
}

void Tolven::unlockAndResume()
{
    // The output comes back when the outermost hold ends.
    if (engineLock.heldOnceByThisThread()) fadeOutRequest = 0;
    engineLock.exit();
}

void Tolven::setTuningTable(const f32* pitches)
{
    ScopedCriticalRegion scoped(engineLock);
    // Notes started under the old table are cut first, and the lock keeps rendering out until all
    // 128 entries are replaced. A null table restores one semitone per key.
    resetAllChannels();
    for (int i = 0; i < 128; ++i)
        tuning[i] = pitches != nullptr ? pitches[i] : f32(i);
}

// Returns the semitone in the low byte and signed cents from -50 to 50 above it. Note 60 with 70
// cents in the default table is 60.7, which becomes semitone 61 and -30 cents. An arithmetic shift
// right by 8 recovers the cents.
i32 Tolven::getTunedNote(i32 note, i32 cents) const noexcept
{
    const f32 x = f32(cents) * 0.01f + tuning[std::clamp(note, 0, 127)];
    i32 semitone = i32(x);
    i32 c = i32((x - f32(i32(x))) * 100.0f);
    if (c >= 51)
    {
        c -= 100;
        semitone += 1;
    }
    if (c <= -51)
    {
        c += 100;
        semitone -= 1;
    }
    return (semitone & 0xFF) | (c << 8);
}

// ---------------------------------------------------------------------------------------------------------------
// Block processing

f64 Tolven::now() const noexcept
{
    return f64(juce::Time::getHighResolutionTicks()) * clockFactor;
}

// On true, the lock is held and the render floating-point mode is pushed, and both last until
// releaseBlock. On false, neither is held, and the caller must not render or call endBlock.
bool Tolven::prepareBlock(f32** inputs, f32** outputs, i32 frames) noexcept
{
    const int outs = numOutputs();
    const bool instrument = description->isInstrument != 0;
    // The audio thread never waits for the lock. While another thread holds it, an effect passes
    // its input through and an instrument outputs silence.
    if (!engineLock.tryEnter())
    {
        for (int i = 0; i < outs; ++i)
        {
            if (outputs[i] == nullptr)
                continue;
            const f32* in = (!instrument && inputs != nullptr && i < description->numInputs) ? inputs[i] : nullptr;
            // A host may process in place, so input and output can be the same memory; memmove
            // allows the overlap.
            if (in != nullptr)
                std::memmove(outputs[i], in, size_t(frames) * sizeof(f32));
            else if (instrument)
                std::fill_n(outputs[i], frames, 0.0f);
        }
        return false;
    }
    hostFrames = frames;
    fpStack.push(FPControlStack::renderMode(FPControlStack::current()));

    i32 internal = frames;
    for (int i = 0; i < outs; ++i)
    {
        renderBuffers[i] = nullptr;
        if (outputs[i] == nullptr)
            continue;
        const f32* in = (!instrument && inputs != nullptr && i < description->numInputs) ? inputs[i] : nullptr;
        const i32 f = resamplers[i]->processInput(in, frames);
        if (i == 0)
            internal = f;
        renderBuffers[i] = resamplers[i]->getRenderBuffer(outputs[i]);
    }
    // The first output's resampler decides the internal length, capped at the allocated size so
    // that rendering cannot run past the buffers.
    internalFrames = std::min(internal, internalBlockSize);
    frameRatio = f32(internalFrames) / f32(frames);
    updateTime(internalFrames);
    return true;
}

void Tolven::updateTime(i32 frames) noexcept
{
    auto& tb = timeBlock;
    f64 bpm = 120.0;
    if (hostTimeInfo != nullptr && (hostTimeInfo->flags & TolvenTimeInfo::kTempoValid) != 0)
    {
        tb.host = *hostTimeInfo;
        if (hostTimeInfo->tempo >= 1.0)
            bpm = hostTimeInfo->tempo;
    }
    // An override above 10 replaces the tempo outright, while one below -0.1 scales it: -2 turns
    // 120 BPM into 240. Values in between leave the host tempo alone.
    const f64 override = loadShared(tempoOverride);
    if (override > 10.0)
        bpm = override;
    else if (override < -0.1)
        bpm *= -override;
    tb.host.tempo = bpm;
    storeShared(tempo, f32(bpm));
    inverseTempo = 1.0f / f32(bpm);

    // A changed host position is taken over as it stands. If it has not moved, the position runs
    // on from the frame count: 512 frames at 48,000 Hz and 120 BPM add about 0.0213 quarter notes.
    if (tb.host.ppqPos != tb.lastHostSongPosition)
    {
        tb.lastHostSongPosition = tb.host.ppqPos;
        tb.songPosition = tb.host.ppqPos;
    }
    else
    {
        tb.songPosition += f64(frames) / 60.0 * bpm / f64(internalRate);
    }
    tb.wholeNotePosition = tb.songPosition * 0.25;
    tb.tempo = bpm;
    tb.sampleRate = internalRate;

    const f64 r = description->controlRate;
    tb.controlRateSetting = r;
    tb.samplesPerTick = f64(internalRate) / r;
    // A setting of 1 or more is a rate in Hz. Below 1 the rate follows the tempo as bpm / (240 *
    // r), so 0.001 at 120 BPM gives 500 Hz. updateTime runs for every prepared block, so tempo
    // changes take effect there.
    if (r >= 1.0)
    {
        controlRate = f32(r);
        tb.tempoSynced = 0;
    }
    else
    {
        tb.tempoSynced = 1;
        tb.wholeNotesPerTick = 240.0 * r;
        controlRate = f32(bpm / (240.0 * r));
        tb.samplesPerTick = f64(internalRate) / f64(controlRate);
    }
}

void Tolven::processReplacing(f32** inputs, f32** outputs, i32 frames)
{
    if (outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr || frames < 1)
        return;
    if (maxHostBlock < 1 || bufferBlock == nullptr)
    {
        // Not prepared: nothing may be rendered into buffers that do not exist.
        for (int i = 0; i < numOutputs(); ++i)
            if (outputs[i] != nullptr)
                std::fill_n(outputs[i], frames, 0.0f);
        return;
    }
    // A host block larger than announced is rendered in announced-size pieces.
    i32 done = 0;
    f32* inPieces[kMaxOutputs];
    f32* outPieces[kMaxOutputs];
    while (done < frames)
    {
        const i32 n = std::min(maxHostBlock, frames - done);
        for (int i = 0; i < kMaxOutputs; ++i)
        {
            // Both piece arrays have kMaxOutputs entries, with null for a channel that is absent,
            // so processSlice and prepareBlock can index them without knowing the host's layout.
            inPieces[i] = (inputs != nullptr && i < description->numInputs && inputs[i] != nullptr) ? inputs[i] + done
                                                                                                    : nullptr;
            outPieces[i] = (i < numOutputs() && outputs[i] != nullptr) ? outputs[i] + done : nullptr;
        }
        processSlice(inputs != nullptr ? inPieces : nullptr, outPieces, n);
        done += n;
    }
}

void Tolven::processSlice(f32** inputs, f32** outputs, i32 frames) noexcept
{
    if (clockFactor > 0.0)
        blockStartTime = now();
    if (!prepareBlock(inputs, outputs, frames))
    {
        // No internal length was worked out for this block, so the last rendered one stands in for
        // it.
        blockSkipped(lastInternalFrames);
        updateCpuLoad(frames);
        return;
    }
    const i32 F = internalFrames;
    lastInternalFrames = F;
    // Half a second in frames plus this block. lowerActivity subtracts the block again at its end,
    // so a fresh event shows close to full activity rather than slightly less.
    const i32 activity = i32(hostRate * 0.5f) + frames;
    beginBlock(renderBuffers, F);

    // With this flag, events due before the next tick reach the engine before any of this block is
    // rendered; otherwise they wait for that tick.
    if (description->dispatchBeforeFirstSlice)
        dispatchEvents(i32(tickCounter), activity, 0);

    const int outs = numOutputs();
    f32* slice[kMaxOutputs] = {};
    i32 offset = 0;
    i32 remaining = F;
    const f32 safeControlRate = controlRate > 0.0f ? controlRate : 1000.0f;
    while (remaining > 0)
    {
        const i32 n = i32(tickCounter);
        // The next tick lies beyond this block, so the rest is rendered in one go and the counter
        // keeps the distance still to cover. Ticks thus stay evenly spaced across block borders.
        if (remaining < n)
        {
            tickCounter -= f32(remaining);
            for (int i = 0; i < outs; ++i)
                slice[i] = renderBuffers[i] != nullptr ? renderBuffers[i] + offset : nullptr;
            render(slice, remaining);
            break;
        }
        if (n > 0)
        {
            for (int i = 0; i < outs; ++i)
                slice[i] = renderBuffers[i] != nullptr ? renderBuffers[i] + offset : nullptr;
            render(slice, n);
            offset += n;
        }
        const f32 s = internalRate / safeControlRate;
        // Keeps the fraction so the tick rate does not drift. At 44,100 Hz and 1,000 ticks per
        // second the step is 44.1: slices are 44 frames long until the saved tenths add up to an
        // extra frame.
        tickCounter = tickCounter - f32(n) + s;
        // Events for the coming slice go out before controlTick, so that tick already sees the new
        // notes and controllers.
        dispatchEvents(offset + i32(s), activity, offset);
        controlTick();
        remaining -= n;
    }

    afterRender(renderBuffers, F);
    outputStage(F);
    endBlock(renderBuffers, F);
    updateCpuLoad(frames);
}

void Tolven::outputStage(i32 frames) noexcept
{
    const int outs = numOutputs();
    const bool fading = fadeOutRequest.load(std::memory_order_relaxed) != 0;
    const bool metering = description->outputMetering != 0 && editorOpen.load(std::memory_order_relaxed) != 0;
    for (int i = 0; i < outs; ++i)
    {
        f32* x = renderBuffers[i];
        if (x == nullptr)
            continue;
        const f32 target = fading ? 0.0f : targetGains[i];
        f32 g = currentGains[i];
        if (std::fabs(target - g) >= kGainEpsilon)
        {
            for (i32 k = 0; k < frames; ++k)
            {
                x[k] *= g;
                // Moves 0.75% of the remaining distance per sample, a time constant of about 133
                // samples, so gain changes do not click. Once within kGainEpsilon, the branch
                // below snaps to the target.
                g += (target - g) * 0.0075f;
            }
        }
        else
        {
            // A settled gain near zero clears the buffer, and one near unity costs no
            // multiplication.
            if (target < kGainEpsilon)
                std::fill_n(x, frames, 0.0f);
            else if (std::fabs(1.0f - target) >= kGainEpsilon)
                for (i32 k = 0; k < frames; ++k)
                    x[k] *= target;
            g = target;
        }
        currentGains[i] = g;
        if (metering)
        {
            f32 level = outputLevels[i].load(std::memory_order_relaxed);
            for (i32 k = 0; k < frames; ++k)
                level += (std::fabs(x[k]) - level) * 0.1f;
            outputLevels[i].store(level, std::memory_order_relaxed);
        }
    }
    lowerActivity();
}

// Counts each channel's activity down by the rendered frames and calls midiActivity only when the
// value has changed, so an idle channel causes no calls.
void Tolven::lowerActivity() noexcept
{
    const f32 half = hostRate * 0.5f;
    for (int c = 0; c < kNumChannels; ++c)
    {
        if (activityCounters[c] != 0)
            activityCounters[c] = std::max(0, activityCounters[c] - internalFrames);
        if (activityCounters[c] != reportedActivity[c])
        {
            reportedActivity[c] = activityCounters[c];
            midiActivity(c, half > 0.0f ? f32(activityCounters[c]) / half : 0.0f, half);
        }
    }
}

void Tolven::updateCpuLoad(i32 frames) noexcept
{
    if (clockFactor <= 0.0 || frames < 1)
        return;
    const f64 elapsed = now() - blockStartTime;
    // Elapsed time over the block's real duration, smoothed with nine tenths of the previous
    // value. A steady 5 ms spent on 10 ms blocks settles near 0.5.
    cpuLoad.store(elapsed * 0.09999 * f64(hostRate) / f64(frames) + cpuLoad.load(std::memory_order_relaxed) * 0.9,
                  std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------------------
// Program and bank files

namespace
{
void putBig(u8* p, u32 v)
{
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

u32 getBig(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
} // namespace

// The file is written beside the target and renamed over it only when every byte is on disk, so a failed save
// never leaves a damaged or empty preset where the user's file was.
bool Tolven::writeFxp(const juce::File& file, bool bank)
{
    // Held for the whole write: another thread's state call cannot free it under us.
    const auto blob = shareChunk(!bank);
    // The upper limit lets the size fit the signed 32-bit count that loadFXPData also enforces.
    if (blob == nullptr || blob->empty() || blob->size() > 0x7fffffffu)
        return false;
    const i32 size = i32(blob->size());
    const size_t headerSize = bank ? 160 : 60;
    std::vector<u8> header(headerSize, 0);
    std::memcpy(header.data(), "CcnK", 4);
    // Multi-byte fields are big-endian, and this one leaves out the first 8 bytes. A 1,000-byte
    // program chunk makes a 1,060-byte file with 1052 here; the chunk size itself fills the last
    // four header bytes.
    putBig(&header[4], u32(size) + u32(headerSize - 8));
    std::memcpy(&header[8], bank ? "FBCh" : "FPCh", 4);
    putBig(&header[12], 1);
    putBig(&header[16], description->pluginCode);
    putBig(&header[20], description->version);
    putBig(&header[headerSize - 4], u32(size));

    if (file.isDirectory() || !createFolder(file.getParentDirectory()))
        return false;
    const juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    const juce::File& scratch = temporary.getFile();
    {
        juce::FileOutputStream out(scratch);
        if (!out.openedOk() || !out.write(header.data(), header.size()) || !out.write(blob->data(), blob->size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (scratch.getSize() != juce::int64(headerSize) + size)
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool Tolven::saveFXP(const juce::File& file)
{
    return writeFxp(file, false);
}

bool Tolven::saveFXPBank(const juce::File& file)
{
    return writeFxp(file, true);
}

bool Tolven::loadFXP(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return false;
    return loadFXPData(data);
}

bool Tolven::loadFXPData(const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const u8*>(data.getData());
    const size_t size = data.getSize();
    if (bytes == nullptr || size < 24)
        return false;
    u8 head[24] = {};
    std::memcpy(head, bytes, 24);
    // The plugin code must match, so a preset from another plugin is refused before any of its
    // state reaches setChunk.
    if (std::memcmp(head, "CcnK", 4) != 0 || getBig(&head[16]) != description->pluginCode)
        return false;
    const bool program = std::memcmp(&head[8], "FPCh", 4) == 0;
    const bool bank = std::memcmp(&head[8], "FBCh", 4) == 0;
    if (!program && !bank)
        return false;
    // The chunk size sits at byte 56 in a program and 156 in a bank, with the data right behind
    // it. Checking size against start first also keeps the subtraction size - start below from
    // wrapping round.
    const size_t sizeAt = program ? 56 : 156;
    const size_t start = sizeAt + 4;
    if (size < start)
        return false;
    const u32 n = getBig(bytes + sizeAt);
    // A chunk size past the end of the file is refused: the engine never reads beyond the bytes present.
    if (n > size - start || n > u32(0x7fffffff))
        return false;
    return setChunk(bytes + start, i32(n), program) == i32(n);
}
} // namespace Tarq
