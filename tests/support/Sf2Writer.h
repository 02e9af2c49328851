#pragma once

// A small SoundFont 2 writer for tests and benchmarks: presets of instrument zones, instruments of sample
// zones, 16-bit samples computed frame by frame and streamed out a block at a time (so a bank of hundreds
// of megabytes never sits in memory).
#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarq::test
{
struct Sf2Writer
{
    // Generator numbers used by the tests.
    enum : u16
    {
        kVibLfoToPitch = 6,
        kModEnvToPitch = 7,
        kInitialFilterFc = 8,
        kPan = 17,
        kAttackModEnv = 26,
        kSustainModEnv = 29,
        kAttackVolEnv = 34,
        kHoldVolEnv = 35,
        kDecayVolEnv = 36,
        kSustainVolEnv = 37,
        kReleaseVolEnv = 38,
        kKeynumToVolEnvDecay = 40,
        kInstrument = 41,
        kKeyRange = 43,
        kVelRange = 44,
        kCoarseTune = 51,
        kFineTune = 52,
        kSampleId = 53,
        kSampleModes = 54,
        kScaleTuning = 56,
        kAttenuation = 48,
        kOverridingRootKey = 58
    };
    static constexpr u16 kMono = 1, kRight = 2, kLeft = 4;

    struct Sample
    {
        std::string name = "S";
        u32 frames = 0;
        std::function<i16(u32)> frame = [](u32) { return i16(0); };
        // The low bytes of 24-bit data; the font holds them (an "sm24" chunk) when any sample has them.
        std::function<u8(u32)> low;
        u32 loopStart = 0, loopEnd = 0; // in the sample's own frames; the end is the frame after the loop
        u32 rate = 44100;
        u8 originalPitch = 60;
        i8 correction = 0;
        u16 link = 0;
        u16 type = kMono;
        // Silence that a file skips over (a sparse file), so a sample of hundreds of megabytes costs no disk.
        bool sparse = false;
    };
    // Generator number and amount (a signed value, or a range word from range()).
    using Generators = std::vector<std::pair<u16, int>>;
    // A modulator record: source and amount-source operators, destination generator, amount and transform.
    struct Modulator
    {
        u16 source = 0, destination = 0;
        i16 amount = 0;
        u16 amountSource = 0, transform = 0;
    };
    using Modulators = std::vector<std::vector<Modulator>>; // by zone, the global zone first when there is one
    struct Instrument
    {
        std::string name = "I";
        std::optional<Generators> global;
        std::vector<Generators> zones; // each names its sample (kSampleId)
    };
    struct Preset
    {
        std::string name = "P";
        u16 program = 0, bank = 0;
        std::optional<Generators> global;
        std::vector<Generators> zones; // each names its instrument (kInstrument)
    };

    std::vector<Sample> samples;
    std::vector<Instrument> instruments;
    std::vector<Preset> presets;
    // The zones' modulators, by instrument and by preset (none where an entry is missing).
    std::vector<Modulators> instrumentModulators, presetModulators;

    static int range(int low, int high) { return (low & 0xFF) | ((high & 0xFF) << 8); }

    // A sine of the given period in frames at three quarters of full scale.
    static std::function<i16(u32)> sine(double period)
    {
        return [period](u32 i) {
            return i16(std::lround(24576.0 * std::sin(2.0 * juce::MathConstants<double>::pi * double(i) / period)));
        };
    }

    juce::int64 sampleDataBytes() const
    {
        juce::int64 frames = 0;
        for (const auto& s : samples)
            frames += juce::int64(s.frames) + 46; // the format's 46 zero frames after each sample
        return 2 * frames;
    }

    void write(juce::OutputStream& out) const
    {
        const auto info = infoList();
        const auto pdta = hydraList();
        const juce::int64 smpl = sampleDataBytes();
        const bool deep = std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return bool(s.low); });
        const juce::int64 sm24 = deep ? smpl / 2 : 0, sm24Chunk = deep ? 8 + sm24 + (sm24 & 1) : 0;
        const juce::int64 sdta = 4 + 8 + smpl + sm24Chunk;
        out.write("RIFF", 4);
        out.writeInt(int(4 + (8 + juce::int64(info.getSize())) + (8 + sdta) + (8 + juce::int64(pdta.getSize()))));
        out.write("sfbk", 4);
        writeList(out, info);
        out.write("LIST", 4);
        out.writeInt(int(sdta));
        out.write("sdta", 4);
        out.write("smpl", 4);
        out.writeInt(int(smpl));
        std::vector<i16> block(65536);
        for (const auto& s : samples)
        {
            if (s.sparse && out.setPosition(out.getPosition() + 2 * (juce::int64(s.frames) + 46))) continue;
            for (u32 at = 0; at < s.frames + 46;)
            {
                const u32 n = std::min<u32>(u32(block.size()), s.frames + 46 - at);
                for (u32 i = 0; i < n; ++i)
                    block[i] = at + i < s.frames ? s.frame(at + i) : i16(0);
                for (u32 i = 0; i < n; ++i)
                    block[i] = i16(juce::ByteOrder::swapIfBigEndian(u16(block[i])));
                out.write(block.data(), n * 2);
                at += n;
            }
        }
        if (deep)
        {
            out.write("sm24", 4);
            out.writeInt(int(sm24));
            for (const auto& s : samples)
                for (u32 i = 0; i < s.frames + 46; ++i)
                    out.writeByte(char(s.low && i < s.frames ? s.low(i) : 0));
            if (sm24 & 1) out.writeByte(0);
        }
        writeList(out, pdta);
    }

    juce::MemoryBlock toMemory() const
    {
        juce::MemoryOutputStream out;
        write(out);
        return out.getMemoryBlock();
    }

    bool writeTo(const juce::File& file) const
    {
        file.deleteFile();
        juce::FileOutputStream out(file, 1 << 20);
        if (!out.openedOk()) return false;
        write(out);
        out.flush();
        return out.getStatus().wasOk();
    }

  private:
    static void name20(juce::MemoryOutputStream& out, const std::string& text)
    {
        char n[20] = {};
        std::strncpy(n, text.c_str(), 19);
        out.write(n, 20);
    }

    static void chunk(juce::MemoryOutputStream& out, const char* id, const juce::MemoryOutputStream& body)
    {
        out.write(id, 4);
        out.writeInt(int(body.getDataSize()));
        out.write(body.getData(), body.getDataSize());
        if (body.getDataSize() & 1) out.writeByte(0);
    }

    static void writeList(juce::OutputStream& out, const juce::MemoryBlock& list)
    {
        out.write("LIST", 4);
        out.writeInt(int(list.getSize()));
        out.write(list.getData(), list.getSize());
    }

    static juce::MemoryBlock infoList()
    {
        juce::MemoryOutputStream body, ifil, inam;
        body.write("INFO", 4);
        ifil.writeShort(2), ifil.writeShort(4);
        inam.write("Test bank", 10);
        chunk(body, "ifil", ifil);
        chunk(body, "INAM", inam);
        return body.getMemoryBlock();
    }

    // Ranges first and the sample or instrument last, as the format orders a zone's generators.
    static Generators ordered(const Generators& gens)
    {
        Generators out = gens;
        const auto rank = [](u16 op) { return op == kKeyRange ? 0 : op == kVelRange ? 1 : op == kSampleId || op == kInstrument ? 3 : 2; };
        std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
        return out;
    }

    struct Lists
    {
        juce::MemoryOutputStream bags, mods, gens;
        int bagCount = 0, modCount = 0, genCount = 0;
    };

    // One bag list with its generators and modulators for zones with an optional global zone first.
    static void zones(const std::optional<Generators>& global, const std::vector<Generators>& list,
                      const Modulators& modulators, Lists& out)
    {
        std::size_t zone = 0;
        const auto add = [&](const Generators& g) {
            out.bags.writeShort(short(out.genCount)), out.bags.writeShort(short(out.modCount));
            ++out.bagCount;
            for (const auto& [op, amount] : ordered(g))
            {
                out.gens.writeShort(short(op)), out.gens.writeShort(short(amount));
                ++out.genCount;
            }
            if (zone < modulators.size())
                for (const auto& m : modulators[zone])
                {
                    out.mods.writeShort(short(m.source)), out.mods.writeShort(short(m.destination));
                    out.mods.writeShort(m.amount), out.mods.writeShort(short(m.amountSource));
                    out.mods.writeShort(short(m.transform));
                    ++out.modCount;
                }
            ++zone;
        };
        if (global) add(*global);
        for (const auto& z : list)
            add(z);
    }

    juce::MemoryBlock hydraList() const
    {
        juce::MemoryOutputStream phdr, inst, shdr;
        Lists p, i;
        const auto modulatorsOf = [](const std::vector<Modulators>& all, std::size_t n) {
            return n < all.size() ? all[n] : Modulators{};
        };
        for (std::size_t n = 0; n < presets.size(); ++n)
        {
            const auto& preset = presets[n];
            name20(phdr, preset.name);
            phdr.writeShort(short(preset.program)), phdr.writeShort(short(preset.bank)), phdr.writeShort(short(p.bagCount));
            phdr.writeInt(0), phdr.writeInt(0), phdr.writeInt(0);
            zones(preset.global, preset.zones, modulatorsOf(presetModulators, n), p);
        }
        name20(phdr, "EOP");
        phdr.writeShort(0), phdr.writeShort(0), phdr.writeShort(short(p.bagCount));
        phdr.writeInt(0), phdr.writeInt(0), phdr.writeInt(0);
        for (std::size_t n = 0; n < instruments.size(); ++n)
        {
            const auto& instrument = instruments[n];
            name20(inst, instrument.name);
            inst.writeShort(short(i.bagCount));
            zones(instrument.global, instrument.zones, modulatorsOf(instrumentModulators, n), i);
        }
        name20(inst, "EOI");
        inst.writeShort(short(i.bagCount));
        // The terminal records.
        for (auto* lists : {&p, &i})
        {
            lists->bags.writeShort(short(lists->genCount)), lists->bags.writeShort(short(lists->modCount));
            lists->gens.writeShort(0), lists->gens.writeShort(0);
            for (int b = 0; b < 10; ++b)
                lists->mods.writeByte(0);
        }
        u32 at = 0;
        for (const auto& s : samples)
        {
            name20(shdr, s.name);
            shdr.writeInt(int(at)), shdr.writeInt(int(at + s.frames));
            shdr.writeInt(int(at + s.loopStart)), shdr.writeInt(int(at + s.loopEnd));
            shdr.writeInt(int(s.rate));
            shdr.writeByte(char(s.originalPitch)), shdr.writeByte(char(s.correction));
            shdr.writeShort(short(s.link)), shdr.writeShort(short(s.type));
            at += s.frames + 46;
        }
        name20(shdr, "EOS");
        for (int b = 0; b < 26; ++b)
            shdr.writeByte(0);

        juce::MemoryOutputStream body;
        body.write("pdta", 4);
        chunk(body, "phdr", phdr);
        chunk(body, "pbag", p.bags);
        chunk(body, "pmod", p.mods);
        chunk(body, "pgen", p.gens);
        chunk(body, "inst", inst);
        chunk(body, "ibag", i.bags);
        chunk(body, "imod", i.mods);
        chunk(body, "igen", i.gens);
        chunk(body, "shdr", shdr);
        return body.getMemoryBlock();
    }
};
} // namespace Tarq::test
