/*
 * Tests the renaming that lets an effect preset saved in one slot load into another, on hand-built
 * streams and without the effect group records. InsertSlot registers its arrays as chunks of a
 * list, the list writes them, and the name functions strip or insert the index inside the stream
 * itself. A second InsertSlot registered under the new index then reads the result. The remaining
 * tests cover the tables for names, load indices, type letters and type codes.
 */
#include "state/FxPresetChunkNames.h"
#include "framework/TolvenChunkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
namespace Names = Tarq::FxPresetChunkNames;
using Tarq::TolvenChunkList;
using Tarq::u32;
using Tarq::u8;

// The chunks of one insert slot with one type block, as the slot's effect preset holds them.
struct InsertSlot
{
    u8 prop[2] = {};
    u8 typeBlock[34] = {};
    u8 name[32] = {};

    void registerIn(TolvenChunkList& list, int slot, char letter)
    {
        // The callbacks accept whatever arrives, so the chunk name decides which field gets the
        // data. The list works on the members themselves, so the slot has to outlive it.
        auto yes = [] { return true; };
        auto accept = [](const u8*, u32) { return true; };
        list.addChunk(accept, yes, prop, sizeof(prop), "PRESET_FX%d", slot);
        list.addChunk(accept, yes, typeBlock, sizeof(typeBlock), "PRESET_FX%d_%c", slot, letter);
        list.addChunk(accept, yes, name, sizeof(name), "PRESET_FX%d_N", slot);
    }
};

// Walks the headers: name in bytes 0 to 11, size from byte 12, then the padded payload. A zero
// first byte ends the list, as does a tail shorter than a header.
std::vector<std::string> chunkNames(const std::vector<u8>& stream)
{
    std::vector<std::string> names;
    for (size_t p = 0; p + 16 <= stream.size() && stream[p] != 0;)
    {
        // A 12-character name such as PRESET_FX3_O fills the field and has no terminator, hence
        // the bounded length.
        names.emplace_back(reinterpret_cast<const char*>(&stream[p]), ::strnlen(reinterpret_cast<const char*>(&stream[p]), 12));
        const u32 size = u32(stream[p + 12]) | u32(stream[p + 13]) << 8;
        p += 16 + TolvenChunkList::paddedSize(size);
    }
    return names;
}
} // namespace

TEST(FxPresetChunkNames, InsertSlotPresetMovesBetweenSlots)
{
    const char letter = Names::insertTypeLetter(30);
    ASSERT_EQ(letter, 'O');
    InsertSlot saved;
    saved.prop[0] = 1;
    saved.prop[1] = 30;
    std::memset(saved.typeBlock, 0x5A, sizeof(saved.typeBlock));
    std::strcpy(reinterpret_cast<char*>(saved.name), "ANA Warm");

    TolvenChunkList writer;
    saved.registerIn(writer, 0, letter);
    std::vector<u8> stream(writer.getSize() + 16, 0);
    writer.write(stream);
    Names::removeIndexFromFXChunkNames(stream);
    EXPECT_EQ(chunkNames(stream), (std::vector<std::string>{"PRESET_FX", "PRESET_FX_O", "PRESET_FX_N"}));

    // Effect index 12 is insert slot 3, so the reader below has to register under 3 to find these
    // names.
    Names::addIndexToFXChunkNames(stream, Names::renameIndex(12));
    EXPECT_EQ(chunkNames(stream), (std::vector<std::string>{"PRESET_FX3", "PRESET_FX3_O", "PRESET_FX3_N"}));
    InsertSlot loaded;
    TolvenChunkList reader;
    loaded.registerIn(reader, 3, letter);
    ASSERT_TRUE(TolvenChunkList::isValidStream(stream, true));
    reader.read(stream);
    // The struct consists of byte arrays alone, 2 + 34 + 32 = 68 bytes without padding, so one
    // memcmp covers all of it.
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof(saved)), 0);
}

TEST(FxPresetChunkNames, StoredNamesTable)
{
    struct Case
    {
        const char* inSound;
        const char* stored;  // empty: left unchanged
        int loadIndex;
        const char* loaded;  // empty: left unchanged
    };
    const Case cases[] = {
        {"PRESET_FX4_M", "PRESET_FX_M", 1, "PRESET_FX1_M"},
        {"OUTPUT_EQ3", "OUTPUT_EQ", 1, "OUTPUT_EQ1"},
        {"PRESET_TG", "", 2, ""},
        {"MASTER_DLY", "", 0, ""},
        // "FX" with a digit comes before "EQ", and only the first match loses its digit.
        {"FX2_EQ1", "FX_EQ1", 0, ""},
        {"PRESET_FX0_1", "PRESET_FX_1", 0, "PRESET_FX0_1"},
    };
    for (const auto& c : cases)
    {
        // withoutIndex returns an empty string when there is no index to remove; the next line
        // then goes on with the name from the sound.
        EXPECT_EQ(Names::withoutIndex(c.inSound), c.stored) << c.inSound;
        const juce::String stored = juce::String(c.stored).isEmpty() ? juce::String(c.inSound) : juce::String(c.stored);
        std::vector<u8> stream(48, 0);
        std::memcpy(stream.data(), stored.toRawUTF8(), size_t(stored.length()));
        Names::addIndexToFXChunkNames(stream, c.loadIndex);
        const juce::String expected = juce::String(c.loaded).isEmpty() ? stored : juce::String(c.loaded);
        EXPECT_EQ(juce::String(reinterpret_cast<const char*>(stream.data()), 12), expected) << c.inSound;
    }
    // -1 means that no index goes into the name, as for the gate at 2, or that the index is past
    // the table, as for 24.
    EXPECT_EQ(Names::renameIndex(2), -1);
    EXPECT_EQ(Names::renameIndex(7), 3);
    EXPECT_EQ(Names::renameIndex(14), -1);
    EXPECT_EQ(Names::renameIndex(24), -1);
}

TEST(FxPresetChunkNames, TypeLettersAndSelection)
{
    EXPECT_EQ(Names::insertTypeLetter(0), '0');
    EXPECT_EQ(Names::insertTypeLetter(9), '9');
    EXPECT_EQ(Names::insertTypeLetter(29), 'M');
    EXPECT_EQ(Names::insertTypeLetter(30), 'O');
    EXPECT_STREQ(Names::insertTypeCode(30), "ANA");
    EXPECT_EQ(Names::insertTypeCode(31), nullptr);

    struct Case
    {
        const char* text;
        std::uint32_t types;
    };
    // Bit n stands for type n. ACH Deep sets bit 22 but not bit 0, which ch lush sets, so a code
    // has to match from the start of the text.
    const Case cases[] = {
        {"AP2 Wide", (1u << 6) | (1u << 26)},
        {"ap slow", 1u << 6},
        {"ch lush", 1u << 0},
        {"ACH Deep", (1u << 22)},
        {"Pad", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names::insertTypesSelectedBy(c.text), c.types) << c.text;
}
