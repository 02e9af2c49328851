/*
 * Builds a complete SF2 bank in memory from raw 16-bit samples and key zones. The samples are laid
 * out first, since their frame positions are needed by the sample headers at the end. The preset,
 * instrument and zone tables refer to one another by running index, and each closes with a
 * terminal record that marks where the last real entry stops. The finished tables are then wrapped
 * from the inside out: chunks, lists, then the RIFF file.
 */
#pragma once

#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <utility>
#include <vector>

// Small SoundFont 2 files for the tests and the fuzz seeds (the program reads SF2 but never writes it).
namespace orvel::test
{
using Tarq::i16;
using Tarq::u16;
using Tarq::u32;
using Tarq::u8;

// A sound font with one preset of one instrument whose zones each play one of the samples.
struct FontZone
{
    // Both ends are inclusive.
    u8 lokey, hikey;
    // Overrides the pitch of 60 that every sample header carries.
    u8 root;
    // Index into sampleData; it is written without a range check.
    u16 sample;
    bool loop;
};

inline juce::MemoryBlock makeSoundFont(const std::vector<std::vector<i16>>& sampleData, const std::vector<FontZone>& zones,
                                const char* presetName = "Grand")
{
    juce::MemoryOutputStream smpl, phdr, pbag, pgen, inst, ibag, igen, shdr, imod, pmod;
    const auto name = [](juce::MemoryOutputStream& out, const char* text) {
        char n[20] = {};
        // Copying at most 19 characters keeps a zero at the end of the fixed 20-byte field; longer
        // names are cut.
        std::strncpy(n, text, 19);
        out.write(n, 20);
    };
    std::vector<std::pair<u32, u32>> ranges;
    for (const auto& data : sampleData)
    {
        // Positions count frames, not bytes. With two samples of 1000 frames, the second starts at
        // 1046, after the first one's gap.
        const auto start = u32(smpl.getDataSize() / 2);
        for (auto s : data)
            smpl.writeShort(s);
        ranges.push_back({start, start + u32(data.size())});
        for (int i = 0; i < 46; ++i)
            smpl.writeShort(0); // the format's gap between samples
    }
    name(phdr, presetName);
    phdr.writeShort(0), phdr.writeShort(0), phdr.writeShort(0), phdr.writeInt(0), phdr.writeInt(0), phdr.writeInt(0);
    name(phdr, "EOP");
    // Bag index 1 ends the preset's zones, so it owns bag 0 alone.
    phdr.writeShort(0), phdr.writeShort(0), phdr.writeShort(1), phdr.writeInt(0), phdr.writeInt(0), phdr.writeInt(0);
    pbag.writeShort(0), pbag.writeShort(0), pbag.writeShort(1), pbag.writeShort(0);
    pgen.writeShort(41), pgen.writeShort(0), pgen.writeShort(0), pgen.writeShort(0);
    name(inst, "Piano");
    inst.writeShort(0);
    name(inst, "EOI");
    inst.writeShort(short(zones.size()));
    int gens = 0;
    for (const auto& z : zones)
    {
        ibag.writeShort(short(gens)), ibag.writeShort(0);
        // Low key in the low byte: 36 to 60 gives 0x3C24. The format wants the key range first in
        // a zone and the sample last.
        igen.writeShort(43), igen.writeShort(short(z.lokey | (z.hikey << 8)));
        igen.writeShort(58), igen.writeShort(z.root);
        igen.writeShort(54), igen.writeShort(z.loop ? 1 : 0);
        igen.writeShort(53), igen.writeShort(short(z.sample));
        // Must match the number of generators written above, as the next bag starts at this index.
        gens += 4;
    }
    ibag.writeShort(short(gens)), ibag.writeShort(0);
    igen.writeShort(0), igen.writeShort(0);
    for (std::size_t s = 0; s <= ranges.size(); ++s)
    {
        name(shdr, s < ranges.size() ? "S" : "EOS");
        const auto r = s < ranges.size() ? ranges[s] : std::pair<u32, u32>{0, 0};
        shdr.writeInt(int(r.first)), shdr.writeInt(int(r.second));
        // The loop sits 100 frames inside each end, so a looped sample needs more than 200 frames.
        shdr.writeInt(int(r.first + 100)), shdr.writeInt(int(r.second - 100));
        shdr.writeInt(22050);
        shdr.writeByte(60), shdr.writeByte(0), shdr.writeShort(0), shdr.writeShort(1);
    }
    // No zone has modulators, so both tables hold just the 10-byte terminal record.
    for (auto* m : {&imod, &pmod})
        for (int i = 0; i < 10; ++i)
            m->writeByte(0);

    const auto chunk = [](juce::MemoryOutputStream& out, const char* id, const juce::MemoryOutputStream& body) {
        // No pad byte is added for odd sizes; every body built here has an even length.
        out.write(id, 4);
        out.writeInt(int(body.getDataSize()));
        out.write(body.getData(), body.getDataSize());
    };
    const auto list = [&](const char* type, std::vector<std::pair<const char*, juce::MemoryOutputStream*>> items) {
        juce::MemoryOutputStream body;
        body.write(type, 4);
        for (auto& [id, data] : items)
            chunk(body, id, *data);
        return body.getMemoryBlock();
    };
    juce::MemoryOutputStream ifil;
    ifil.writeShort(2), ifil.writeShort(1);
    const auto info = list("INFO", {{"ifil", &ifil}});
    const auto sdta = list("sdta", {{"smpl", &smpl}});
    const auto pdta = list("pdta", {{"phdr", &phdr}, {"pbag", &pbag}, {"pmod", &pmod}, {"pgen", &pgen},
                                    {"inst", &inst}, {"ibag", &ibag}, {"imod", &imod}, {"igen", &igen},
                                    {"shdr", &shdr}});
    juce::MemoryOutputStream riffBody;
    riffBody.write("sfbk", 4);
    for (const auto* l : {&info, &sdta, &pdta})
    {
        riffBody.write("LIST", 4);
        riffBody.writeInt(int(l->getSize()));
        riffBody.write(l->getData(), l->getSize());
    }
    juce::MemoryOutputStream file;
    chunk(file, "RIFF", riffBody);
    return file.getMemoryBlock();
}
} // namespace orvel::test
