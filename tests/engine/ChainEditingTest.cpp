// The chain and FX-group edits behind the routing page: which slot a new effect takes, where it goes, what a
// removal leaves, how groups are named and when a layer is offered a group of its own.
#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/PresetDefaults.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace Tarq;
namespace FX = OSHelpers::FX;

namespace
{
// Replaces the list of names and its count only; the effects' own enable bytes stay as they were.
// The caller must not pass more names than there are entries.
void setChain(FX_CHAIN_PROP& prop, std::initializer_list<const char*> names)
{
    // Clears the old names first, so that entries past the new count are empty.
    std::memset(prop.entries, 0, sizeof prop.entries);
    int n = 0;
    for (const char* name : names)
        setText(prop.entries[n++], name);
    prop.count = i8(n);
}

std::vector<std::string> namesOf(const FX_CHAIN_PROP& prop)
{
    std::vector<std::string> names;
    // The length is bounded because a name may fill its entry with no terminating zero.
    for (int e = 0; e < prop.count; ++e)
        names.emplace_back(prop.entries[e], strnlen(prop.entries[e], kChainEntryLength));
    return names;
}

// A prepared engine holding the initial preset, for edits that need more than a record.
struct Engine
{
    // The order of these members matters: os refers into the processor and p into os, and members
    // are initialised as declared.
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>(true);
    OS& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    Engine()
    {
        processor->prepareToPlay(48000.0, 256);
        os.initPreset(true);
    }
    // Runs before the processor member is destroyed, so every prepareToPlay has its
    // releaseResources.
    ~Engine() { processor->releaseResources(); }
};
} // namespace

TEST(ChainEditing, FreeSlotsFollowTheKindsAlreadyInTheChain)
{
    auto chain = std::make_unique<FX_CHAIN_PRESET>();
    setFxChainDefaults(*chain);
    struct Case
    {
        std::initializer_list<const char*> chain;
        int asked, expected;
    };
    // The slot asked for names a kind, and the answer is the lowest free slot of that kind: with
    // eq1 and eq3 present, asking for eq4 gives eq2 although eq4 is free too. A kind with one slot
    // gives that slot or, when it is taken, -1.
    for (const auto& c : {Case{{"insert1", "insert2"}, FXId::kInsert1, FXId::kInsert3},
                          Case{{"insert1", "insert2", "insert3", "insert4", "insert5"}, FXId::kInsert4, -1},
                          Case{{"eq1", "eq3"}, FXId::kEq4, FXId::kEq2},
                          Case{{}, FXId::kDelay, FXId::kDelay},
                          Case{{"delay"}, FXId::kDelay, -1},
                          Case{{"delay"}, 24, -1}})
    {
        setChain(chain->prop, c.chain);
        EXPECT_EQ(FX::getFreeSlotForFX(*chain, c.asked), c.expected) << c.asked;
    }
    // Free or taken is read from the list of names, not from the enable byte.
    chain->delay.enable = 1;
    setChain(chain->prop, {});
    EXPECT_EQ(FX::getFreeSlotForFX(*chain, FXId::kDelay), FXId::kDelay) << "an on byte alone is no chain entry";
}

TEST(ChainEditing, AddAndRemoveEditTheListAndSwitchTheEffect)
{
    Engine e;
    auto& chain = e.p.fxGroups[3].chain;
    setChain(chain.prop, {"reverb", "filter", "eq1"});
    // Three entries fill places 0 to 2, so position 5 becomes place 3, and the return value is the
    // place really taken. The insertion at 1 then moves filter, eq1 and delay one place on.
    EXPECT_EQ(FX::addEffect(e.os, 3, FXId::kDelay, 5), 3) << "a position past the end appends";
    EXPECT_EQ(FX::addEffect(e.os, 3, FXId::kGlitch, 1), 1);
    EXPECT_EQ(namesOf(chain.prop), (std::vector<std::string>{"reverb", "glitch", "filter", "eq1", "delay"}));
    EXPECT_EQ(chain.delay.enable, 1);
    EXPECT_EQ(chain.glitch.enable, 1);

    FX::removeEffect(e.os, 3, FXId::kFilter);
    EXPECT_EQ(namesOf(chain.prop), (std::vector<std::string>{"reverb", "glitch", "eq1", "delay"}));
    // Five entries became four: delay moved from place 4 to 3, and its old place must not keep a
    // second copy of the name.
    EXPECT_EQ(chain.prop.entries[4][0], 0) << "the freed place is cleared";
    // A copy of the whole record, so the byte comparison also covers the count and the entries
    // past it.
    const auto before = chain.prop;
    FX::removeEffect(e.os, 3, FXId::kOtter);
    EXPECT_EQ(std::memcmp(&before, &chain.prop, sizeof before), 0) << "an absent name leaves the list";

    setChain(chain.prop, {});
    // Filled with a name other than delay, so the refusal below comes from the lack of room and
    // not from delay being there already.
    for (int k = 0; k < kMaxChainEntries; ++k)
        setText(chain.prop.entries[k], "boost");
    chain.prop.count = kMaxChainEntries;
    EXPECT_EQ(FX::addEffect(e.os, 3, FXId::kDelay, 0), -1) << "a full chain refuses";
    EXPECT_EQ(chain.prop.count, kMaxChainEntries);
    EXPECT_EQ(FX::addEffect(e.os, 3, 24, 0), -1);
}

TEST(ChainEditing, NamesAndGroupTitles)
{
    // Labels are more than the slot name with capitals: "tg" becomes a full word, and "eq" is
    // written in capitals.
    for (const auto& [slot, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"eq2", "EQ2"}, {"hex eq", "Hex EQ"}, {"tg", "Trancegate"}, {"vinylizer", "Vinylizer"},
             {"bucket delay", "Bucket Delay"}, {"analog ensemble 1", "Analog Ensemble 1"}})
        EXPECT_EQ(FX::getFXDisplayName(slot), label);
    auto p = std::make_unique<OS_PRESET>();
    // Index 2 with its default name, which counts from 1: the title shows the number and a general
    // label. A name of the user's own replaces that label.
    setText(p->fxGroups[2].properties.name, "fxgrp3");
    EXPECT_TRUE(FX::getFXGroupTitle(*p, 2).endsWith("FXGrp"));
    EXPECT_TRUE(FX::getFXGroupTitle(*p, 2).startsWith("3"));
    setText(p->fxGroups[2].properties.name, "drums");
    EXPECT_TRUE(FX::getFXGroupTitle(*p, 2).endsWith("drums"));
    EXPECT_EQ(FX::getFXGroupTitle(*p, 16), "Main FX");
}

TEST(ChainEditing, LayersGetAGroupOfTheirOwnOnlyWhereItChangesSomething)
{
    Engine e;
    auto& layers = e.p.layers;
    // Copies the whole layer, so that layer 1 is enabled like layer 0 and counts as a user of its
    // group.
    layers[1] = layers[0];
    layers[0].properties.fxGroup = layers[1].properties.fxGroup = 16;
    EXPECT_TRUE(OSHelpers::Layer::canMoveToNewFXGroup(e.p, 0)) << "both on Main FX";
    OSHelpers::Layer::setLayerFXGroup(e.os, 0, 0);
    OSHelpers::Layer::setLayerFXGroup(e.os, 1, 3);
    EXPECT_FALSE(OSHelpers::Layer::canMoveToNewFXGroup(e.p, 0)) << "every layer has its own group";
    // The 16 groups before Main FX, less groups 0 and 3, which the two layers now use.
    EXPECT_EQ(FX::getUnusedFXGroups(e.p).size(), 14);

    // A group only a disabled layer points at counts as unused: sending a layer there starts it afresh.
    auto& group5 = e.p.fxGroups[5];
    setText(group5.properties.name, "old");
    setChain(group5.chain.prop, {"delay"});
    layers[2] = layers[0];
    layers[2].properties.enable = 0;
    layers[2].properties.fxGroup = 5;
    // True means the group was started afresh: its chain is emptied, its name goes back to the
    // default for index 5, and it is made active. Layer 1 then uses it, which is why the same call
    // for layer 0 below returns false.
    EXPECT_TRUE(OSHelpers::Layer::setLayerFXGroup(e.os, 1, 5));
    EXPECT_EQ(group5.chain.prop.count, 0);
    EXPECT_STREQ(group5.properties.name, "fxgrp6");
    EXPECT_EQ(group5.properties.active, 1);
    EXPECT_FALSE(OSHelpers::Layer::setLayerFXGroup(e.os, 0, 5)) << "a used group keeps its settings";
}
