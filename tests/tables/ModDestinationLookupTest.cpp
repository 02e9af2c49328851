/*
 * Pins the name lookups to fixed ids and checks what they answer and log on a miss. Full names
 * carry their unit and give 0 with a warning when unknown; relative names are looked up within a
 * given layer or group and give -1 with a warning. Source names give -1 and log nothing. The log
 * is captured in each test, so a hit that warns fails as well.
 */
#include "tables/ModDestinationLookup.h"
#include "tables/TableLog.h"
#include "tests/tables/TableLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Tarq;

TEST(ModDestinationLookup, FullNamesResolveWithCaseCounting)
{
    struct Case
    {
        const char* name;
        i32 id;
    };
    // The cases sit at the edges of the id blocks. Oscillators run from 29 to 29 + 64 * 74 - 1 =
    // 4764, layers from 4765 to 4765 + 16 * 4855 - 1 = 82444, groups and main from 82445 to 82445
    // + 17 * 920 - 1 = 98084, and the last eight ids end at 98092.
    const Case cases[] = {{"---", 0},        {"fltEnv", 1},     {"osc1Vol", 29},     {"osc64RetRate", 4764},
                          {"l1Vol", 4765},   {"l1o1Vol", 4884}, {"l16o64RetRate", 82444}, {"x1lfo1s", 82445},
                          {"x1ch1Dry", 82575}, {"xMtol5Pan", 98084}, {"arpGate", 98085}, {"tgSpd", 98092}};
    TableLogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(findModDestinationIndex(c.name), c.id) << c.name;
    EXPECT_TRUE(log.entries.empty());
}

// The answer alone can't tell a miss from "---", which also has id 0; the warning does. The names
// cover wrong case, an unfilled pattern, unit numbers just outside their range and a relative name
// without its layer.
TEST(ModDestinationLookup, UnknownFullNamesAnswerZeroAndWarn)
{
    const char* const misses[] = {"FLTENV", "", "osc1vol", "x1ch{}Dry", "osc0Vol", "osc65Vol",
                                  "l17Vol", "l1o65Vol", "x17lfo1s", "x1ch6Dry", "Cut"};
    for (const char* name : misses)
    {
        // Created anew for each name, so the count of one below belongs to this name alone.
        TableLogCapture log;
        EXPECT_EQ(findModDestinationIndex(name), 0) << name;
        ASSERT_EQ(log.entries.size(), 1u) << name;
        EXPECT_EQ(log.entries[0].level, TableLog::kWarn);
        EXPECT_EQ(log.entries[0].text, juce::String("mod dest not found: ") + name);
    }
}

// Relative names ignore case and land in the block of the layer or group asked for.
TEST(ModDestinationLookup, RelativeNamesResolve)
{
    using Lookup = i32 (*)(std::string_view, i32);
    struct Case
    {
        Lookup lookup;
        const char* name;
        i32 unit;
        i32 id;
    };
    const Lookup layer = findLayerModDestination;
    const Lookup fx = findFxGroupModDestination;
    // An id is block start plus row: o12Vol on layer 2 is 4765 + 2 * 4855 + 119 + 11 * 74 = 15408.
    // In insert names the last digit before the parameter is the slot: ap2Fbk lies in slot 2,
    // while ap21Fbk is type ap2 in slot 1. eq1Frq is a fixed row, where the digit is no slot. An
    // oscillator's Fm2Sus comes before its Fm2Dcy, but the layer's own pair runs the other way
    // round.
    const Case cases[] = {
        {layer, "Vol", 0, 4765},        {layer, "VOL", 0, 4765},         {layer, "Vol", 2, 4765 + 9710},
        {layer, "Fm4Phs", 0, 4883},     {layer, "o1Vol", 0, 4884},       {layer, "o64RetRate", 0, 9619},
        {layer, "WtFmt", 0, 4830},      {layer, "o1WtFmnt", 0, 4904},    {layer, "Cut", 2, 14514},
        {layer, "Cut", 15, 77629},      {layer, "o12Vol", 2, 15408},     {layer, "fltenv2", 0, 4817},
        {layer, "FLTENV2", 0, 4817},    {layer, "cutVer3", 1, 9680},     {layer, "o3Fm2Sus", 0, 5070},
        {layer, "o3Fm2Dcy", 0, 5071},   {layer, "Fm2Dcy", 0, 4862},      {layer, "Fm2Sus", 0, 4863},
        {layer, "o1Fm1Sus", 0, 4913},   {layer, "o1Fm1Dcy", 0, 4914},
        {fx, "lfo1s", 0, 82445},        {fx, "LFO1S", 0, 82445},         {fx, "prtPre", 0, 82574},
        {fx, "ch1Dry", 0, 82575},       {fx, "tol1Pan", 0, 82732},       {fx, "ch2Dry", 0, 82733},
        {fx, "CH3DRY", 0, 82891},       {fx, "ch5Dry", 0, 83207},        {fx, "tol5Pan", 0, 83364},
        {fx, "eq1Frq", 0, 82493},       {fx, "eq1FrqNew", 0, 82494},     {fx, "EQ1FRQNEW", 2, 84334},
        {fx, "ap2Fbk", 0, 82768},       {fx, "ap21Fbk", 0, 82713},       {fx, "ae15Pan", 0, 83331},
        {fx, "lfo1s", 16, 97165},       {fx, "hexeqq1", 0, 82512},       {fx, "tb1fmt", 0, 82628},
        {fx, "rzr1haas", 0, 82650},     {fx, "mon1bal", 0, 82654},       {fx, "dlyMix", 1, 83371},
    };
    TableLogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.name, c.unit), c.id) << c.name << " in " << c.unit;
    EXPECT_TRUE(log.entries.empty());
}

TEST(ModDestinationLookup, UnknownRelativeNamesAnswerMinusOneAndWarn)
{
    using Lookup = i32 (*)(std::string_view, i32);
    struct Case
    {
        Lookup lookup;
        const char* what;
        std::vector<i32> units;
        std::vector<const char*> names;
    };
    // WtFmt exists for the layer and WtFmnt for its oscillators, so swapping the two spellings
    // must fail. Numbers with a leading zero, such as o01Vol, are refused too, and so are full
    // names. The units include both ends of each range.
    const Case cases[] = {
        {findLayerModDestination, "layer", {0, 5, 15},
         {"o1WtFmt", "WtFmnt", "o0Vol", "o65Vol", "o01Vol", "osc1Vol", "l1Vol", "", "dlyMix"}},
        {findFxGroupModDestination, "fx-group", {0, 16},
         {"ch0Dry", "ch6Dry", "ch01Dry", "ch{}Dry", "x1lfo1s", "", "Vol", "arpGate"}},
    };
    for (const auto& c : cases)
        for (const i32 unit : c.units)
            for (const char* name : c.names)
            {
                TableLogCapture log;
                EXPECT_EQ(c.lookup(name, unit), -1) << name;
                ASSERT_EQ(log.entries.size(), 1u);
                EXPECT_EQ(log.entries[0].level, TableLog::kWarn);
                // The message names the zero-based unit as it was passed in, for example "layer
                // (#5) mod dest not found: o0Vol".
                EXPECT_EQ(log.entries[0].text, juce::String(c.what) + " (#" + juce::String(unit)
                                                    + ") mod dest not found: " + juce::String(name));
            }
}

// One name is put to both lookups, which number differently: LFO1 is 10 among the layer's 17
// sources but 0 among a group's LFOs. Sources such as vel or env1 exist for layers and give -1 for
// a group.
TEST(ModDestinationLookup, SourceNamesIgnoreCase)
{
    struct Case
    {
        const char* name;
        i32 layerIndex;
        i32 fxIndex;
    };
    const Case cases[] = {{"vel", 0, -1},   {"KEY", 1, -1},  {"env1", 4, -1}, {"step2", 9, -1},
                          {"LFO1", 10, 0},  {"lfo1", 10, 0}, {"Lfo2", 11, 1}, {"func5", 16, -1},
                          {"lfo3", -1, -1}, {"", -1, -1},    {"---", -1, -1}, {"func6", -1, -1}};
    TableLogCapture log;
    for (const auto& c : cases)
    {
        EXPECT_EQ(findLayerModSource(c.name), c.layerIndex) << c.name;
        EXPECT_EQ(findFxGroupLfo(c.name), c.fxIndex) << c.name;
    }
    EXPECT_TRUE(log.entries.empty());
}
} // namespace
