// The control tick: preview notes, modulation amounts and the main matrix, layer modulators, pitch bend, vibrato,
// main LFOs and the update of every voice and its oscillators.
#include "engine/ModulationCurve.h"
#include "engine/OS.h"
#include "engine/SlotModulation.h"
#include "engine/VoiceDestinations.h"
#include "dsp/primitives/Limit.h"
#include "foundation/SharedValues.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

using namespace Tarq;
namespace VD = VoiceDestinations;

namespace
{
float clamp01(float x) noexcept
{
    return std::clamp(x, 0.0f, 1.0f);
}

// A stored value moved by a preset-level modifier amount and its modulation.
float modifiedValue(int x, int amount, float modulation, bool on) noexcept
{
    const float value = float(x) / 127.0f;
    if (!on) return value;
    const int c = std::clamp(int(modulation * 127.99f) + amount, -127, 127);
    if (c == 0) return value;
    const float y = float(c) / 127.0f;
    return c < 0 ? value * (y + 1.0f) : value + y * (1.0f - value);
}

// The two modifier laws of the voice update.
float modifierLaw(float x, int amount, float modulation, bool on, bool bipolar, float K = 127.99f) noexcept
{
    if (!on) return x;
    const int c = std::clamp(int(modulation * K) + amount, -127, 127);
    if (c == 0) return x;
    const float y = float(c) / 127.0f;
    if (y > 0.0f) return x + y * (1.0f - x);
    return bipolar ? (x + 1.0f) * (1.0f + y) - 1.0f : x * (1.0f + y);
}

// Per stored byte value: as a source reads it (x / 127 and 2x / 127 - 1), and as a layer gain (x / 127, tripled
// above 0, then squared after adding 1). Worked out when compiling, with the arithmetic the update had.
struct ByteValue
{
    float unipolar, bipolar, layerGain;
};
constexpr std::array<ByteValue, 256> kByteValues = []
{
    std::array<ByteValue, 256> t{};
    for (int i = 0; i < 256; ++i)
    {
        const int b = int(i8(u8(i)));
        const float x = float(b);
        const float h = b > 0 ? x * 3.0f / 127.0f : x / 127.0f;
        t[size_t(i)] = {x / 127.0f, x * 2.0f / 127.0f - 1.0f, (1.0f + h) * (1.0f + h)};
    }
    return t;
}();
const ByteValue& byteValue(i8 b) noexcept
{
    return kByteValues[u8(b)];
}

float track(float t, float velocity) noexcept
{
    return t > 0.0f ? 1.0f + t * (velocity - 1.0f) : 1.0f + t * velocity;
}

// cos and sin on 0..pi/2 by short polynomials. They are evaluated on 0..pi/4 only, where they hold to about
// 1e-7; past it the two swap around pi/2 - theta, so a hard-panned voice leaves nothing on the other side.
void equalPower(float theta, float& c, float& s) noexcept
{
    const auto polynomials = [](float x, float& cosine, float& sine) {
        const float x2 = x * x;
        cosine = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24.0f + x2 * (-1.0f / 720.0f + x2 * (1.0f / 40320.0f))));
        sine = x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f)))));
    };
    constexpr float kHalfPi = 1.5707964f;
    if (theta <= kHalfPi * 0.5f)
        polynomials(theta, c, s);
    else
        polynomials(kHalfPi - theta, s, c);
}

LayerDSP::LfoDrive lfoDrive(const LFO_PRESET& l, float rateModulation, float depthModulation) noexcept
{
    LayerDSP::LfoDrive d;
    d.storedRate = float(l.speed);
    d.storedDepth = float(l.depth);
    d.rateEnvelopeAmount = float(l.speedAmount);
    d.depthEnvelopeAmount = float(l.depthAmount);
    d.rateModulation = rateModulation;
    d.depthModulation = depthModulation;
    return d;
}

constexpr int kAmpDestinations[5] = {VD::layerOwn("AmpAtk"), VD::layerOwn("AmpHld"), VD::layerOwn("AmpDcy"),
                                     VD::layerOwn("AmpSus"), VD::layerOwn("AmpRel")};
constexpr int kFilterDestinations[2][5] = {{VD::layerOwn("FltAtk1"), VD::layerOwn("FltHld1"), VD::layerOwn("FltDcy1"),
                                            VD::layerOwn("FltSus1"), VD::layerOwn("FltRel1")},
                                           {VD::layerOwn("FltAtk2"), VD::layerOwn("FltHld2"), VD::layerOwn("FltDcy2"),
                                            VD::layerOwn("FltSus2"), VD::layerOwn("FltRel2")}};
constexpr int kLfoDepth[4] = {VD::global("lfo1Dpt"), VD::global("lfo2Dpt"), VD::global("lfo3Dpt"),
                              VD::global("lfo4Dpt")};
constexpr int kLfoSpeed[4] = {VD::global("lfo1Spd"), VD::global("lfo2Spd"), VD::global("lfo3Spd"),
                              VD::global("lfo4Spd")};
constexpr int kAmpModDestinations[4] = {VD::global("ampAtk"), VD::global("ampDcy"), VD::global("ampSus"),
                                        VD::global("ampRel")};
constexpr int kFilterModDestinations[4] = {VD::global("fltAtk"), VD::global("fltDcy"), VD::global("fltSus"),
                                           VD::global("fltRel")};
constexpr int kLayerLfoSpeed[2] = {VD::layerOwn("lfo1s"), VD::layerOwn("lfo2s")};
constexpr int kLayerLfoDepth[2] = {VD::layerOwn("lfo1d"), VD::layerOwn("lfo2d")};
constexpr int kMultistage[4][2] = {{VD::layerOwn("env1s"), VD::layerOwn("env1d")},
                                   {VD::layerOwn("env2s"), VD::layerOwn("env2d")},
                                   {VD::layerOwn("env3s"), VD::layerOwn("env3d")},
                                   {VD::layerOwn("env4s"), VD::layerOwn("env4d")}};
constexpr int kSteps[2][3] = {{VD::layerOwn("stp1s"), VD::layerOwn("stp1d"), VD::layerOwn("stp1c")},
                              {VD::layerOwn("stp2s"), VD::layerOwn("stp2d"), VD::layerOwn("stp2c")}};
constexpr int kCutoff[2] = {VD::layerOwn("Cut"), VD::layerOwn("Cut2")};
constexpr int kResonance[2] = {VD::layerOwn("Res"), VD::layerOwn("Res2")};
constexpr int kSaturation[2] = {VD::layerOwn("Sat1"), VD::layerOwn("Sat2")};
constexpr int kEnvAmount[2] = {VD::layerOwn("FltEnv1"), VD::layerOwn("FltEnv2")};

// The preset-level ids all lie in the first word of presence bits.
static_assert(ParameterLayout::kOscillatorBase <= 64);

} // namespace

void OS::evaluateMainModMatrix() noexcept
{
    for (int i = 0; i < 24; ++i)
    {
        // The modulation page stores a slot's destination while this runs: one load per slot and tick. A slot
        // without one, as most are, is passed over before its record is read.
        const i32 destination = loadShared(mainModDestination[i]);
        // The output shown for a slot that feeds nothing is 0; only this thread writes it.
        mainModOutput[i] = 0.0f;
        if (destination == 0) continue;
        const MODMATRIX_SLOT& slot = preset.modMatrix[i];
        const int src = slot.src;
        const bool known = (src == 1 || src == 3 || (src >= 5 && src <= 44) || src == 47 || src == 48);
        if (!known || slot.depth == 0 || slot.enable == 0) continue;
        float v = 0.0f;
        int lfo = -1;
        if (src == 22 || src == 23)
            lfo = src - 22;
        else if (src == 47 || src == 48)
            lfo = src - 45;
        if (lfo >= 0)
        {
            v = slot.bipolar != 0 ? mainModulation.mainLfos[lfo].getBipolarValue(0)
                                  : mainModulation.mainLfos[lfo].getValue(0);
            v *= clamp01(float(mainModulation.knownLfoRecords[lfo].depth) / 127.0f +
                         destinations.getAll(kLfoDepth[lfo]));
        }
        else
        {
            if (src == 1)
                v = preset.modWheel;
            else if (src == 3)
                v = getParameter(44);
            else if (src == 5)
                v = preset.pitchBendWheel;
            else if (src >= 6 && src <= 13)
                v = getChannel(0).controllers[src + 10];
            else if (src >= 14 && src <= 21)
                v = getParameter(28 + src - 14);
            else if (src >= 24 && src <= 27)
                v = preset.macros[src - 24].value;
            else
                v = fxChains[src - 28].followerEnvelope(); // 28..43 the groups, 44 the main chain
            if (slot.bipolar != 0) v = 2.0f * v - 1.0f;
        }
        if (destination == VD::global("volume")) v = v * std::fabs(v);
        const float out = applyModulationCurve(v, slot.curve) * (1.0f / 127.0f) * float(slot.depth);
        mainModOutput[i] = out;
        destinations.accumulate(destination * 129 + 128, tickStamp, out);
    }
}

void OS::processPreviewNotes() noexcept
{
    // Never wait on the audio thread: a busy lock skips the preview step for this tick.
    if (previewPending.load(std::memory_order_acquire) == 0) return;
    const bool locking = previewLockEnabled;
    if (locking && !previewLock.tryEnter()) return;
    // Taken back before the slots are read: a note queued meanwhile sets it again, and a slot still waiting or
    // sounding sets it below.
    previewPending.exchange(0, std::memory_order_acq_rel);
    bool live = false;
    auto cut = [this](auto&& selects)
    {
        for (int i = 0; i < activeVoiceCount(); ++i)
        {
            NoteVoice& v = activeVoice(i);
            if (v.gate != 0 && v.stolen == 0 && selects(v))
            {
                v.gate = 0;
                v.stolen = 1;
                v.targetGains[0] = v.targetGains[1] = 0.0f;
            }
        }
    };
    if (previewStopCount != 0)
    {
        cut([](const NoteVoice&) { return true; });
        previewStopCount = 0;
    }
    for (auto& slot : previewNotes)
    {
        if (slot.note < 0) continue;
        const i32 t = getTunedNote(slot.note, 0);
        const int s = int(i8(t & 0xFF)), c = int(i8((t >> 8) & 0xFF));
        if (slot.startPending != 0)
        {
            const int before = slot.startDelay;
            if (slot.startDelay != 0) --slot.startDelay;
            live = true;
            if (before > 1) continue;
            slot.startPending = 0;
            if (startVoice(&layerTracker(slot.layer), slot.layer, s, 127, c) == nullptr)
                slot = PreviewNoteSlot::freeSlot();
            continue;
        }
        const int before = slot.remaining--;
        live = true;
        if (before > 1) continue;
        const int layer = slot.layer;
        cut([&](const NoteVoice& v) { return v.note == i8(s) && v.cents == i8(c) && v.record->layer == layer; });
        slot = PreviewNoteSlot::freeSlot();
    }
    if (live) previewPending.store(1, std::memory_order_relaxed);
    if (locking) previewLock.exit();
}

void OS::controlTick()
{
    // Mostly taken at the block's start already; a tick driven on its own takes them here.
    takeOverPendingSetups();
    processPreviewNotes();
    const u8 wasInProgress = tickInProgress;
    tickInProgress = 1;

    const u8 s = tickStamp;
    tickStamp = u8(s + 1);
    // The snapshot is read by the open editor's indicators only.
    const bool shown = editorOpen.load(std::memory_order_relaxed) != 0;
    destinations.purgeAndSnapshot(u8(s - 1), shown);
    shownVoiceCount.store(activeVoiceCount(), std::memory_order_relaxed);
    if (shown || voicesPublished != 0) publishNewestLayerVoices();
    publishedOscillatorVoiceTick.store(++oscillatorVoiceTick, std::memory_order_relaxed);
    evaluateMainModMatrix();

    const bool ampMod = (preset.ampMod.enable & ~(instance.sound.ampModFlags >> 1)) != 0;
    const bool fltMod = (preset.filterMod.enable & ~(instance.sound.filterModFlags >> 1)) != 0;
    ampModifierOn = ampMod;
    filterModifierOn = fltMod;

    // Every activity counter (oscillators, layers and their oscillators) counts down once per tick: only those
    // a note set lately, most of the 1,104 being at 0. Mostly none is: one word marks the words to look at.
    for (u32 words = activityLiveWords; words != 0; words &= words - 1)
    {
        const int w = __builtin_ctz(words);
        for (u64 bits = activityLive[w]; bits != 0; bits &= bits - 1)
        {
            const int b = __builtin_ctzll(bits);
            const int index = w * 64 + b;
            i32 c = activityCounter[index].load(std::memory_order_relaxed); // only this thread writes it
            if (c != 0) activityCounter[index].store(--c, std::memory_order_relaxed);
            if (c == 0) activityLive[w] &= ~(u64(1) << b);
        }
        if (activityLive[w] == 0) activityLiveWords &= ~(1u << w);
    }
    layerVoiceTickReady = 0;

    int layerVoices[kNumLayers] = {};
    u32 voicedLayers = 0;
    for (int i = 0; i < activeVoiceCount(); ++i)
    {
        const int L = activeVoice(i).record->layer;
        ++layerVoices[L];
        voicedLayers |= 1u << L;
    }
    arpLeadLayer = -1;
    // A layer outside these would only be marked as waiting for its next voice: its arpeggiator is off, it has
    // no voice and nothing that runs on its own.
    const u32 visited = loadShared(playableLayers) | sourceRunningLayers | arpActiveLayers | voicedLayers;
    layerSettingsPending |= ~visited & ((1u << kNumLayers) - 1);
    u32 arpActive = 0;
    for (u32 bits = visited; bits != 0; bits &= bits - 1)
    {
        const int L = __builtin_ctz(bits);
        const LAY_PRESET& lay = preset.layers[L];
        LayerPlayState& play = layerPlay[L];
        play.arpActive = false;
        if (loadShared(lay.properties.playable) != 0)
        {
            const u8 feature = preset.featureMatrix[L].mute;
            runSequencer(L, feature);
            PatternPlayer& p = play.pattern;
            if (const ARP_PRESET* arp = layerArp(L))
            {
                play.arpActive = true;
                arpActive |= 1u << L;
                if (arpLeadLayer < 0) arpLeadLayer = L;
                if (p.running == 0)
                {
                    p.running = 1;
                    p.generator.reset();
                }
                const PORTAMENTO_PRESET* glide = layerGlide(L);
                p.chordMode = arp->mode == 5 ? 1 : 0;
                p.glide = glide != nullptr && glide->mode > 0 && arp->mode != 5 ? 1 : 0;
                p.stepLength = PatternPlayer::stepTableValue(arp->speed);
                p.strum = arp->strumDelay;
                const double g = double(destinations.getAll(VD::tail("arpGate"))) + double(arp->gate) / 127.0;
                p.gateLength = p.stepLength * (g <= 0.0 ? 0.01 : g <= 1.0 ? g : 1.0);
                stepPatternPlayer(p, L, feature);
            }
            else if (p.running != 0)
            {
                p.running = 0;
                p.generator.reset();
                releaseLayerVoices(L);
            }
        }

        // Only voices read a layer's settings, so a silent layer waits for its next voice; the sources that
        // run on their own (arpeggiated LFOs, layer-wide envelopes and steps) keep it ticking.
        const LayerDSP& dsp = layers[L];
        const bool freeRunning =
            play.arpActive || LayerDSP::anyEnabled(dsp.msegEnabled) || LayerDSP::anyEnabled(dsp.stepEnabled);
        if (layerVoices[L] == 0 && !freeRunning)
            layerSettingsPending |= 1u << L;
        else
            tickLayerSettings(L);
    }
    arpActiveLayers = arpActive;
    if (arpLeadLayer < 0) arpLeadLayer = 0;
    // Only the open editor's marks read the play positions.
    if (editorOpen.load(std::memory_order_relaxed) != 0) publishArpPositions();

    // Pitch bend, smoothed towards its target.
    const PITCHBEND_PRESET& pb = preset.pitchBend;
    if (pb.enable == 0)
        mainModulation.pitchBendAmount = 0.0f;
    else
    {
        const float b = 2.0f * preset.pitchBendWheel - 1.0f;
        const float range = b >= 0.0f ? float(pb.up) : -float(pb.down);
        const float target = 12.0f * destinations.getAll(VD::global("pitch")) + b * range;
        const float step = float(pb.speed) * 0.9f / 127.0f + 0.1f;
        mainModulation.pitchBendAmount = mainModulation.pitchBendAmount > target
                                             ? std::max(target, mainModulation.pitchBendAmount - step)
                                             : std::min(target, mainModulation.pitchBendAmount + step);
    }

    // Vibrato.
    float vibrato = 0.0f;
    const VIBRATO_PRESET& vib = preset.vibrato;
    if (vib.enable != 0)
    {
        const float wheel = preset.modWheel;
        float q = 0.0f;
        switch (vib.source)
        {
        case 0:
            q = wheel * wheel;
            break;
        case 1:
            q = getParameter(44);
            break;
        case 2:
            q = clamp01(getParameter(44) + wheel * wheel);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            q = getParameter(36 + vib.source - 3);
            break;
        default:
            break;
        }
        mainModulation.vibratoLfo.setRate(float(vib.speed) / 254.0f);
        mainModulation.vibratoLfo.tick(0);
        vibrato = q * 3.0f / 127.0f * mainModulation.vibratoLfo.getBipolarValue(0) * float(vib.depth);
    }

    // The four main LFOs, read by the next tick's main matrix.
    tickMainLfoSettings();
    for (int k = 0; k < 4; ++k)
    {
        const USER_LFO_PRESET& u = mainModulation.knownLfoRecords[k];
        mainModulation.mainLfos[k].setTempoSync(u.sync != 0 ? 1.0f : 0.0f);
        float rate = u.sync != 0 ? float(u.syncSpeed) / 23.0f : float(u.speed) / 254.0f;
        rate = clamp01(rate + destinations.getAll(kLfoSpeed[k]));
        mainModulation.mainLfos[k].setRate(rate);
        mainModulation.mainLfos[k].tick(0);
    }

    // The slots' hold timers count down too, only in the slots a note set them in.
    for (u64 bits = oscillatorTimersLive; bits != 0; bits &= bits - 1)
    {
        const int k = __builtin_ctzll(bits);
        ORVEL_OSCILLATOR& o = oscillators[k];
        if (o.holdTimer != 0) --o.holdTimer;
        if (o.holdTimer == 0) oscillatorTimersLive &= ~(u64(1) << k);
    }

    // A prefetch of the next voice's state made 16 and 64 voices slower: the voices update one after another.
    const int voiceCount = activeVoiceCount();
    for (int i = 0; i < voiceCount; ++i)
        updateVoice(activeVoice(i), vibrato);

    tickFxGroups();
    tickInProgress = wasInProgress;
}

// The runs of record bytes the caches check, each one block in its record.
static_assert(offsetof(LAY_PRESET, amp) == offsetof(LAY_PRESET, filters) + 2 * sizeof(FILTER_PRESET));
static_assert(offsetof(OS_PRESET, ampMod) == offsetof(OS_PRESET, filterMod) + sizeof(FILTER_MOD_PRESET));
static_assert(offsetof(OS::LayerSettingsInputs, amp) ==
              offsetof(OS::LayerSettingsInputs, filters) + 2 * sizeof(FILTER_PRESET));
static_assert(offsetof(OS::LayerSettingsInputs, ampMod) ==
              offsetof(OS::LayerSettingsInputs, filterMod) + sizeof(FILTER_MOD_PRESET));
static_assert(offsetof(LFO_PRESET, depthAmount) < sizeof(OS::LayerSettingsInputs::lfos[0]));

namespace
{
constexpr size_t kLayerRecordBytes = 2 * sizeof(FILTER_PRESET) + sizeof(AMP_PRESET);
constexpr size_t kModifierBytes = sizeof(FILTER_MOD_PRESET) + sizeof(AMP_MOD_PRESET);

// Whether the N record bytes at source differ from the copy at known, which takes them over when they do. The
// editor writes the record while the tick reads it: the bytes are loaded as atomic bytes, once, and everything
// after works from the copy.
template <size_t N>
bool takeOver(void* known, const void* source) noexcept
{
    auto* k = static_cast<unsigned char*>(known);
    const auto* s = static_cast<const unsigned char*>(source);
    unsigned char now[N];
    unsigned diff = 0;
    for (size_t i = 0; i < N; ++i)
    {
        now[i] = loadShared(s[i]);
        diff |= unsigned(now[i] ^ k[i]);
    }
    if (diff == 0) return false;
    std::memcpy(k, now, N);
    return true;
}

// The same for values worked out in the tick, one at a time and by their bits. The values go straight from
// registers into the copy: read back as a block from where they were just stored, they would wait for the stores.
struct ValueTakeOver
{
    float* known;
    u32 diff = 0;
    void operator()(int i, float value) noexcept
    {
        diff |= std::bit_cast<u32>(known[i]) ^ std::bit_cast<u32>(value);
        known[i] = value;
    }
};

// All values 0, the common case where nothing modulates them.
template <size_t N>
bool takeOverZeros(float (&known)[N]) noexcept
{
    u32 bits = 0;
    for (size_t i = 0; i < N; ++i)
        bits |= std::bit_cast<u32>(known[i]);
    if (bits == 0) return false;
    std::fill(std::begin(known), std::end(known), 0.0f);
    return true;
}

template <typename T>
bool takeOver(T& known, T value) noexcept
{
    static_assert(std::is_integral_v<T>);
    const bool differs = known != value;
    known = value;
    return differs;
}

bool takeOver(float& known, float value) noexcept
{
    const bool differs = std::bit_cast<u32>(known) != std::bit_cast<u32>(value);
    known = value;
    return differs;
}
} // namespace

namespace
{
constexpr u64 bitsOf(std::initializer_list<int> ids) noexcept
{
    u64 bits = 0;
    for (int id : ids)
        bits |= u64(1) << id;
    return bits;
}
constexpr u64 kAmpModBits = bitsOf({VD::global("drive"), kAmpModDestinations[0], kAmpModDestinations[1],
                                    kAmpModDestinations[2], kAmpModDestinations[3]});
constexpr u64 kFilterModBits = bitsOf(
    {kFilterModDestinations[0], kFilterModDestinations[1], kFilterModDestinations[2], kFilterModDestinations[3]});
constexpr u64 kVoiceTickBits = bitsOf({VD::global("volume"), VD::global("pan"), VD::global("fltCut"),
                                       VD::global("fltRes"), VD::global("fltVel"), VD::global("fltEnv"),
                                       VD::global("fltSat")});

// The layer settings' modulation amounts into known; only called while one of them may be modulated. A modifier
// that is off reads none.
[[gnu::noinline]] bool takeOverLayerSettingsModulation(const ModDestinationMap& map, int L, bool ampMod, bool fltMod,
                                                       bool layerModulated, float (&known)[13]) noexcept
{
    auto read = [&](int id, bool on) noexcept { return on ? map.getAll(id) : 0.0f; };
    auto layerRead = [&](int own) noexcept { return layerModulated ? map.getAll(VD::layerId(L, own)) : 0.0f; };
    ValueTakeOver take{known};
    take(0, read(VD::global("drive"), ampMod));
    for (int k = 0; k < 4; ++k)
    {
        take(1 + k, read(kAmpModDestinations[k], ampMod));
        take(5 + k, read(kFilterModDestinations[k], fltMod));
    }
    for (int k = 0; k < 2; ++k)
    {
        take(9 + 2 * k, layerRead(kLayerLfoSpeed[k]));
        take(10 + 2 * k, layerRead(kLayerLfoDepth[k]));
    }
    return take.diff != 0;
}

// The layer part of the tick from its inputs; out of line, as it runs only when one of them moved.
[[gnu::cold, gnu::noinline]] void workOutLayerTick(LayerDSP::LayerTick& t, const LAY_PRESET& lay,
                                                  const OS::LayerSettingsInputs& known, bool keepAttack, bool ampMod,
                                                  bool fltMod, bool arpActive, float tempo) noexcept
{
    // The records as the tick took them over: the editor may be changing the preset meanwhile.
    const float(&mod)[13] = known.modulation;
    auto envelope = [&](LayerDSP::EnvelopeSettings& e, int a, int d, int su, int r, bool on, const int(&mods)[4],
                        const float* amounts)
    {
        e.attack = keepAttack ? float(a) / 127.0f : modifiedValue(a, mods[0], amounts[0], on);
        e.decay = modifiedValue(d, mods[1], amounts[1], on);
        e.sustain = modifiedValue(su, mods[2], amounts[2], on);
        e.release = modifiedValue(r, mods[3], amounts[3], on);
    };
    const AMP_MOD_PRESET& am = known.ampMod;
    const FILTER_MOD_PRESET& fm = known.filterMod;
    const int ampMods[4] = {am.attack, am.decay, am.sustain, am.release};
    const int fltMods[4] = {fm.attack, fm.decay, fm.sustain, fm.release};
    t.drive = modifiedValue(known.amp.drive, am.drive, mod[0], ampMod);
    envelope(t.amp, known.amp.attack, known.amp.decay, known.amp.sustain, known.amp.release, ampMod, ampMods, mod + 1);
    for (int k = 0; k < 2; ++k)
    {
        const FILTER_PRESET& f = known.filters[k];
        envelope(t.filter[k], f.envAttack, f.envDecay, f.envSustain, f.envRelease, fltMod, fltMods, mod + 5);
    }
    t.arpeggiatorPlays = arpActive;
    for (int k = 0; k < 2; ++k)
        t.lfo[k] = lfoDrive(known.lfoSetup[k], mod[9 + 2 * k], mod[10 + 2 * k]);
    t.tempo = tempo;
    for (int k = 0; k < LayerDSP::kNumMultistage; ++k)
        t.multistage[k] = &lay.envelopes[k];
    for (int k = 0; k < LayerDSP::kNumSteps; ++k)
        t.steps[k] = &lay.stepLfos[k];
}
} // namespace

void OS::tickLayerSettings(int L) noexcept
{
    layerSettingsPending &= ~(1u << L);
    const LAY_PRESET& lay = preset.layers[L];
    const LayerPlayState& play = layerPlay[L];
    const bool ampMod = ampModifierOn, fltMod = filterModifierOn;
    LayerDSP::LayerTick& t = layerTicks[L];

    // Most ticks nothing modulates these: one test of the presence bits instead of a look-up each.
    LayerSettingsInputs& known = layerSettingsInputs[L];
    const bool layerModulated = destinations.anyInRegion(ModDestinationMap::layerRegion(L));
    const u64 wanted = (ampMod ? kAmpModBits : 0) | (fltMod ? kFilterModBits : 0);
    bool changed = (destinations.presenceBits(0) & wanted) != 0 || layerModulated
                       ? takeOverLayerSettingsModulation(destinations, L, ampMod, fltMod, layerModulated,
                                                         known.modulation)
                       : takeOverZeros(known.modulation);
    const u8 trigMode = u8(loadShared(lay.properties.trigMode));
    const u32 switches = u32(trigMode) | u32(ampMod) << 8 | u32(fltMod) << 16 |
                         u32(play.arpActive) << 24;

    // The LFO modules take their settings here, on the thread that runs them, when the records changed.
    const bool first = !layerSettingsKnown[L];
    for (int k = 0; k < 2; ++k)
        if (takeOver<sizeof(LFO_PRESET)>(&known.lfoSetup[k], &lay.lfos[k]) || first) [[unlikely]]
            layers[L].setupLfo(k, layerLfoSettings(known.lfoSetup[k]));
    changed |= first;
    changed |= takeOver(known.tempo, tempo);
    changed |= takeOver(known.switches, switches);
    bool recordsChanged = takeOver<kLayerRecordBytes>(known.filters, lay.filters);
    recordsChanged |= takeOver<kModifierBytes>(&known.filterMod, &preset.filterMod);
    layerRecordStamps[L] += recordsChanged ? 1 : 0;
    changed |= recordsChanged;
    changed |= takeOver<sizeof(known.lfos[0])>(known.lfos[0], &lay.lfos[0]);
    changed |= takeOver<sizeof(known.lfos[1])>(known.lfos[1], &lay.lfos[1]);
    if (changed) [[unlikely]]
    {
        layerSettingsKnown[L] = true;
        workOutLayerTick(t, lay, known, trigMode != 0, ampMod, fltMod, play.arpActive, tempo);
    }
    layers[L].tickLayer(t);
}

void OS::tickFxGroups() noexcept
{
    const auto curve = [](int c, float value) noexcept { return applyModulationCurve(value, c); };
    for (int g = 0; g < kNumFxChains; ++g)
    {
        FxChain& chain = fxChains[g];
        const FX_GROUP_PRESET& group = preset.fxGroups[g];
        // A bypassed group passes its dry signal only, and a group that is off neither sounds nor feeds a
        // link: neither takes a tick (most of the 17 are off, and an idle instance would pay for them all).
        // The render runs the main chain whatever its on byte says, so its tick follows the bypass alone.
        const bool off = g != kMainFxGroup && group.properties.active == 0;
        if (off || chain.isBypassed()) continue;
        chain.tick(tempo, destinations);
        // The LFO records as atomic bytes, once per tick: the editor writes them meanwhile.
        FX_GROUP_LFO_PRESET lfos[2];
        copySharedBytes(lfos, group.lfos, sizeof lfos);
        chain.tickLfos(lfos, destinations);
        chain.modLinks.apply(IDSPModule::kGlobalVoice, tickStamp, destinations, curve);
        chain.updateModulation(destinations);
    }
}

namespace
{
[[gnu::noinline]] bool takeOverVoiceTickModulation(const ModDestinationMap& map, float (&known)[7]) noexcept
{
    ValueTakeOver take{known};
    take(0, map.getAll(VD::global("volume")));
    take(1, map.getAll(VD::global("pan")));
    take(2, map.getAll(VD::global("fltCut")));
    take(3, map.getAll(VD::global("fltRes")));
    take(4, map.getAll(VD::global("fltVel")));
    take(5, map.getAll(VD::global("fltEnv")));
    take(6, map.getAll(VD::global("fltSat")));
    return take.diff != 0;
}

// A layer's shared voice values from their inputs; out of line, as it runs only when one of them moved. The
// records come from the settings tick's copies and the loose bytes from the switches, never the live preset.
[[gnu::cold, gnu::noinline]] void workOutVoiceTick(OS::LayerVoiceTick& t, const OS::LayerSettingsInputs& records,
                                                  u64 switches, const float (&mod)[7], bool ampMod,
                                                  bool fltMod) noexcept
{
    const FILTER_MOD_PRESET& fm = records.filterMod;
    const AMP_PRESET& amp = records.amp;
    const auto byteAt = [switches](int shift) noexcept { return i8(u8(switches >> shift)); };
    t.volume = float(amp.volume) / 127.0f;
    t.boost = float(u8(byteAt(16))) * 2.0f / 127.0f;
    t.mainVolume = 1.0f - std::fabs(mod[0]);
    t.lfoPan[0] = float(byteAt(0)) / 127.0f;
    t.lfoPan[1] = float(byteAt(8)) / 127.0f;
    t.pan = modifierLaw(float(amp.pan) / 128.0f + 0.5f, records.ampMod.pan, mod[1], ampMod, false, 255.98f);
    t.velocityVolume = float(byteAt(24)) / 127.0f;
    t.velocityTracking = float(amp.velocityTracking) / 127.0f;
    for (int k = 0; k < 2; ++k)
    {
        const FILTER_PRESET& f = records.filters[k];
        OS::LayerVoiceTick::Filter& c = t.filter[k];
        c.cutoff = modifierLaw(float(f.cutoff) / 127.0f, fm.cutoff, mod[2], fltMod, false);
        c.resonance = modifierLaw(float(f.resonance) / 127.0f, fm.resonance, mod[3], fltMod, false);
        c.velocity = modifierLaw(float(f.velocityTracking) / 127.0f, fm.velocity, mod[4], fltMod, true);
        c.envAmount = float(f.envAmount) / 127.0f;
        c.envModifier = fltMod ? std::clamp(mod[5] + float(fm.envelope) / 127.0f, -1.0f, 1.0f) : 0.0f;
        c.keyTracking = float(f.keyTracking) / 6400.0f;
        c.envVelocity = float(f.envVelocityTracking) / 127.0f;
        c.resonanceVelocity = float(f.resonanceVelocityTracking) / 127.0f;
        c.saturation = clamp01(mod[6] + float(f.drive) / 127.0f);
    }
}
} // namespace

const OS::LayerVoiceTick& OS::workOutLayerVoiceTick(int L, bool globalModulated) noexcept
{
    LayerVoiceTick& t = layerVoiceTicks[L];
    layerVoiceTickReady |= 1u << L;
    const LAY_PRESET& lay = preset.layers[L];
    const bool ampMod = ampModifierOn, fltMod = filterModifierOn;

    LayerVoiceInputs& known = layerVoiceInputs[L];
    bool changed = globalModulated && (destinations.presenceBits(0) & kVoiceTickBits) != 0
                       ? takeOverVoiceTickModulation(destinations, known.modulation)
                       : takeOverZeros(known.modulation);
    const u64 switches = u64(u8(loadShared(lay.lfos[0].pan))) | u64(u8(loadShared(lay.lfos[1].pan))) << 8 |
                         u64(u8(loadShared(preset.properties.volumeBoost))) << 16 |
                         u64(u8(loadShared(preset.properties.velocityVolume))) << 24 | u64(ampMod) << 32 |
                         u64(fltMod) << 40;
    changed |= !layerVoiceTickKnown[L];
    changed |= takeOver(known.switches, switches);
    changed |= takeOver(known.records, layerRecordStamps[L]);
    if (changed) [[unlikely]]
    {
        layerVoiceTickKnown[L] = true;
        workOutVoiceTick(t, layerSettingsInputs[L], switches, known.modulation, ampMod, fltMod);
    }
    return t;
}

void OS::updateVoice(NoteVoice& v, float vibrato) noexcept
{
    VoiceRecord& r = *v.record;
    if (r.startDelay > 0 && --r.startDelay > 0) return;
    // Most layers are unmodulated: one region test spares every look-up of the layer block, and the update is
    // compiled for that case with every look-up gone.
    if (destinations.anyInRegion(ModDestinationMap::layerRegion(r.layer)))
        updateVoiceAs<true>(v, vibrato);
    else
        updateVoiceAs<false>(v, vibrato);
}

template <bool layerModulated>
void OS::updateVoiceAs(NoteVoice& v, float vibrato) noexcept
{
    VoiceRecord& r = *v.record;
    const int L = r.layer;
    const int vi = v.index;
    const LAY_PRESET& lay = preset.layers[L];
    LayerDSP& dsp = layers[L];
    LayerPlayState& play = layerPlay[L];
    const bool globalModulated = destinations.anyInRegion(0);
    auto l = [&](int own) noexcept
    {
        if constexpr (layerModulated)
            return destinations.getSum(VD::layerId(L, own), vi);
        else
            return 0.0f;
    };
    auto m = [&](int id) noexcept { return globalModulated ? destinations.getAll(id) : 0.0f; };

    // Glide.
    const ARP_PRESET* arp = layerArp(L);
    const bool sequencer = arp != nullptr && arp->mode == 6;
    const bool glideOn = preset.portamento.enable != 0 || lay.portamento.enable != 0;
    if (!sequencer && glideOn && v.glideRate > 0.0f)
        v.pitch = v.pitch < v.targetPitch ? std::min(v.targetPitch, v.pitch + v.glideRate)
                                          : std::max(v.targetPitch, v.pitch - v.glideRate);

    // The voice's sources, modulators and matrices. The record is reused: every entry the layer reads is written
    // below (the envelope, step and LFO entries only while enabled, which is when they are read).
    LayerDSP::VoiceSources& sources = voiceSources;
    const ByteValue &vel = byteValue(v.velocityByte), &key = byteValue(v.note);
    sources.values[0] = {vel.unipolar, vel.bipolar};
    sources.values[1] = {key.unipolar, key.bipolar};
    sources.values[2] = {r.voiceRandom, 2.0f * r.voiceRandom - 1.0f};
    sources.values[3] = {r.alternation, 2.0f * r.alternation - 1.0f};
    if (LayerDSP::anyEnabled(dsp.msegEnabled))
        for (int k = 0; k < LayerDSP::kNumMultistage; ++k)
            if (dsp.msegEnabled[k])
                for (int j = 0; j < 2; ++j)
                    sources.multistageModulation[k][j] = l(kMultistage[k][j]);
    if (LayerDSP::anyEnabled(dsp.stepEnabled))
        for (int k = 0; k < LayerDSP::kNumSteps; ++k)
            if (dsp.stepEnabled[k])
                for (int j = 0; j < 3; ++j)
                    sources.stepModulation[k][j] = l(kSteps[k][j]);
    for (int k = 0; k < 2; ++k)
        if (dsp.lfoEnabled[k]) sources.lfo[k] = lfoDrive(lay.lfos[k], l(kLayerLfoSpeed[k]), l(kLayerLfoDepth[k]));
    dsp.tickVoiceSources(vi, sources, play.arpActive);
    dsp.functionLinks.apply(vi);
    dsp.modulationLinks.apply(vi, tickStamp, destinations,
                              [](int curve, float value) noexcept { return applyModulationCurve(value, curve); });

    updateOscillators(v, vibrato);

    // Amplifier level and the onset spike.
    const bool ampMod = ampModifierOn, fltMod = filterModifierOn;
    const LayerVoiceTick& shared = layerVoiceTick(L, globalModulated);
    const float volume = clamp01(shared.volume + l(VD::layerOwn("Vol"))) * shared.boost * shared.mainVolume;
    float A = volume * volume;
    if (r.spikeTime == FLT_MIN) [[unlikely]]
    {
        const float x = float(lay.amp.spike) / 127.0f;
        const float s = ampMod ? modifierLaw(x, preset.ampMod.spike, m(VD::global("spike")) + l(VD::layerOwn("AmpSpk")),
                                             true, false)
                               : x;
        r.spikeGain = s <= 0.5f ? 1.0f + 4.0f * s : 3.0f;
        r.spikeTime = s >= 0.5f ? 1.56f * s - 0.56f : 0.22f;
    }
    if (r.spikeTime > 0.0f)
    {
        r.spikeTime -= 10.0f / controlRate;
        A *= r.spikeGain;
    }

    const bool oneShot = lay.properties.trigMode != 0;
    float ampMods[5];
    for (int i = 0; i < 5; ++i)
        ampMods[i] = l(kAmpDestinations[i]);
    const float E = dsp.tickAmpEnvelope(vi, ampMods, oneShot);

    // Pan.
    const float lfo1 = shared.lfoPan[0], lfo2 = shared.lfoPan[1];
    float p = clamp01(shared.pan + l(VD::layerOwn("Pan")));
    p = clamp01(p + r.randomPan);
    p = clamp01(p + r.stereoSpread);
    p = clamp01(p + r.keyPan);
    p = clamp01(p + lfo1 * lfo1 * dsp.lfoOutput[0].bipolarValue);
    p = std::min(1.0f, p + lfo2 * lfo2 * dsp.lfoOutput[1].bipolarValue);

    // Level.
    // An LFO without a level amount leaves the level at exactly 1: its finite output times 0 adds a zero.
    auto lfoLevel = [&](int k) noexcept
    {
        const int amount = lay.lfos[k].volume;
        return amount == 0 ? 1.0f : 1.0f + float(amount) * (dsp.lfoOutput[k].value - 1.0f) / 127.0f;
    };
    const float L1 = lfoLevel(0), L2 = lfoLevel(1);
    const float G = E * A * track(shared.velocityVolume, v.velocity) * track(shared.velocityTracking, v.velocity) * L1 * L2;

    // Filters.
    for (int slot = 0; slot < 2; ++slot)
    {
        if (lay.filters[slot].enable == 0) continue;
        const LayerVoiceTick::Filter& c = shared.filter[slot];
        float envMods[5];
        for (int i = 0; i < 5; ++i)
            envMods[i] = l(kFilterDestinations[slot][i]);
        float EA = std::clamp(c.envAmount + l(kEnvAmount[slot]), -1.0f, 1.0f);
        if (fltMod)
        {
            const float y = c.envModifier;
            EA = y < 0.0f ? EA * (1.0f + y) : EA + y * (1.0f - EA);
        }
        const float cutMod = l(kCutoff[slot]), resMod = l(kResonance[slot]), satMod = l(kSaturation[slot]);
        const float cutVer3 = l(VD::layerOwn("cutVer3")), resVer3 = l(VD::layerOwn("resVer3"));
        const float filterRandom = r.filterRandom[slot];
        const float note = float(v.note);
        const float velocity = v.velocity;
        dsp.tickFilterSlot(slot, vi, envMods, oneShot,
                           [&](float Ek, float(&out)[3]) noexcept
                           {
                               const float c1 = clamp01(c.cutoff + cutMod);
                               const float c2 = c1 * track(c.velocity, velocity);
                               const float c3 = clamp01(c2 + c.keyTracking * (note - 64.0f));
                               const float c4 = clamp01(c3 + track(c.envVelocity, velocity) * Ek * EA);
                               const float c5 = c4 + filterRandom;
                               out[0] = clamp01(clamp01(c5) + cutVer3);
                               out[1] = clamp01(clamp01(c.resonance + resMod) * track(c.resonanceVelocity, velocity) +
                                                resVer3);
                               out[2] = clamp01(satMod + c.saturation);
                           });
    }
    dsp.tickDistortion(vi, l(VD::layerOwn("Drv")));

    if (v.stolen == 0)
    {
        // The pan of a held voice seldom moves: its gains are worked out again only when it does.
        PanMemo& memo = panMemos[vi];
        const float angle = p < 0.0f ? 0.0f : p * 1.5707964f;
        if (takeOver(memo.angle, std::bit_cast<u32>(angle))) equalPower(angle, memo.cosine, memo.sine);
        v.targetGains[0] = G * memo.cosine;
        v.targetGains[1] = G * memo.sine;
    }
    ++v.age;
}

namespace
{
// Every sum a synthesised slot's generators read but the FM operators' elements; all zero while nothing
// modulates the slot or the layer, so that case needs no look-up at all. No member initialisers: a record made
// for every voice and slot is filled only where it is used.
struct SlotSums
{
    float detune, steps;
    float volume, up, pan, unisonDetune, unisonWidth;
    // Drive, asymmetry, fold, AM depth and AM tune: five consecutive voice parameters in every generator.
    float post[5];
    float pulseWidth, sync, teeth, rotation;
    // Position, sync, bend, formant, remix and mirror.
    float wavetable[6];
};

[[gnu::noinline]] SlotSums sumsOf(const SlotModulation& m, float layerPitch, float layerTranspose, bool va,
                                  bool wavetable) noexcept
{
    namespace O = VoiceDestinations;
    SlotSums s{};
    s.detune = m.four(O::oscillatorOwn("Dtn"), O::layerOwn("Dtn")) + layerPitch;
    s.steps = float(int(127.0f * m.all(O::oscillatorOwn("Tr"))) + int(127.0f * layerTranspose) +
                    int(127.0f * m.own(O::oscillatorOwn("Tr"))));
    s.volume = m.two(O::oscillatorOwn("Vol"));
    s.up = m.two(O::oscillatorOwn("Up"));
    s.pan = m.two(O::oscillatorOwn("Pan"));
    s.unisonDetune = m.two(O::oscillatorOwn("UniDet"));
    s.unisonWidth = m.two(O::oscillatorOwn("UniWdt"));
    s.post[0] = m.four(O::oscillatorOwn("Drv"), O::layerOwn("Drv"));
    s.post[1] = m.four(O::oscillatorOwn("Asymdrv"), O::layerOwn("Asymdrv"));
    s.post[2] = m.four(O::oscillatorOwn("Fold"), O::layerOwn("Fold"));
    s.post[3] = m.four(O::oscillatorOwn("AmDpt"), O::layerOwn("AmDpt"));
    s.post[4] = m.four(O::oscillatorOwn("AmTun"), O::layerOwn("AmTun"));
    if (va)
    {
        s.pulseWidth = m.four(O::oscillatorOwn("Pwm"), O::layerOwn("Pwm"));
        s.sync = m.four(O::oscillatorOwn("Sync"), O::layerOwn("Sync"));
        s.teeth = m.two(O::oscillatorOwn("PoTth"));
        s.rotation = m.two(O::oscillatorOwn("PoRot"));
    }
    if (wavetable)
    {
        s.wavetable[0] = m.four(O::oscillatorOwn("WtPos"), O::layerOwn("WtPos"));
        s.wavetable[1] = m.four(O::oscillatorOwn("WtSync"), O::layerOwn("WtSync"));
        s.wavetable[2] = m.four(O::oscillatorOwn("WtBend"), O::layerOwn("WtBend"));
        s.wavetable[3] = m.four(O::oscillatorOwn("WtFmnt"), O::layerOwn("WtFmt"));
        s.wavetable[4] = m.four(O::oscillatorOwn("WtRmx"), O::layerOwn("WtRmx"));
        s.wavetable[5] = m.four(O::oscillatorOwn("WtMirr"), O::layerOwn("WtMirr"));
    }
    return s;
}
} // namespace

namespace
{
[[gnu::cold, gnu::noinline]] OS::SlotSettings workOutSlotSettings(const OSC_PRESET& osc, float a) noexcept
{
    OS::SlotSettings k;
    k.pan = std::clamp(float(osc.pan) / 128.0f + 0.5f, 0.0f, 1.0f);
    k.volume = a * float(osc.volume) / 127.0f;
    k.octaveVolume = a * float(osc.octaveUpVolume) / 127.0f;
    k.drive = float(osc.drive) / 127.0f;
    k.asymmetry = float(osc.asymmetry) / 127.0f;
    k.fold = float(osc.fold) / 127.0f;
    k.amDepth = float(osc.amDepth) / 127.0f;
    k.amRate = float(osc.amRate) / 2400.0f;
    k.unisonDetune = float(osc.unisonDetune) / 127.0f;
    k.unisonWidth = float(osc.unisonWidth) / 127.0f;
    k.bend = float(osc.wavetableBend) / 127.0f + 0.5f;
    k.formant = float(osc.formant) / 127.0f;
    k.remix = float(osc.remix) / 127.0f;
    k.sync = float(osc.wavetableSync) / 127.0f;
    k.mirror = float(osc.mirror) / 127.0f;
    return k;
}
} // namespace

// Every field the settings read lies in the compared tail of the record.
static_assert(std::min({offsetof(OSC_PRESET, pan), offsetof(OSC_PRESET, octaveUpVolume), offsetof(OSC_PRESET, drive),
                        offsetof(OSC_PRESET, asymmetry), offsetof(OSC_PRESET, fold), offsetof(OSC_PRESET, amDepth),
                        offsetof(OSC_PRESET, amRate), offsetof(OSC_PRESET, unisonDetune),
                        offsetof(OSC_PRESET, unisonWidth), offsetof(OSC_PRESET, wavetableBend),
                        offsetof(OSC_PRESET, formant), offsetof(OSC_PRESET, remix),
                        offsetof(OSC_PRESET, wavetableSync), offsetof(OSC_PRESET, mirror)}) >
              offsetof(OSC_PRESET, volume));

const OS::SlotSettings& OS::slotSettings(int oscillator, const OSC_PRESET& osc, float active) noexcept
{
    SlotSettingsMemo& memo = slotSettingsMemos[oscillator];
    bool changed = takeOver<kSlotSettingsBytes>(memo.record, &osc.volume);
    changed |= takeOver(memo.active, std::bit_cast<u32>(active));
    if (changed) [[unlikely]]
        memo.settings = workOutSlotSettings(osc, active);
    return memo.settings;
}

void OS::updateOscillators(NoteVoice& v, float vibrato) noexcept
{
    const VoiceRecord& r = *v.record;
    const int L = r.layer;
    const int vi = v.index;
    const LAY_PRESET& lay = preset.layers[L];
    const float B = mainModulation.pitchBendAmount;
    const float Gl = byteValue(lay.properties.gain).layerGain;
    const bool layerModulated = destinations.anyInRegion(ModDestinationMap::layerRegion(L));
    const bool oscillatorModulated = destinations.anyInRegion(1);
    const bool modulated = oscillatorModulated || layerModulated;
    const float layerPitch =
        layerModulated ? 48.0f * destinations.getSum(VD::layerId(L, VD::layerOwn("Ptch")), vi) : 0.0f;
    const float layerTranspose = layerModulated ? destinations.getSum(VD::layerId(L, VD::layerOwn("Tr")), vi) : 0.0f;
    // The open editor's pictures follow each layer's newest voice: only its values are published, and only while
    // an editor is open.
    const bool newest = editorOpen.load(std::memory_order_relaxed) != 0 &&
                        newestLayerVoice[size_t(L)].load(std::memory_order_relaxed) == vi;
    const float P = v.pitch + vibrato + B;

    for (u64 bits = loadShared(layerSounding[L].mask) & r.oscillatorMask; bits != 0; bits &= bits - 1)
    {
        const int o = __builtin_ctzll(bits);
        ORVEL_OSCILLATOR& slot = oscillators[o];
        if (slot.synthesis == 0)
        {
            updateSampleOscillator(v, o, vibrato);
            continue;
        }
        if (!slot.hasSynthGenerator()) continue;
        const OSC_PRESET& osc = preset.osc[o];
        const bool va = slot.vaMain != nullptr || slot.vaOctave != nullptr;
        const bool wavetable = slot.wavetableMain != nullptr || slot.wavetableOctave != nullptr;
        const SlotModulation m{destinations, L, o, vi, layerModulated, oscillatorModulated};
        // Unmodulated, the sums are read from a constant: zeroing a record for each voice cost more.
        static constexpr SlotSums kNoSums{};
        SlotSums sums; // filled only while modulated
        if (modulated) sums = sumsOf(m, layerPitch, layerTranspose, va, wavetable);
        const SlotSums& s = modulated ? sums : kNoSums;

        const float a = (loadShared(activeOscillatorMask) >> o & 1) != 0 ? 1.0f : 0.0f;
        const float kt = float(osc.keyTracking) * 0.01f;
        const float base = 60.0f + float(osc.transpose) + s.detune + s.steps + float(osc.detune) * 0.01f;
        const float p = std::clamp((P - 60.0f) * kt + base + r.randomDetune[o][0], 0.0f, 127.0f);
        const bool octaveOn = osc.octaveUpOn != 0;
        const float q = octaveOn ? std::clamp((P - 48.0f) * kt + base + r.randomDetune[o][1], 0.0f, 127.0f)
                                 : (P - 60.0f) * kt + 60.0f;
        // The shared settings are the same for every voice: worked out and pushed once per tick and slot, for the
        // generators the slot has.
        if (slot.settingsStamp != tickStamp)
        {
            slot.settingsStamp = tickStamp;
            const SlotSettings& k = slotSettings(o, osc, a);
            const float pan0 = k.pan, vol = k.volume, volOct = k.octaveVolume, drv = k.drive, asym = k.asymmetry;
            const float fold = k.fold, amd = k.amDepth, amt = k.amRate, uDet = k.unisonDetune, uWid = k.unisonWidth;
            // Each generator takes its settings in one call, by parameter index; the volume is the main or
            // octave instance's own.
            auto send = [](auto* gen, auto& values, float volume) noexcept
            {
                if (gen == nullptr) return;
                values[0] = volume;
                gen->setSharedValues(values);
            };
            if (va)
            {
                float values[16] = {0.0f, pan0, 0.0f, 0.0f, 0.0f, 0.0f, uDet, uWid,
                                    drv,  0.0f, 0.0f, 0.0f, asym, fold, amd,  amt};
                send(slot.vaMain.get(), values, vol);
                send(slot.vaOctave.get(), values, volOct);
            }
            if (wavetable)
            {
                float values[17] = {0.0f,
                                    pan0,
                                    k.bend,
                                    k.formant,
                                    k.remix,
                                    k.sync,
                                    k.mirror,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    uDet,
                                    uWid,
                                    asym,
                                    fold,
                                    amd,
                                    amt,
                                    drv};
                send(slot.wavetableMain.get(), values, vol);
                send(slot.wavetableOctave.get(), values, volOct);
            }
            if (slot.fm != nullptr)
            {
                float values[7] = {0.0f, pan0, drv, asym, fold, amd, amt};
                send(slot.fm.get(), values, vol);
            }
        }

        const float gMain = a * Gl * r.gains[o][0], gOct = a * Gl * r.gains[o][1];
        // Main and octave instance: pitch and sums; the octave instance only follows the pitch while it is off.
        // values holds every voice parameter by its index; the generator takes them in one call.
        auto pushPair = [&](auto* main, auto* octave, auto& values, bool ticks) noexcept
        {
            auto push = [&](auto& gen, float pitch, float gain) noexcept
            {
                gen.setNote(vi, pitch);
                values[0] = gain;
                gen.setVoiceValues(vi, values);
                if (ticks) gen.tick(vi);
            };
            if (main != nullptr) push(*main, p, gMain);
            if (octave != nullptr && octaveOn)
            {
                values[1] = s.up;
                push(*octave, q, gOct);
            }
            else if (octave != nullptr)
                octave->setNote(vi, q); // silent, but its pitch follows
        };

        if (va)
        {
            float values[15] = {0.0f,      s.volume,  s.pan,     0.0f,      s.pulseWidth, s.unisonDetune, s.unisonWidth,
                                s.post[0], s.post[1], s.post[2], s.post[3], s.post[4],    s.sync,         s.teeth,
                                s.rotation};
            pushPair(slot.vaMain.get(), slot.vaOctave.get(), values, false);
            if (newest && slot.vaMain != nullptr) [[unlikely]]
            {
                PublishedOscillatorVoice::Values live;
                live.voice = vi;
                live.note = slot.vaMain->getVoiceNote(vi);
                live.drive = slot.vaMain->getParameter(8);
                live.pulseWidth = values[4];
                live.syncModulation = values[12];
                live.polygonPhase = slot.vaMain->getRotationPhase(vi);
                (*publishedOscillatorVoices)[size_t(o)].publish(L, live, oscillatorVoiceTick);
            }
        }

        if (wavetable)
        {
            float values[17] = {0.0f, s.volume, s.pan, 0.0f, float(osc.wavetablePosition) / 127.0f + s.wavetable[0]};
            std::copy(s.wavetable + 1, s.wavetable + 6, values + 5);
            values[10] = s.unisonDetune;
            values[11] = s.unisonWidth;
            std::copy(std::begin(s.post), std::end(s.post), values + 12);
            pushPair(slot.wavetableMain.get(), slot.wavetableOctave.get(), values, true);
            if (newest && slot.wavetableMain != nullptr) [[unlikely]]
            {
                PublishedOscillatorVoice::Values live;
                live.voice = vi;
                live.note = p;
                live.drive = float(osc.drive) / 127.0f;
                live.wavetablePosition = slot.wavetableMain->getDisplayPosition(vi);
                live.wavetableSync = values[5];
                live.wavetableBend = values[6];
                live.wavetableFormant = values[7];
                (*publishedOscillatorVoices)[size_t(o)].publish(L, live, oscillatorVoiceTick);
            }
        }

        if (FMGenerator* fm = slot.fm.get())
        {
            fm->setNote(vi, p);
            float values[45] = {gMain, s.volume, s.pan, 0.0f, s.post[0], s.post[1], s.post[2], s.post[3], s.post[4]};
            // The four operators' nine elements each from 9 on; the layer's entries pair by position.
            constexpr int firstOwn = VD::oscillatorOwn("Fm1Lev"), firstLayer = VD::layerOwn("Fm1Lev");
            float* elements = values + 9;
            if (modulated)
                for (int e = 0; e < 36; ++e)
                    elements[e] = m.four(firstOwn + e, firstLayer + e);
            fm->setVoiceValues(vi, values);
            if (newest) [[unlikely]]
            {
                PublishedOscillatorVoice::Values live;
                live.voice = vi;
                live.note = fm->getVoiceNote(vi);
                live.drive = float(osc.drive) / 127.0f;
                std::copy(elements, elements + 36, live.fmElements.begin());
                (*publishedOscillatorVoices)[size_t(o)].publish(L, live, oscillatorVoiceTick);
            }
        }
    }
}
