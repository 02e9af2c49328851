/*
 * Checks the parameter name space from several sides: generated names against ids, ids against
 * block positions, and the hash keys made from names. The tests read either the generator directly
 * or the maps in the shared tables, so a changed block length shows up as shifted ids in the known
 * pairs. Ids run from 0 through the global, oscillator, layer, effect group and tail blocks, 98093
 * in all. The key tests at the end compare with fixed hash values, so a change of algorithm can't
 * pass unnoticed.
 */
#include "tables/NameKeys.h"
#include "tables/ParameterLayout.h"
#include "tables/ParameterNameGenerator.h"
#include "tables/SharedTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tarq;
namespace L = ParameterLayout;

// Collects the generator's output in call order. Each view is copied into a string, so the result
// doesn't depend on how long the generator keeps its text.
std::vector<std::string> allNames()
{
    std::vector<std::string> names;
    i32 expected = 0;
    ParameterNameGenerator::forEachName([&](i32 id, std::string_view name) {
        EXPECT_EQ(id, expected++) << "ids run in order without a gap";
        names.emplace_back(name);
    });
    return names;
}

std::string lower(std::string s)
{
    // The cast is needed because std::tolower is undefined for negative values other than EOF, and
    // a plain char can be negative.
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ParameterNames, GeneratesEveryNameOnceInIdOrder)
{
    const auto names = allNames();
    ASSERT_EQ(names.size(), 98093u);

    // A set drops duplicates, so one that ends up as large as the name list proves its kind of key
    // distinct: exact text, lower-case text or 64-bit hash.
    std::set<std::string> exact, folded;
    std::set<u64> keys;
    std::size_t longest = 0;
    std::vector<std::string> longestNames;
    for (const auto& n : names)
    {
        exact.insert(n);
        folded.insert(lower(n));
        keys.insert(NameKeys::fnvNameKey(n));
        EXPECT_GE(n.size(), 3u) << n;
        EXPECT_LE(n.size(), 15u) << n;
        // A brace would show a placeholder left unfilled, as in x1ch{}Dry.
        EXPECT_EQ(n.find_first_of("{} "), std::string::npos) << n;
        // The list must be cleared before longest is raised, because the comparison needs the old
        // maximum. x10duckerLength, with 3 + 12 = 15 characters, drops the shorter names, and the
        // six others of that length are then appended.
        if (n.size() > longest)
            longestNames.clear();
        longest = std::max(longest, n.size());
        if (n.size() == longest)
            longestNames.push_back(n);
    }
    EXPECT_EQ(exact.size(), names.size());
    EXPECT_EQ(folded.size(), names.size()) << "distinct also when case is ignored";
    EXPECT_EQ(keys.size(), names.size()) << "no two names share an FNV-1a key";
    EXPECT_EQ(longestNames, (std::vector<std::string>{"x10duckerLength", "x11duckerLength", "x12duckerLength",
                                                      "x13duckerLength", "x14duckerLength", "x15duckerLength",
                                                      "x16duckerLength"}));
}

struct IdName
{
    i32 id;
    const char* name;
};

// Block edges and composed examples, all directions checked.
const IdName kKnownNames[] = {
    {0, "---"},           {28, "lfo4Dpt"},        {29, "osc1Vol"},        {58, "osc1Fm1Sus"},
    {59, "osc1Fm1Dcy"},   {102, "osc1RetRate"},   {103, "osc2Vol"},       {695, "osc10Vol"},
    {843, "osc12Vol"},    {4691, "osc64Vol"},     {4764, "osc64RetRate"}, {4765, "l1Vol"},
    {4783, "l1Prp"},      {4786, "l1lfo1s"},      {4817, "l1FltEnv2"},    {4826, "l1resVer3"},
    {4827, "l1WtPos"},    {4830, "l1WtFmt"},      {4853, "l1Fm1Dcy"},     {4854, "l1Fm1Sus"},
    {4883, "l1Fm4Phs"},   {4884, "l1o1Vol"},      {4904, "l1o1WtFmnt"},   {4957, "l1o1RetRate"},
    {5550, "l1o10Vol"},   {9619, "l1o64RetRate"}, {9620, "l2Vol"},        {9680, "l2cutVer3"},
    {9682, "l2WtPos"},    {10035, "l2o5Vol"},     {14514, "l3Cut"},       {14516, "l3Sat1"},
    {14524, "l3Cut2"},    {15038, "l3o7Vol"},     {15055, "l3o7WtPos"},   {15408, "l3o12Vol"},
    {15409, "l3o12Pan"},  {48460, "l10Vol"},      {48519, "l10FltMix"},   {48579, "l10o1Vol"},
    {77590, "l16Vol"},    {77651, "l16resVer3"},  {77652, "l16WtPos"},    {77708, "l16Fm4Phs"},
    {82444, "l16o64RetRate"}, {82445, "x1lfo1s"}, {82451, "x1dlyMix"},    {82574, "x1prtPre"},
    {82575, "x1ch1Dry"},  {82654, "x1mon1bal"},   {82733, "x1ch2Dry"},    {83364, "x1tol5Pan"},
    {83365, "x2lfo1s"},   {83495, "x2ch1Dry"},    {84334, "x3eq1FrqNew"}, {84337, "x3eq2Frq"},
    {84338, "x3eq2FrqNew"}, {84573, "x3ch2Dry"},  {90788, "x10eq4q"},     {90810, "x10duckerLength"},
    {96308, "x16eq4q"},   {96374, "x16prtPre"},   {97083, "x16rzr5self"}, {97165, "xMlfo1s"},
    {97176, "xMrevMix"},  {97228, "xMeq4q"},      {97250, "xMduckerLength"}, {97294, "xMprtPre"},
    {97453, "xMch2Dry"},  {97664, "xMtb3fmt"},    {98084, "xMtol5Pan"},   {98085, "arpGate"},
    {98092, "tgSpd"},
};

// The ids follow from the block lengths. An oscillator has 74 parameters, so osc12Vol is 29 + 11 *
// 74 = 843. A layer has 119 of its own plus 64 * 74 for its oscillators, 4855 together, which puts
// l2Vol at 4765 + 4855 = 9620.
TEST(ParameterNames, KnownIdsAndNamesMatchBothWays)
{
    const auto& names = sharedTables().parameterNames;
    for (const auto& c : kKnownNames)
    {
        ASSERT_NE(names.nameOf(c.id), nullptr) << c.id;
        EXPECT_STREQ(names.nameOf(c.id), c.name) << c.id;
        EXPECT_EQ(names.indexOf(c.name), c.id) << c.name;
    }
}

TEST(ParameterNames, BothMapsHoldEveryIdAndRoundTrip)
{
    const auto& names = sharedTables().parameterNames;
    ASSERT_EQ(names.size(), 98093u);
    ASSERT_EQ(names.indexMapSize(), 98093u);
    // Asserting stops a broken table at its first bad id instead of reporting thousands.
    for (i32 id = 0; id < L::kNumParameters; ++id)
        ASSERT_EQ(names.indexOf(names.nameOf(id)), id) << id;
    // 98093 is one past the last id. Outside the range nameOf gives a null pointer, whereas
    // shortName gives an empty string.
    EXPECT_EQ(names.nameOf(98093), nullptr);
    EXPECT_EQ(names.nameOf(-1), nullptr);
    EXPECT_EQ(names.shortName(98093), juce::String());
    EXPECT_EQ(names.shortName(15409), juce::String("l3o12Pan"));
}

// Lookup takes the exact spelling only. The texts try numbers just outside their ranges (osc0,
// osc65, l17, x17, ch6), leading zeros, wrong case, and endings of a neighbouring block: WtFmt
// belongs to a layer, as in l1WtFmt, and WtFmnt to a layer's oscillator, as in l1o1WtFmnt.
TEST(ParameterNames, TextsThatAreNoNameMiss)
{
    const char* const misses[] = {
        "",          "osc0Vol",   "osc65Vol",  "osc01Vol",  "Osc1Vol",   "osc1vol",   "l17Vol",    "l1o65Vol",
        "l1o0Vol",   "l17o1Vol",  "l01o1Vol",  "L1o1Vol",   "l1o1WtFmt", "l1WtFmnt",  "x0lfo1s",   "x17lfo1s",
        "x01lfo1s",  "xmlfo1s",   "x1ch0Dry",  "x1ch6Dry",  "x1ch{}Dry", "x3tb2Fmt",  "FLTENV",    "Vol",
    };
    const auto& names = sharedTables().parameterNames;
    for (const char* text : misses)
        EXPECT_EQ(names.indexOf(text), -1) << text;
}

TEST(ParameterLayout, DecodeAndEncodeAreInverse)
{
    for (i32 id = 0; id < L::kNumParameters; ++id)
        ASSERT_EQ(L::encode(L::decode(id)), id) << id;
    EXPECT_EQ(L::decode(98093).block, L::Block::none);
    EXPECT_EQ(L::decode(-1).block, L::Block::none);

    struct Case
    {
        i32 id;
        L::Block block;
        // Oscillators, layers and inserts count from 1, but effect groups count from 0, with 16
        // for the xM group. Id 84573 is x3ch2Dry: 82445 + 2 * 920 + 130 + 158, which gives group
        // 2, insert 2, offset 0.
        i32 unit, subUnit, offset;
    };
    const Case cases[] = {
        {28, L::Block::global, 0, 0, 28},           {843, L::Block::oscillator, 12, 0, 0},
        {4883, L::Block::layer, 1, 0, 118},         {15408, L::Block::layerOscillator, 3, 12, 0},
        {96245, L::Block::fxGroup, 15, 0, 0},       {97165, L::Block::fxGroup, 16, 0, 0},
        {84573, L::Block::insert, 2, 2, 0},         {98092, L::Block::tail, 0, 0, 7},
    };
    for (const auto& c : cases)
    {
        const auto d = L::decode(c.id);
        EXPECT_EQ(d.block, c.block) << c.id;
        EXPECT_EQ(d.unit, c.unit) << c.id;
        EXPECT_EQ(d.subUnit, c.subUnit) << c.id;
        EXPECT_EQ(d.offset, c.offset) << c.id;
    }
    // One step past the last unit gives -1. There are 64 oscillators, 5 inserts in a group, and 17
    // groups numbered 0 to 16.
    EXPECT_EQ(L::encode({L::Block::oscillator, 65, 0, 0}), -1);
    EXPECT_EQ(L::encode({L::Block::insert, 0, 6, 0}), -1);
    EXPECT_EQ(L::encode({L::Block::fxGroup, 17, 0, 0}), -1);
}

TEST(NameKeys, FnvAndCrcKeys)
{
    using namespace NameKeys;
    EXPECT_EQ(fnvNameKey(""), 0xcbf29ce484222325ull);
    // A negative length reads no bytes, which leaves the 64-bit FNV offset basis as the result.
    EXPECT_EQ(hashShortName("abc", -4), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnvNameKey("a"), 0xaf63dc4c8601ec8cull); // published FNV-1a-64 test value
    EXPECT_NE(fnvNameKey("lfo1s"), fnvNameKey("LFO1S"));
    EXPECT_NE(fnvNameKey("lfo1s"), fnvNameKey("Lfo1S"));
    // High bytes enter sign-extended.
    EXPECT_EQ(fnvNameKey("\xff"), (0xcbf29ce484222325ull ^ 0xffffffffffffffffull) * 0x100000001b3ull);

    EXPECT_EQ(nameKey(""), 0u);
    // The value is the standard CRC-32 of the lower-case bytes, so capitals are folded down before
    // the checksum and LFO1S gets the key of lfo1s.
    EXPECT_EQ(nameKey("abc"), 0x352441C2u);
    EXPECT_EQ(nameKey("lfo1s"), nameKey("LFO1S"));
    EXPECT_EQ(nameKey("lfo1s"), nameKey("lFo1S"));
    EXPECT_EQ(nameKey("LFO1"), nameKey("lfo1"));
    // Bytes from 0x80 up are not folded, whatever the locale.
    EXPECT_NE(nameKey("\xc9"), nameKey("\xe9"));

    // boundedName ends at the first zero byte or at the given size, whichever comes first, so a
    // completely filled field isn't read past its end.
    const char field[4] = {'a', 'b', 'c', 'd'}; // no terminating zero
    EXPECT_EQ(boundedName(field, sizeof(field)), std::string_view("abcd"));
    const char shortField[4] = {'a', 'b', 0, 'd'};
    EXPECT_EQ(boundedName(shortField, sizeof(shortField)), std::string_view("ab"));
}
} // namespace
