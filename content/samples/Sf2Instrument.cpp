#include "content/samples/Sf2Instrument.h"

#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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
    endAddrsCoarseOffset = 12,
    pan = 17,
    attackVolEnv = 34,
    holdVolEnv = 35,
    decayVolEnv = 36,
    sustainVolEnv = 37,
    releaseVolEnv = 38,
    instrument = 41,
    keyRange = 43,
    velRange = 44,
    startloopAddrsCoarseOffset = 45,
    endloopAddrsCoarseOffset = 50,
    sampleID = 53,
    sampleModes = 54,
    overridingRootKey = 58,
    kGenCount = 61
};

struct Reader
{
    const u8* data;
    std::size_t size;
    u16 u16at(std::size_t p) const { return u16(data[p] | (data[p + 1] << 8)); }
    u32 u32at(std::size_t p) const { return juce::ByteOrder::littleEndianInt(data + p); }
};

struct Chunk
{
    std::size_t offset = 0, size = 0;
};

// One zone's generator values; unset ones fall back to the enclosing global zone, then the defaults.
struct GenSet
{
    std::optional<i16> value[kGenCount];
    std::optional<std::pair<u8, u8>> range[2]; // key, velocity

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

bool Sf2Instrument::loadRegions()
{
    juce::MemoryBlock data;
    return file.loadFileAsData(data) && loadRegionsFrom(data.getData(), data.getSize());
}

bool Sf2Instrument::loadRegionsFrom(const void* data, std::size_t size)
{
    presets.clear();
    samples.clear();
    if (!parse(static_cast<const u8*>(data), size))
    {
        presets.clear();
        samples.clear();
        return false;
    }
    return true;
}

bool Sf2Instrument::parse(const u8* data, std::size_t size)
{
    const Reader r{data, size};
    if (r.size < 12 || std::memcmp(r.data, "RIFF", 4) != 0 || std::memcmp(r.data + 8, "sfbk", 4) != 0)
    {
        errors.add("Not a SoundFont 2 file");
        return false;
    }
    Chunk smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
    const std::size_t riffEnd = std::min<std::size_t>(r.size, 8 + std::size_t(r.u32at(4)));
    for (std::size_t p = 12; p + 12 <= riffEnd;)
    {
        const auto listSize = std::size_t(r.u32at(p + 4));
        if (std::memcmp(r.data + p, "LIST", 4) == 0 && listSize >= 4 && p + 8 + listSize <= riffEnd)
        {
            const std::size_t listEnd = p + 8 + listSize;
            for (std::size_t q = p + 12; q + 8 <= listEnd;)
            {
                const auto size = std::size_t(r.u32at(q + 4));
                if (size > listEnd - q - 8) break;
                const Chunk c{q + 8, size};
                const char* id = reinterpret_cast<const char*>(r.data + q);
                if (std::memcmp(id, "smpl", 4) == 0) smpl = c;
                else if (std::memcmp(id, "phdr", 4) == 0) phdr = c;
                else if (std::memcmp(id, "pbag", 4) == 0) pbag = c;
                else if (std::memcmp(id, "pgen", 4) == 0) pgen = c;
                else if (std::memcmp(id, "inst", 4) == 0) inst = c;
                else if (std::memcmp(id, "ibag", 4) == 0) ibag = c;
                else if (std::memcmp(id, "igen", 4) == 0) igen = c;
                else if (std::memcmp(id, "shdr", 4) == 0) shdr = c;
                q += 8 + size + (size & 1);
            }
        }
        if (listSize > riffEnd - p - 8) break;
        p += 8 + listSize + (listSize & 1);
    }
    // Each list ends with a terminal record, so a usable one holds at least two.
    if (phdr.size < 76 || pbag.size < 8 || pgen.size < 4 || inst.size < 44 || ibag.size < 8 || igen.size < 4 ||
        shdr.size < 92 || smpl.size < 2)
    {
        errors.add("The sound font lacks presets, instruments or samples");
        return false;
    }
    sampleDataOffset = juce::int64(smpl.offset);
    sampleDataFrames = juce::int64(smpl.size / 2);

    const std::size_t numSamples = shdr.size / 46 - 1;
    for (std::size_t s = 0; s < numSamples; ++s)
    {
        const std::size_t p = shdr.offset + 46 * s;
        InstrumentSample sample;
        sample.name = fixedName(r.data + p);
        sample.start = std::min<i64>(r.u32at(p + 20), sampleDataFrames);
        sample.end = juce::jlimit<i64>(sample.start, sampleDataFrames, r.u32at(p + 24));
        sample.sampleRate = juce::jlimit(1000.0, 384000.0, double(r.u32at(p + 36)));
        sample.file = file;
        samples.push_back(sample);
    }

    const auto readZones = [&](const Chunk& bags, const Chunk& gens, std::size_t first, std::size_t last) {
        std::vector<GenSet> zones;
        const std::size_t numBags = bags.size / 4, numGens = gens.size / 4;
        for (std::size_t b = first; b < last && b + 1 < numBags; ++b)
        {
            const std::size_t g0 = r.u16at(bags.offset + 4 * b), g1 = r.u16at(bags.offset + 4 * (b + 1));
            GenSet set;
            for (std::size_t g = g0; g < g1 && g < numGens; ++g)
                set.set(r.u16at(gens.offset + 4 * g), r.u16at(gens.offset + 4 * g + 2));
            zones.push_back(set);
        }
        return zones;
    };

    const std::size_t numPresets = phdr.size / 38 - 1, numInstruments = inst.size / 22 - 1;
    for (std::size_t pr = 0; pr < numPresets; ++pr)
    {
        const std::size_t p = phdr.offset + 38 * pr;
        Preset preset;
        preset.name = fixedName(r.data + p);
        const auto presetZones = readZones(pbag, pgen, r.u16at(p + 24), r.u16at(p + 38 + 24));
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
            const std::size_t ip = inst.offset + 22 * in;
            const auto instrumentZones = readZones(ibag, igen, r.u16at(ip + 20), r.u16at(ip + 22 + 20));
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
                const auto keys = intersect(zone.getRange(0, instGlobal), pz.getRange(0, presetGlobal));
                const auto vels = intersect(zone.getRange(1, instGlobal), pz.getRange(1, presetGlobal));
                if (keys.first > keys.second || vels.first > vels.second) continue;

                const auto gen = [&](u16 op, i32 fallback) { return zone.get(op, instGlobal, fallback); };
                const auto presetGen = [&](u16 op) { return pz.get(op, presetGlobal, 0); };
                const std::size_t sp = shdr.offset + 46 * sid;
                InstrumentRegion region;
                region.sample = &sample;
                region.lokey = keys.first;
                region.hikey = keys.second;
                region.lovel = vels.first;
                region.hivel = vels.second;
                const i64 base = sample.start;
                region.offset = base + gen(startAddrsOffset, 0) + 32768 * i64(gen(startAddrsCoarseOffset, 0));
                region.end = sample.end + gen(endAddrsOffset, 0) + 32768 * i64(gen(endAddrsCoarseOffset, 0));
                region.loopStart = i64(r.u32at(sp + 28)) + gen(startloopAddrsOffset, 0) +
                                   32768 * i64(gen(startloopAddrsCoarseOffset, 0));
                region.loopEnd = i64(r.u32at(sp + 32)) + gen(endloopAddrsOffset, 0) +
                                 32768 * i64(gen(endloopAddrsCoarseOffset, 0));
                // Positions stay inside the sample's own range of the shared data.
                region.offset = juce::jlimit(sample.start, sample.end, region.offset);
                region.end = juce::jlimit(region.offset, sample.end, region.end);
                region.loopStart = juce::jlimit(sample.start, sample.end, region.loopStart);
                region.loopEnd = juce::jlimit(region.loopStart, sample.end, region.loopEnd);
                const int root = gen(overridingRootKey, -1);
                region.pitchKeycenter = juce::jlimit(0, 127, root >= 0 ? root : int(r.data[sp + 40]));
                const int modes = gen(sampleModes, 0) & 3;
                using L = InstrumentRegion::LoopMode;
                region.loopMode = modes == 1 ? L::loopContinuous : modes == 3 ? L::loopSustain : L::noLoop;
                region.pan = juce::jlimit(-100.0f, 100.0f, float(gen(pan, 0) + presetGen(pan)) / 5.0f);
                region.ampegAttack = timecentsToSeconds(gen(attackVolEnv, -12000) + presetGen(attackVolEnv));
                region.ampegHold = timecentsToSeconds(gen(holdVolEnv, -12000) + presetGen(holdVolEnv));
                region.ampegDecay = timecentsToSeconds(gen(decayVolEnv, -12000) + presetGen(decayVolEnv));
                region.ampegRelease = timecentsToSeconds(gen(releaseVolEnv, -12000) + presetGen(releaseVolEnv));
                const int attenuation = juce::jlimit(0, 1440, gen(sustainVolEnv, 0) + presetGen(sustainVolEnv));
                region.ampegSustain = 100.0f * float(std::pow(10.0, -double(attenuation) / 200.0));
                preset.regions.push_back(region);
            }
        }
        presets.push_back(std::move(preset));
    }
    return true;
}

bool Sf2Instrument::loadSamples()
{
    juce::FileInputStream in(file);
    if (!in.openedOk() || !in.setPosition(sampleDataOffset)) return false;
    constexpr juce::int64 kMaxFrames = 1 << 28;
    const int frames = int(std::min(sampleDataFrames, kMaxFrames));
    sampleData.setSize(1, frames);
    std::vector<i16> raw(static_cast<std::size_t>(frames));
    const auto got = in.read(raw.data(), frames * 2);
    for (int i = 0; i < frames; ++i)
        sampleData.setSample(0, i, i < got / 2 ? float(juce::ByteOrder::swapIfBigEndian(raw[std::size_t(i)])) / 32768.0f
                                               : 0.0f);
    for (auto& s : samples)
        s.buffer = &sampleData;
    return got == frames * 2;
}
} // namespace Tarq
