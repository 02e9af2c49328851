#pragma once

#include "content/samples/OvsFormat.h"
#include "content/samples/OvsZoneRecord.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Tarq
{
// One zone to write: its record (the writer sets the compressed lengths) and its 16-bit channels of
// record.length samples each; right is read only for a stereo record. A zone without left audio is stored
// without a block.
struct OvsWriterZone
{
    OvsZoneRecord record;
    const i16* left = nullptr;
    const i16* right = nullptr;
};

// Builds ".ovs" containers in memory in the generation a content version asks for. Every record is checked
// as readers check it; problems are logged and the record is written as it is.
class OvsContainerWriter
{
  public:
    using Variation = std::vector<OvsWriterZone>;

    // A single-variation container of a legacy generation has no header; more variations need one and get the
    // 2.5 magic with the generation's records.
    static std::vector<u8> writeContainer(u32 contentVersion, const juce::String& sampleName,
                                          const std::vector<Variation>& variations);
    static std::vector<u8> writeWavetable(u32 contentVersion, const juce::String& sampleName,
                                          const OvsWriterZone& zone);

    // The parts the file writers of the compiler emit one by one.
    static void appendHeader(std::vector<u8>& out, const char* magic, u32 variationCount);
    static void appendVariationBlock(std::vector<u8>& out, const OvsFormat& format, const juce::String& sampleName,
                                     const Variation& zones);
};
} // namespace Tarq
