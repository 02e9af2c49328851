#include "content/samples/OvsContainerWriter.h"

#include "content/samples/OvsNameMask.h"
#include "content/samples/SampleBlockCodec.h"
#include "dsp/primitives/SampleDataCodec.h"

#include <cstring>

namespace Tarq
{
namespace
{
void appendU32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(u8(v >> (8 * i)));
}

std::vector<u8> encodeChannel(const i16* samples, std::size_t count, bool blockCodec)
{
    if (blockCodec) return encodeSampleBlock(samples, count);
    std::vector<u8> out(encodedSizeBound(count, 0));
    out.resize(encodeSampleData(out.data(), samples, count, 0));
    return out;
}
} // namespace

void OvsContainerWriter::appendHeader(std::vector<u8>& out, const char* magic, u32 variationCount)
{
    u8 m[OvsFormat::kMagicSize] = {};
    std::memcpy(m, magic, std::strlen(magic));
    out.insert(out.end(), m, m + OvsFormat::kMagicSize);
    appendU32(out, variationCount);
}

void OvsContainerWriter::appendVariationBlock(std::vector<u8>& out, const OvsFormat& format,
                                              const juce::String& sampleName, const Variation& zones)
{
    std::vector<std::vector<u8>> blocks;
    std::vector<u8> records;
    records.reserve(zones.size() * format.recordSize);
    for (const auto& zone : zones)
    {
        OvsZoneRecord r = zone.record;
        r.leftCompressedLength = 0;
        r.rightCompressedLength = 0;
        if (zone.left != nullptr && r.length > 0)
        {
            blocks.push_back(encodeChannel(zone.left, r.length, format.blockCodec));
            r.leftCompressedLength = u32(blocks.back().size());
            if (r.isStereo() && zone.right != nullptr)
            {
                blocks.push_back(encodeChannel(zone.right, r.length, format.blockCodec));
                r.rightCompressedLength = u32(blocks.back().size());
            }
        }
        validateSampleHeader(r, sampleName);
        const auto* bytes = reinterpret_cast<const u8*>(&r);
        records.insert(records.end(), bytes, bytes + format.recordSize);
    }

    const OvsNameMask mask(sampleName);
    const u32 count = u32(zones.size());
    appendU32(out, format.masked ? mask.maskCount(count) : count);
    if (format.masked) mask.scramble(records.data(), records.size());
    out.insert(out.end(), records.begin(), records.end());
    for (const auto& b : blocks)
        out.insert(out.end(), b.begin(), b.end());
}

std::vector<u8> OvsContainerWriter::writeContainer(u32 contentVersion, const juce::String& sampleName,
                                                   const std::vector<Variation>& variations)
{
    const auto format = OvsFormat::forContentVersion(contentVersion);
    std::vector<u8> out;
    if (format.magic != nullptr || variations.size() != 1)
        appendHeader(out, format.magic != nullptr ? format.magic : OvsFormat::kMagic25, u32(variations.size()));
    for (const auto& v : variations)
        appendVariationBlock(out, format, sampleName, v);
    return out;
}

std::vector<u8> OvsContainerWriter::writeWavetable(u32 contentVersion, const juce::String& sampleName,
                                                   const OvsWriterZone& zone)
{
    const auto format = OvsFormat::forWavetable(contentVersion);
    std::vector<u8> out;
    appendHeader(out, format.magic, 1);
    appendVariationBlock(out, format, sampleName, {zone});
    return out;
}
} // namespace Tarq
