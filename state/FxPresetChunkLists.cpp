/*
 * Binds the records of one effect group to named chunks in a list that the caller supplies. A
 * single effect is chosen by its id, and for insert slots the selecting text decides through
 * FxPresetChunkNames which type blocks are bound. A whole group is bound in one fixed sequence
 * with all type blocks. The list receives references into the group, so the functions themselves
 * read and write no preset data.
 */
#include "state/FxPresetChunkLists.h"

#include "state/FxPresetChunkNames.h"

namespace Tarq::FxPresetChunkLists
{
namespace
{
// Bit t of types lets in block t, in ascending order between the slot's settings and its name. For
// slot 2 with only bit 7 set the names are "PRESET_FX2", "PRESET_FX2_7" and "PRESET_FX2_N"; with
// no bit set the middle one is missing.
void addInsertSlot(INSERT_FX_SLOT& slot, TolvenChunkList& list, int s, std::uint32_t types)
{
    list.addChunk(slot.prop, "PRESET_FX%d", s);
    for (int t = 0; t < kNumInsertTypes; ++t)
        if ((types & (1u << t)) != 0)
            list.addChunk(slot.types[t], "PRESET_FX%d_%c", s, FxPresetChunkNames::insertTypeLetter(t));
    list.addChunk(slot.name, "PRESET_FX%d_N", s);
}

// With 31 types this is 0x7FFFFFFF, bits 0 to 30. A 32nd type would shift by the full width of the
// word, which is undefined.
constexpr std::uint32_t kAllTypes = (1u << kNumInsertTypes) - 1;

// Effect ids 0, 1 and 11 to 13 are insert slots 0 to 4; ids 4 to 7 are EQ bands 0 to 3.
int insertSlotOf(int id) noexcept
{
    if (id == 0 || id == 1)
        return id;
    // Ids 11, 12 and 13 give slots 2, 3 and 4; -1 marks an id that is no insert slot.
    return id >= 11 && id <= 13 ? id - 9 : -1;
}
} // namespace

void registerInsertSlotChunks(FX_GROUP_PRESET& group, TolvenChunkList& list, int slot,
                              const juce::String& selectingText)
{
    // Tested before the slot indexes the array; a slot out of range leaves the list unchanged.
    if (slot < 0 || slot >= kNumInsertSlots)
        return;
    addInsertSlot(group.chain.inserts[slot], list, slot, FxPresetChunkNames::insertTypesSelectedBy(selectingText));
}

void addSingleEffectChunks(FX_GROUP_PRESET& group, TolvenChunkList& list, int id, const juce::String& selectingText)
{
    auto& c = group.chain;
    // Insert slots go first because they alone depend on the selecting text; for other ids it is
    // ignored.
    if (const int slot = insertSlotOf(id); slot >= 0)
    {
        registerInsertSlotChunks(group, list, slot, selectingText);
        return;
    }
    if (id >= 4 && id <= 7)
    {
        // Id 6, for example, binds band 2 as "OUTPUT_EQ2".
        list.addChunk(c.eqBands[id - 4], "OUTPUT_EQ%d", id - 4);
        return;
    }
    switch (id)
    {
    case 2: list.addChunk(c.tranceGate, "PRESET_TG"); break;
    case 3: list.addChunk(c.filter, "MASTER_FLT"); break;
    case 8: list.addChunk(c.delay, "MASTER_DLY"); break;
    case 9: list.addChunk(c.reverb, "MASTER_REV"); break;
    case 10: list.addChunk(c.impulse, "PRESET_IMPUL"); break;
    case 14: list.addChunk(c.glitch, "PRESET_GLTCH"); break;
    case 15: list.addChunk(c.otter, "PRESET_OTTER"); break;
    case 16: list.addChunk(c.bandBoost, "PRESET_BB"); break;
    case 17: list.addChunk(c.envFollower, "PRESET_ENVFL"); break;
    case 18: list.addChunk(c.ducker, "PRESET_DUCKR"); break;
    case 19: list.addChunk(c.vinylizer, "PRESET_VINYL"); break;
    case 20: list.addChunk(c.bbd, "PRESET_BBD"); break;
    case 21: list.addChunk(c.vowelFilter, "PRESET_VOWEL"); break;
    case 22: list.addChunk(c.particle, "PRESET_PART"); break;
    case 23: list.addChunk(c.hexEq, "PRESET_HEXEQ"); break;
    // Negative ids also end here and add nothing.
    default: break;
    }
}

// The sequence does not follow the effect ids: inserts from slot 2 on come after the impulse, and
// the band boost (id 16) comes after the vowel filter (id 21). The chain's own settings, the group
// properties, LFOs and modulation slots have no effect id and are bound only here.
void addWholeGroupChunks(FX_GROUP_PRESET& group, TolvenChunkList& list)
{
    auto& c = group.chain;
    addInsertSlot(c.inserts[0], list, 0, kAllTypes);
    addInsertSlot(c.inserts[1], list, 1, kAllTypes);
    list.addChunk(c.tranceGate, "PRESET_TG");
    list.addChunk(c.filter, "MASTER_FLT");
    for (int b = 0; b < 4; ++b)
        list.addChunk(c.eqBands[b], "OUTPUT_EQ%d", b);
    list.addChunk(c.delay, "MASTER_DLY");
    list.addChunk(c.reverb, "MASTER_REV");
    list.addChunk(c.impulse, "PRESET_IMPUL");
    for (int s = 2; s < kNumInsertSlots; ++s)
        addInsertSlot(c.inserts[s], list, s, kAllTypes);
    list.addChunk(c.glitch, "PRESET_GLTCH");
    list.addChunk(c.otter, "PRESET_OTTER");
    list.addChunk(c.envFollower, "PRESET_ENVFL");
    list.addChunk(c.ducker, "PRESET_DUCKR");
    list.addChunk(c.vinylizer, "PRESET_VINYL");
    list.addChunk(c.bbd, "PRESET_BBD");
    list.addChunk(c.vowelFilter, "PRESET_VOWEL");
    list.addChunk(c.bandBoost, "PRESET_BB");
    list.addChunk(c.particle, "PRESET_PART");
    list.addChunk(c.prop, "PRESET_FXPR");
    list.addChunk(c.hexEq, "PRESET_HEXEQ");
    list.addChunk(group.properties, "FXG_PROP");
    for (int i = 0; i < 2; ++i)
        list.addChunk(group.lfos[i], "FXG_LFO%d", i);
    for (int i = 0; i < 8; ++i)
        list.addChunk(group.modSlots[i], "FXG_SLOT%d", i);
}
} // namespace Tarq::FxPresetChunkLists
