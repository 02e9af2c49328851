/*
 * Checks how chunk lists over an effect group's fields are registered, written and read. makeGroup
 * supplies a group with defaults; a list built over it writes a stream, and another list built
 * over a second group reads that stream back. A single-effect stream loses the index in its chunk
 * names when saved and takes the target's index before loading, so the rename has to come before
 * the read. The other tests compare the names a list writes.
 */
#include "state/FxPresetChunkLists.h"
#include "state/FxPresetChunkNames.h"
#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"

using namespace Tarq;

namespace
{
std::unique_ptr<FX_GROUP_PRESET> makeGroup()
{
    auto g = std::make_unique<FX_GROUP_PRESET>();
    setFxGroupDefaults(*g);
    return g;
}
} // namespace

TEST(FxPresetChunkLists, InsertPresetSavedFromSlotZeroLoadsIntoSlotThree)
{
    auto from = makeGroup();
    from->chain.inserts[0].prop = {1, 30};
    from->chain.inserts[0].types[30].values[3] = 42;
    setText(from->chain.inserts[0].name, "ANA Warm");
    TolvenChunkList writer;
    FxPresetChunkLists::addSingleEffectChunks(*from, writer, 0, "ANA Warm");
    Bytes stream = writeList(writer);
    // Chunk headers are 16 bytes long, so 16 zero bytes act as an empty header that ends the walk
    // over the names.
    stream.resize(stream.size() + 16, 0);
    FxPresetChunkNames::removeIndexFromFXChunkNames(stream);
    EXPECT_EQ(chunkNames(stream), (std::vector<std::string>{"PRESET_FX", "PRESET_FX_O", "PRESET_FX_N"}));

    auto into = makeGroup();
    TolvenChunkList reader;
    FxPresetChunkLists::addSingleEffectChunks(*into, reader, 12, "ANA Warm"); // "insert4", slot 3
    FxPresetChunkNames::addIndexToFXChunkNames(stream, FxPresetChunkNames::renameIndex(12));
    reader.read(stream);
    EXPECT_EQ(into->chain.inserts[3].prop.type, 30);
    EXPECT_EQ(into->chain.inserts[3].types[30].values[3], 42);
    EXPECT_STREQ(into->chain.inserts[3].name, "ANA Warm");
}

TEST(FxPresetChunkLists, SelectingTextBindsTypeBlocks)
{
    auto g = makeGroup();
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    };
    // The start of the text decides the type blocks, without regard to case: AP2 picks blocks 6
    // and J, while ap followed by a space picks 6 alone.
    const Case cases[] = {{"AP2 Wide", {"PRESET_FX1", "PRESET_FX1_6", "PRESET_FX1_J", "PRESET_FX1_N"}},
                          {"ap slow", {"PRESET_FX1", "PRESET_FX1_6", "PRESET_FX1_N"}},
                          {"Nothing", {"PRESET_FX1", "PRESET_FX1_N"}}};
    for (const auto& c : cases)
    {
        TolvenChunkList list;
        FxPresetChunkLists::registerInsertSlotChunks(*g, list, 1, c.text);
        EXPECT_EQ(chunkNames(writeList(list)), c.names) << c.text;
    }
    // EQ bands carry the band; the other effects one fixed name; ids past the table nothing.
    TolvenChunkList eq, gate, none;
    FxPresetChunkLists::addSingleEffectChunks(*g, eq, 7, "x");
    FxPresetChunkLists::addSingleEffectChunks(*g, gate, 2, "x");
    FxPresetChunkLists::addSingleEffectChunks(*g, none, 24, "x");
    EXPECT_EQ(chunkNames(writeList(eq)), std::vector<std::string>{"OUTPUT_EQ3"});
    EXPECT_EQ(chunkNames(writeList(gate)), std::vector<std::string>{"PRESET_TG"});
    EXPECT_EQ(none.getNumChunks(), 0);
}

TEST(FxPresetChunkLists, WholeGroupList)
{
    auto g = makeGroup();
    TolvenChunkList list;
    FxPresetChunkLists::addWholeGroupChunks(*g, list);
    // An insert slot takes 33 chunks: its properties, 31 type blocks and its name. Five slots give
    // 165, and the rest brings the sum to 196.
    EXPECT_EQ(list.getNumChunks(), 5 * 33 + 20 + 1 + 2 + 8);
    const auto names = chunkNames(writeList(list));
    EXPECT_EQ(names[0], "PRESET_FX0");
    EXPECT_EQ(names[31], "PRESET_FX0_O");
    EXPECT_EQ(names[32], "PRESET_FX0_N");
    // Two slots fill entries 0 to 65, so the gate comes right after insert slot 1 and not behind
    // all five slots.
    EXPECT_EQ(names[66], "PRESET_TG");
    EXPECT_EQ(names.back(), "FXG_SLOT7");
}
