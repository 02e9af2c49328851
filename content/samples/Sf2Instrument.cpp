#include "content/samples/Sf2Instrument.h"

#include "foundation/FileUtilities.h"
#include "foundation/TextUtilities.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace Tarq
{
namespace
{
// Generator numbers of the SoundFont 2 format.
enum Gen : u16
{
    startAddrsOffset = 0,
    endAddrsOffset = 1,
    startloopAddrsOffset = 2,
    endloopAddrsOffset = 3,
    startAddrsCoarseOffset = 4,
    modLfoToPitch = 5,
    vibLfoToPitch = 6,
    modEnvToPitch = 7,
    initialFilterFc = 8,
    initialFilterQ = 9,
    modLfoToFilterFc = 10,
    modEnvToFilterFc = 11,
    endAddrsCoarseOffset = 12,
    modLfoToVolume = 13,
    chorusEffectsSend = 15,
    reverbEffectsSend = 16,
    pan = 17,
    delayModEnv = 25,
    attackModEnv = 26,
    holdModEnv = 27,
    decayModEnv = 28,
    sustainModEnv = 29,
    delayVolEnv = 33,
    attackVolEnv = 34,
    holdVolEnv = 35,
    decayVolEnv = 36,
    sustainVolEnv = 37,
    releaseVolEnv = 38,
    keynumToVolEnvHold = 39,
    keynumToVolEnvDecay = 40,
    instrument = 41,
    keyRange = 43,
    velRange = 44,
    startloopAddrsCoarseOffset = 45,
    keynum = 46,
    velocity = 47,
    initialAttenuation = 48,
    endloopAddrsCoarseOffset = 50,
    coarseTune = 51,
    fineTune = 52,
    sampleID = 53,
    sampleModes = 54,
    scaleTuning = 56,
    exclusiveClass = 57,
    overridingRootKey = 58,
    kGenCount = 61
};

// Sample types of a sample header.
constexpr u16 kRightSample = 2, kLeftSample = 4, kRomSample = 0x8000;

// The structure of real fonts is a few megabytes; their regions number a few thousand.
constexpr std::size_t kMaxHydraSize = std::size_t(256) << 20;
constexpr std::size_t kMaxRegions = std::size_t(1) << 18;

// Frames streamed per block when a sample is written out.
constexpr int kBlockFrames = 16384;

u16 u16at(const u8* p) noexcept
{
    return u16(p[0] | (p[1] << 8));
}

u32 u32at(const u8* p) noexcept
{
    return juce::ByteOrder::littleEndianInt(p);
}

struct Chunk
{
    std::size_t offset = 0, size = 0;
};

// A modulator's identity: two of the same replace one another, whatever their amounts.
using ModulatorKey = std::tuple<u16, u16, u16, u16>; // source, destination, amount source, transform

// One zone's generator values; unset ones fall back to the enclosing global zone, then the defaults.
struct GenSet
{
    std::optional<i16> value[kGenCount];
    std::optional<std::pair<u8, u8>> range[2]; // key, velocity
    // The zone's modulators by identity; of two identical ones in a zone the later one counts. A real zone has a
    // handful: past kMaxModulators the rest only mark the zone as modulated.
    std::map<ModulatorKey, i16> modulators;
    bool moreModulators = false;

    void addModulator(const ModulatorKey& key, i16 amount)
    {
        constexpr std::size_t kMaxModulators = 64;
        if (modulators.size() < kMaxModulators || modulators.count(key) != 0)
            modulators[key] = amount;
        else
            moreModulators = moreModulators || amount != 0;
    }

    void set(u16 op, u16 amount)
    {
        if (op == keyRange || op == velRange)
            range[op == velRange] = std::pair<u8, u8>(u8(amount & 0xFF), u8(amount >> 8));
        else if (op < kGenCount)
            value[op] = i16(amount);
    }
    i32 get(u16 op, const GenSet* global, i32 fallback) const
    {
        if (value[op]) return *value[op];
        if (global != nullptr && global->value[op]) return *global->value[op];
        return fallback;
    }
    std::pair<u8, u8> getRange(int which, const GenSet* global) const
    {
        if (range[which]) return *range[which];
        if (global != nullptr && global->range[which]) return *global->range[which];
        return {0, 127};
    }
};

float timecentsToSeconds(i32 tc)
{
    return tc <= -12000 ? 0.0f : float(std::pow(2.0, double(tc) / 1200.0));
}

std::pair<u8, u8> intersect(std::pair<u8, u8> a, std::pair<u8, u8> b)
{
    return {std::max(a.first, b.first), std::min(a.second, b.second)};
}

juce::String fixedName(const u8* p)
{
    return textFromField(reinterpret_cast<const char*>(p), 20).trim();
}

// A modulation envelope that reaches its sustain at note-on holds the pitch at one offset while the key is
// down: the cents of that offset, folded into the tuning. 0 when there is none or it moves.
template <typename Sum>
int steadyPitchEnvelope(const Sum& sum)
{
    const int depth = sum(modEnvToPitch, 0);
    if (depth == 0) return 0;
    // Below about 10 ms a change of pitch is heard as part of the attack, not as a bend.
    constexpr float kInstant = 0.01f;
    const float onset = timecentsToSeconds(sum(delayModEnv, -12000)) + timecentsToSeconds(sum(attackModEnv, -12000)) +
                        timecentsToSeconds(sum(holdModEnv, -12000));
    const float level = 1.0f - 0.001f * float(juce::jlimit(0, 1000, sum(sustainModEnv, 0)));
    const bool flat = level >= 1.0f || timecentsToSeconds(sum(decayModEnv, -12000)) <= kInstant;
    return onset <= kInstant && flat ? int(std::lround(float(depth) * level)) : 0;
}

// The kinds of sound the file gives the region that the import leaves out.
template <typename Sum, typename IsSet>
u32 unplayedOf(const Sum& sum, const IsSet& isSet, int keySpan)
{
    namespace U = InstrumentUnplayed;
    u32 kinds = 0;
    if (sum(modEnvToPitch, 0) != 0 && steadyPitchEnvelope(sum) == 0) kinds |= U::pitchEnvelope;
    if (sum(modLfoToPitch, 0) != 0 || sum(vibLfoToPitch, 0) != 0) kinds |= U::vibrato;
    if (sum(initialFilterFc, 13500) < 13500 || sum(initialFilterQ, 0) > 0 || sum(modLfoToFilterFc, 0) != 0 ||
        sum(modEnvToFilterFc, 0) != 0)
        kinds |= U::filter;
    if (sum(modLfoToVolume, 0) != 0) kinds |= U::tremolo;
    if (sum(chorusEffectsSend, 0) > 0 || sum(reverbEffectsSend, 0) > 0) kinds |= U::effectSends;
    // Taken at the middle key, a time that follows the key is off at the region's ends by half its span: heard
    // once that passes about a quarter (400 timecents).
    const auto spread = [&](u16 perKey) { return std::abs(sum(perKey, 0)) * keySpan / 2 > 400; };
    if (spread(keynumToVolEnvHold) || spread(keynumToVolEnvDecay)) kinds |= U::keyScaledEnvelope;
    if (sum(exclusiveClass, 0) != 0) kinds |= U::chokeGroups;
    if (isSet(keynum) || isSet(velocity))
        kinds |= U::fixedKeyOrVelocity;
    return kinds;
}

// The format's default modulators, which every player applies unless a zone's own modulator of the same identity
// replaces them.
struct DefaultModulator
{
    ModulatorKey key;
    i16 amount;
};
constexpr DefaultModulator kDefaultModulators[] = {
    {{0x0502, initialAttenuation, 0, 0}, 960}, // velocity, concave: the level goes with the velocity's square
    {{0x0102, initialFilterFc, 0, 0}, -2400},  // velocity
    {{0x000D, vibLfoToPitch, 0, 0}, 50},       // channel pressure
    {{0x0081, vibLfoToPitch, 0, 0}, 50},       // modulation wheel
    {{0x0587, initialAttenuation, 0, 0}, 960}, // volume
    {{0x028A, pan, 0, 0}, 1000},               // pan
    {{0x058B, initialAttenuation, 0, 0}, 960}, // expression
    {{0x00DB, reverbEffectsSend, 0, 0}, 200},  // reverb depth
    {{0x00DD, chorusEffectsSend, 0, 0}, 200},  // chorus depth
    {{0x020E, 59, 0x0010, 0}, 12700},          // pitch wheel on the pitch, by its sensitivity
};
const ModulatorKey& velocityToAttenuation = kDefaultModulators[0].key;
const ModulatorKey& volumeToAttenuation = kDefaultModulators[4].key;

// The velocity modulator's amount (in centibels, through its concave curve) at which the level goes with the
// velocity's square; the level goes with the velocity to the power 2 x amount / 960.
constexpr double kSquareLawCentibels = 960.0;
// What the volume modulator takes, at that amount, from a channel at the General MIDI default volume (100 of 127)
// that banks are voiced to be played at: the players limit a zone's attenuation with this counted in.
const double kDefaultVolumeDb = 40.0 * std::log10(127.0 / 100.0);

// The modulators that act on one region, by identity: the defaults, replaced by the instrument's global zone's and
// then its own zone's; the preset's (its zone's replacing its global zone's) add their amounts to those.
std::map<ModulatorKey, int> modulatorsOf(const GenSet& zone, const GenSet* instGlobal, const GenSet& presetZone,
                                         const GenSet* presetGlobal)
{
    std::map<ModulatorKey, int> instrument, preset;
    for (const auto& d : kDefaultModulators)
        instrument[d.key] = d.amount;
    const auto overlay = [](std::map<ModulatorKey, int>& into, const GenSet* set) {
        if (set != nullptr)
            for (const auto& [key, amount] : set->modulators)
                into[key] = amount;
    };
    overlay(instrument, instGlobal);
    overlay(instrument, &zone);
    overlay(preset, presetGlobal);
    overlay(preset, &presetZone);
    for (const auto& [key, amount] : preset)
        instrument[key] += amount;
    return instrument;
}

int defaultAmount(const ModulatorKey& key)
{
    for (const auto& d : kDefaultModulators)
        if (d.key == key) return d.amount;
    return 0;
}

bool readExactly(juce::InputStream& in, juce::int64 position, void* into, int bytes)
{
    return in.setPosition(position) && in.read(into, bytes) == bytes;
}
} // namespace

Sf2Instrument::Sf2Instrument(const juce::File& f) : file(f) {}

juce::String Sf2Instrument::getSubsoundName(int index) const
{
    return index >= 0 && index < int(presets.size()) ? presets[std::size_t(index)].name : juce::String();
}

void Sf2Instrument::useSubsound(int index)
{
    selected = juce::jlimit(0, std::max(0, int(presets.size()) - 1), index);
}

int Sf2Instrument::getNumRegions() const noexcept
{
    return presets.empty() ? 0 : int(presets[std::size_t(selected)].regions.size());
}

InstrumentRegion* Sf2Instrument::regionAt(int index) noexcept
{
    return &presets[std::size_t(selected)].regions[std::size_t(index)];
}

std::unique_ptr<juce::InputStream> Sf2Instrument::openStream() const
{
    if (memory != nullptr) return std::make_unique<juce::MemoryInputStream>(memory, memorySize, false);
    if (!isRegularFile(file)) return nullptr;
    auto in = std::make_unique<juce::FileInputStream>(file);
    if (!in->openedOk()) return nullptr;
    return in;
}

bool Sf2Instrument::loadRegions()
{
    memory = nullptr;
    memorySize = 0;
    presets.clear();
    samples.clear();
    headers.clear();
    auto in = openStream();
    if (in == nullptr || !parse(*in))
    {
        presets.clear();
        samples.clear();
        return false;
    }
    return true;
}

bool Sf2Instrument::loadRegionsFrom(const void* data, std::size_t size)
{
    presets.clear();
    samples.clear();
    headers.clear();
    memory = data;
    memorySize = size;
    juce::MemoryInputStream in(data, size, false);
    if (!parse(in))
    {
        presets.clear();
        samples.clear();
        return false;
    }
    return true;
}

bool Sf2Instrument::parse(juce::InputStream& in)
{
    const auto total = in.getTotalLength();
    u8 head[12];
    if (!readExactly(in, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0)
    {
        errors.add("Not a SoundFont 2 file");
        return false;
    }
    // Only the chunk headers are read on the way: the sample data is skipped, the structure read whole.
    const juce::int64 riffEnd = std::min<juce::int64>(total, 8 + juce::int64(u32at(head + 4)));
    juce::MemoryBlock hydra;
    Chunk smpl, sm24;
    for (juce::int64 p = 12; p + 12 <= riffEnd;)
    {
        u8 h[12];
        if (!readExactly(in, p, h, 12)) break;
        const auto size = juce::int64(u32at(h + 4));
        if (std::memcmp(h, "LIST", 4) == 0 && size >= 4 && p + 8 + size <= riffEnd)
        {
            const juce::int64 listEnd = p + 8 + size;
            if (std::memcmp(h + 8, "pdta", 4) == 0)
            {
                if (std::size_t(size - 4) > kMaxHydraSize)
                {
                    errors.add("The sound font's structure is too large");
                    return false;
                }
                hydra.setSize(std::size_t(size - 4));
                if (!readExactly(in, p + 12, hydra.getData(), int(size - 4))) hydra.reset();
            }
            else if (std::memcmp(h + 8, "sdta", 4) == 0)
                for (juce::int64 q = p + 12; q + 8 <= listEnd;)
                {
                    u8 c[8];
                    if (!readExactly(in, q, c, 8)) break;
                    const auto csize = juce::int64(u32at(c + 4));
                    if (csize > listEnd - q - 8) break;
                    if (std::memcmp(c, "smpl", 4) == 0) smpl = {std::size_t(q + 8), std::size_t(csize)};
                    else if (std::memcmp(c, "sm24", 4) == 0) sm24 = {std::size_t(q + 8), std::size_t(csize)};
                    q += 8 + csize + (csize & 1);
                }
        }
        if (size > riffEnd - p - 8) break;
        p += 8 + size + (size & 1);
    }
    if (smpl.size < 2 || hydra.isEmpty())
    {
        errors.add("The sound font lacks presets, instruments or samples");
        return false;
    }
    sampleDataOffset = juce::int64(smpl.offset);
    sampleDataFrames = juce::int64(smpl.size / 2);
    // The low bytes count only when there is one for every frame.
    lowByteOffset = sm24.size >= smpl.size / 2 ? juce::int64(sm24.offset) : -1;
    if (!parseHydra(static_cast<const u8*>(hydra.getData()), hydra.getSize())) return false;
    std::stable_sort(presets.begin(), presets.end(),
                     [](const Preset& a, const Preset& b)
                     { return std::tie(a.bank, a.program) < std::tie(b.bank, b.program); });
    return true;
}

bool Sf2Instrument::parseHydra(const u8* data, std::size_t size)
{
    Chunk phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    for (std::size_t q = 0; q + 8 <= size;)
    {
        const auto csize = std::size_t(u32at(data + q + 4));
        if (csize > size - q - 8) break;
        const Chunk c{q + 8, csize};
        const char* id = reinterpret_cast<const char*>(data + q);
        if (std::memcmp(id, "phdr", 4) == 0) phdr = c;
        else if (std::memcmp(id, "pbag", 4) == 0) pbag = c;
        else if (std::memcmp(id, "pmod", 4) == 0) pmod = c;
        else if (std::memcmp(id, "imod", 4) == 0) imod = c;
        else if (std::memcmp(id, "pgen", 4) == 0) pgen = c;
        else if (std::memcmp(id, "inst", 4) == 0) inst = c;
        else if (std::memcmp(id, "ibag", 4) == 0) ibag = c;
        else if (std::memcmp(id, "igen", 4) == 0) igen = c;
        else if (std::memcmp(id, "shdr", 4) == 0) shdr = c;
        q += 8 + csize + (csize & 1);
    }
    // Each list ends with a terminal record, so a usable one holds at least two.
    if (phdr.size < 76 || pbag.size < 8 || pgen.size < 4 || inst.size < 44 || ibag.size < 8 || igen.size < 4 ||
        shdr.size < 92)
    {
        errors.add("The sound font lacks presets, instruments or samples");
        return false;
    }

    const std::size_t numSamples = shdr.size / 46 - 1;
    samples.reserve(numSamples);
    headers.reserve(numSamples);
    for (std::size_t s = 0; s < numSamples; ++s)
    {
        const u8* p = data + shdr.offset + 46 * s;
        InstrumentSample sample;
        sample.name = fixedName(p);
        sample.embedded = true;
        sample.start = std::min<i64>(u32at(p + 20), sampleDataFrames);
        sample.end = juce::jlimit<i64>(sample.start, sampleDataFrames, u32at(p + 24));
        sample.sampleRate = juce::jlimit(1000.0, 384000.0, double(u32at(p + 36)));
        sample.file = file;
        SampleHeader header;
        header.loopStart = i64(u32at(p + 28)) - sample.start;
        header.loopEnd = i64(u32at(p + 32)) - sample.start;
        // 255 marks a sample without pitch; it plays as recorded at middle C.
        header.originalPitch = p[40] <= 127 ? p[40] : 60;
        header.correction = int(i8(p[41]));
        header.link = u16at(p + 42);
        header.type = u16at(p + 44);
        // Sample data in a synthesiser's ROM is not in the file.
        if ((header.type & kRomSample) != 0) sample.end = sample.start;
        samples.push_back(sample);
        headers.push_back(header);
    }

    // Every read is bounded, the work is too: a crafted bank can point every preset and zone at the same long runs
    // of zones, which a real bank never needs this many visits for.
    constexpr std::size_t kMaxZoneVisits = std::size_t(1) << 24;
    std::size_t zoneVisits = 0;
    const auto readZones = [&](const Chunk& bags, const Chunk& gens, const Chunk& mods, std::size_t first,
                               std::size_t last) {
        std::vector<GenSet> zones;
        const std::size_t numBags = bags.size / 4, numGens = gens.size / 4, numMods = mods.size / 10;
        for (std::size_t b = first; b < last && b + 1 < numBags && zoneVisits < kMaxZoneVisits; ++b)
        {
            const u8* bag = data + bags.offset + 4 * b;
            const std::size_t g0 = u16at(bag), g1 = u16at(bag + 4);
            GenSet set;
            for (std::size_t g = g0; g < g1 && g < numGens; ++g)
                set.set(u16at(data + gens.offset + 4 * g), u16at(data + gens.offset + 4 * g + 2));
            const std::size_t m0 = u16at(bag + 2), m1 = u16at(bag + 6);
            for (std::size_t m = m0; m < m1 && m < numMods; ++m)
            {
                const u8* mod = data + mods.offset + 10 * m;
                set.addModulator({u16at(mod), u16at(mod + 2), u16at(mod + 6), u16at(mod + 8)}, i16(u16at(mod + 4)));
            }
            zoneVisits += 1 + (g1 > g0 ? g1 - g0 : 0) + (m1 > m0 ? m1 - m0 : 0);
            zones.push_back(set);
        }
        return zones;
    };

    std::size_t regionCount = 0;
    const std::size_t numPresets = phdr.size / 38 - 1, numInstruments = inst.size / 22 - 1;
    for (std::size_t pr = 0; pr < numPresets; ++pr)
    {
        if (zoneVisits >= kMaxZoneVisits)
        {
            errors.add("The sound font's zones repeat without end; the rest are left out");
            break;
        }
        const u8* p = data + phdr.offset + 38 * pr;
        Preset preset;
        preset.name = fixedName(p);
        preset.program = u16at(p + 20);
        preset.bank = u16at(p + 22);
        const auto presetZones = readZones(pbag, pgen, pmod, u16at(p + 24), u16at(p + 38 + 24));
        const GenSet* presetGlobal = nullptr;
        for (std::size_t z = 0; z < presetZones.size(); ++z)
        {
            const auto& pz = presetZones[z];
            if (!pz.value[instrument])
            {
                if (z == 0) presetGlobal = &pz;
                continue;
            }
            const auto in = std::size_t(u16(*pz.value[instrument]));
            if (in >= numInstruments) continue;
            const u8* ip = data + inst.offset + 22 * in;
            const auto instrumentZones = readZones(ibag, igen, imod, u16at(ip + 20), u16at(ip + 22 + 20));
            const GenSet* instGlobal = nullptr;
            for (std::size_t iz = 0; iz < instrumentZones.size(); ++iz)
            {
                const auto& zone = instrumentZones[iz];
                if (!zone.value[sampleID])
                {
                    if (iz == 0) instGlobal = &zone;
                    continue;
                }
                const auto sid = std::size_t(u16(*zone.value[sampleID]));
                if (sid >= samples.size()) continue;
                auto& sample = samples[sid];
                const auto& header = headers[sid];
                const auto keys = intersect(zone.getRange(0, instGlobal), pz.getRange(0, presetGlobal));
                const auto vels = intersect(zone.getRange(1, instGlobal), pz.getRange(1, presetGlobal));
                if (keys.first > keys.second || vels.first > vels.second || keys.first > 127 || vels.first > 127)
                    continue;
                if (++regionCount > kMaxRegions)
                {
                    errors.add("The sound font holds too many regions; the rest are left out");
                    presets.push_back(std::move(preset));
                    return true;
                }

                const auto gen = [&](u16 op, i32 fallback) { return zone.get(op, instGlobal, fallback); };
                // Preset-level values are added to the instrument's, as the format defines for these generators.
                const auto sum = [&](u16 op, i32 fallback) { return gen(op, fallback) + pz.get(op, presetGlobal, 0); };
                InstrumentRegion region;
                region.sample = &sample;
                region.lokey = keys.first;
                region.hikey = std::min<u8>(keys.second, 127);
                region.lovel = vels.first;
                region.hivel = std::min<u8>(vels.second, 127);
                // Positions in the sample's own frames; the format's ends are exclusive, as the region's are.
                const i64 length = sample.frames();
                region.offset = gen(startAddrsOffset, 0) + 32768 * i64(gen(startAddrsCoarseOffset, 0));
                region.end = length + gen(endAddrsOffset, 0) + 32768 * i64(gen(endAddrsCoarseOffset, 0));
                region.loopStart =
                    header.loopStart + gen(startloopAddrsOffset, 0) + 32768 * i64(gen(startloopAddrsCoarseOffset, 0));
                region.loopEnd =
                    header.loopEnd + gen(endloopAddrsOffset, 0) + 32768 * i64(gen(endloopAddrsCoarseOffset, 0));
                region.offset = juce::jlimit<i64>(0, length, region.offset);
                region.end = juce::jlimit(region.offset, length, region.end);
                region.loopStart = juce::jlimit<i64>(0, length, region.loopStart);
                region.loopEnd = juce::jlimit(region.loopStart, length, region.loopEnd);
                const int root = gen(overridingRootKey, -1);
                region.pitchKeycenter = root >= 0 && root <= 127 ? root : header.originalPitch;
                region.transpose = juce::jlimit(-240, 240, sum(coarseTune, 0));
                region.tune = juce::jlimit(-1000, 1000, sum(fineTune, 0) + header.correction);
                region.keyTracking = juce::jlimit(0, 2400, sum(scaleTuning, 100));
                const int modes = gen(sampleModes, 0) & 3;
                using L = InstrumentRegion::LoopMode;
                region.loopMode = modes == 1 ? L::loopContinuous : modes == 3 ? L::loopSustain : L::noLoop;
                region.pan = juce::jlimit(-100.0f, 100.0f, float(sum(pan, 0)) / 5.0f);
                region.ampegDelay = timecentsToSeconds(sum(delayVolEnv, -12000));
                region.ampegAttack = timecentsToSeconds(sum(attackVolEnv, -12000));
                // Hold and decay that follow the key are taken at the region's middle key.
                const int middle = (int(region.lokey) + int(region.hikey)) / 2;
                const auto byKey = [&](u16 op, u16 perKey) {
                    const i32 tc = sum(op, -12000);
                    return tc <= -12000 ? tc : tc + sum(perKey, 0) * (60 - middle);
                };
                region.ampegHold = timecentsToSeconds(byKey(holdVolEnv, keynumToVolEnvHold));
                region.ampegDecay = timecentsToSeconds(byKey(decayVolEnv, keynumToVolEnvDecay));
                region.ampegRelease = timecentsToSeconds(sum(releaseVolEnv, -12000));
                // Decay and release times are those of a fall of 100 dB; the sustain is the decay's attenuation in
                // centibels, a tenth of a decibel each.
                region.decayRange = region.releaseRange = 100.0f;
                const int attenuation = juce::jlimit(0, 1440, sum(sustainVolEnv, 0));
                region.ampegSustain = 100.0f * float(std::pow(10.0, -double(attenuation) / 200.0));
                // The initial attenuation at the scale the widely used players apply and banks are voiced for:
                // 0.4 of the format's centibel, as the hardware the format came from did. The players add it to
                // what the velocity takes and limit only that total: a zone's negative sum plays it louder than
                // its bank's others.
                region.volume = -Sf2Instrument::kAttenuationDbPerCentibel *
                                float(juce::jlimit(-1440, 1440, sum(initialAttenuation, 0)));
                region.tune = juce::jlimit(-1000, 1000, region.tune + steadyPitchEnvelope(sum));
                const auto isSet = [&](u16 op) {
                    return zone.get(op, instGlobal, -1) >= 0 || pz.get(op, presetGlobal, -1) >= 0;
                };
                region.unplayed = unplayedOf(sum, isSet, int(region.hikey) - int(region.lokey));
                // The velocity's modulator is played as the level's law; any other that differs from the defaults
                // (and does something) is not.
                double volumeAmount = defaultAmount(volumeToAttenuation);
                for (const auto& [key, amount] : modulatorsOf(zone, instGlobal, pz, presetGlobal))
                {
                    if (key == velocityToAttenuation)
                    {
                        region.velocityExponent = float(2.0 * amount / kSquareLawCentibels);
                        continue;
                    }
                    if (key == volumeToAttenuation) volumeAmount = amount;
                    if (amount != 0 && amount != defaultAmount(key)) region.unplayed |= InstrumentUnplayed::modulators;
                }
                // The players' total of the zone's attenuation, the velocity's and the channel volume's is never
                // below none: the level rises with the velocity only until the channel volume's share is all
                // the zone has left. A sum below -104 cB reaches that before full velocity.
                region.velocityCeilingDb = float(kDefaultVolumeDb * volumeAmount / kSquareLawCentibels) - region.volume;
                for (const auto* set : {&zone, instGlobal, &pz, presetGlobal})
                    if (set != nullptr && set->moreModulators) region.unplayed |= InstrumentUnplayed::modulators;
                preset.regions.push_back(region);
            }
        }
        pairStereoSamples(preset.regions);
        presets.push_back(std::move(preset));
    }
    return true;
}

void Sf2Instrument::pairStereoSamples(std::vector<InstrumentRegion>& regions) const
{
    const auto indexOf = [this](const InstrumentSample* s) { return std::size_t(s - samples.data()); };
    const auto typeOf = [&](const InstrumentRegion& r) { return headers[indexOf(r.sample)].type; };
    // The regions of one channel, by sample and the keys and velocities they cover.
    using Key = std::tuple<std::size_t, u8, u8, u8, u8>;
    std::multimap<Key, std::size_t> byKey;
    // Right channels by the keys and velocities they cover, for pairs whose link the file does not give.
    std::multimap<Key, std::size_t> rightsByRange;
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        const auto& r = regions[i];
        byKey.emplace(Key{indexOf(r.sample), r.lokey, r.hikey, r.lovel, r.hivel}, i);
        if ((typeOf(r) & kRightSample) != 0) rightsByRange.emplace(Key{0, r.lokey, r.hikey, r.lovel, r.hivel}, i);
    }
    const auto samePitch = [](const InstrumentRegion& a, const InstrumentRegion& b) {
        return a.pitchKeycenter == b.pitchKeycenter && a.pitchOffset() == b.pitchOffset() &&
               a.keyTracking == b.keyTracking && a.loopMode == b.loopMode;
    };
    // Without a link, a left and a right sample are taken for one recording only when everything but their pans
    // and levels is the same.
    const auto sameRecording = [&](const InstrumentRegion& a, const InstrumentRegion& b) {
        const auto& sa = *a.sample;
        const auto& sb = *b.sample;
        return samePitch(a, b) && sa.frames() == sb.frames() && sa.sampleRate == sb.sampleRate &&
               a.offset == b.offset && a.end == b.end && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd &&
               a.ampegDelay == b.ampegDelay && a.ampegAttack == b.ampegAttack && a.ampegHold == b.ampegHold &&
               a.ampegDecay == b.ampegDecay && a.ampegSustain == b.ampegSustain &&
               a.ampegRelease == b.ampegRelease && a.velocityExponent == b.velocityExponent;
    };
    // The format's players place each sample of a pair at its own pan, on both sides by the pan law; a stereo zone
    // plays each channel on its own side only. The two agree only for a pair the file pans (nearly) hard apart, each
    // at least kHardPan toward its side, where what a channel sends the other side is 30 dB down or more. A pair at
    // one pan would lose 3 to 6 dB that way, one panned partly apart (+-50) about 3 dB: both stay two samples.
    constexpr float kHardPan = 96.0f;
    const auto pannedApart = [](const InstrumentRegion& a, const InstrumentRegion& b) {
        return std::min(a.pan, b.pan) <= -kHardPan && std::max(a.pan, b.pan) >= kHardPan;
    };
    std::vector<bool> merged(regions.size(), false);
    const auto join = [&](std::size_t l, std::size_t r) {
        auto& left = regions[l];
        const auto& right = regions[r];
        left.rightSample = right.sample;
        // The file's pans say which side each channel plays on: a left sample panned right is the right channel.
        if (left.pan > right.pan) std::swap(left.sample, left.rightSample);
        // The channels were panned apart to play as one stereo sound: the pair sits where both meet, and each
        // channel keeps the level it had alone on its side, which the centred zone's pan would take 3 dB from.
        left.volume = 0.5f * (left.volume + right.volume) + stereoZoneGainDb(left.pan, right.pan);
        left.velocityCeilingDb = 0.5f * (left.velocityCeilingDb + right.velocityCeilingDb);
        left.pan = 0.5f * (left.pan + right.pan);
        left.unplayed |= right.unplayed;
        merged[r] = true;
    };
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        const auto& left = regions[i];
        const auto s = indexOf(left.sample);
        const auto& header = headers[s];
        if (merged[i] || (header.type & kLeftSample) == 0 || header.link >= samples.size() || header.link == s) continue;
        if ((headers[header.link].type & kRightSample) == 0) continue;
        const auto [first, last] = byKey.equal_range(Key{header.link, left.lokey, left.hikey, left.lovel, left.hivel});
        for (auto it = first; it != last; ++it)
            if (!merged[it->second] && samePitch(regions[it->second], left) && pannedApart(regions[it->second], left))
            {
                join(i, it->second);
                break;
            }
    }
    // Many banks mark a drum's two channels left and right but link neither: the left one takes the first right one
    // of the same recording over its keys and velocities, so the pair needs one oscillator, not two.
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        const auto& left = regions[i];
        if (merged[i] || left.rightSample != nullptr || (typeOf(left) & kLeftSample) == 0) continue;
        const auto [first, last] = rightsByRange.equal_range(Key{0, left.lokey, left.hikey, left.lovel, left.hivel});
        for (auto it = first; it != last; ++it)
        {
            const auto& right = regions[it->second];
            if (!merged[it->second] && right.rightSample == nullptr && sameRecording(left, right) &&
                pannedApart(left, right))
            {
                join(i, it->second);
                break;
            }
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!merged[i]) regions[kept++] = regions[i];
    regions.resize(kept);
}

bool Sf2Instrument::writeSampleFile(const InstrumentRegion& region, const juce::File& wav,
                                    const std::function<bool(i64)>& progress) const
{
    if (region.sample == nullptr || !region.sample->embedded) return false;
    auto in = openStream();
    if (in == nullptr) return false;
    const InstrumentSample* channels[2] = {region.sample, region.rightSample};
    const int numChannels = region.rightSample != nullptr ? 2 : 1;
    const bool deep = lowByteOffset >= 0;
    const i64 frames = region.sample->frames();

    auto stream = std::make_unique<juce::FileOutputStream>(wav, 32768);
    if (!stream->openedOk()) return false;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), region.sample->sampleRate, unsigned(numChannels), deep ? 24 : 16, {}, 0));
    if (writer == nullptr) return false;
    stream.release();

    std::vector<u8> raw(2 * kBlockFrames), low(kBlockFrames);
    std::vector<int> block[2] = {std::vector<int>(std::size_t(kBlockFrames)), std::vector<int>(std::size_t(kBlockFrames))};
    // The writer takes a null-terminated list of channels.
    const int* pointers[3] = {block[0].data(), numChannels == 2 ? block[1].data() : nullptr, nullptr};
    for (i64 at = 0; at < frames;)
    {
        const int n = int(std::min<i64>(kBlockFrames, frames - at));
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& sample = *channels[c];
            // A right channel shorter than the left one ends in silence.
            const int available = int(juce::jlimit<i64>(0, n, sample.frames() - at));
            auto& out = block[c];
            std::fill(out.begin(), out.end(), 0);
            if (available == 0) continue;
            if (!readExactly(*in, sampleDataOffset + 2 * (sample.start + at), raw.data(), 2 * available)) return false;
            if (deep && !readExactly(*in, lowByteOffset + sample.start + at, low.data(), available)) return false;
            for (int i = 0; i < available; ++i)
            {
                const int high = int(i16(u16at(raw.data() + 2 * i)));
                out[std::size_t(i)] = int(u32(high) << 16) | (deep ? int(low[std::size_t(i)]) << 8 : 0);
            }
        }
        if (!writer->write(pointers, n)) return false;
        at += n;
        if (progress && progress(at)) return false;
    }
    writer.reset();
    return true;
}
} // namespace Tarq
