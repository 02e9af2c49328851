#include "tables/FxGroupDestinations.h"
#include "tables/InsertDestinations.h"
#include "tables/ParameterNameLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

namespace
{
using namespace Tarq;
using FD = FxGroupDestination;

// The row whose text (name or pattern) is the given one.
template <typename Row, typename Text>
const Row& findRow(std::span<const Row> rows, Text Row::*text, const char* wanted)
{
    for (const auto& r : rows)
        if (std::strcmp(r.*text, wanted) == 0)
            return r;
    throw std::runtime_error(wanted);
}

TEST(FxDestinationTables, RowsFollowTheNameLists)
{
    const auto group = fxGroupDestinations();
    ASSERT_EQ(group.size(), ParameterNameLists::fxGroupNames.size());
    for (std::size_t k = 0; k < group.size(); ++k)
    {
        EXPECT_STREQ(group[k].name, ParameterNameLists::fxGroupNames[k]) << k;
        EXPECT_LT(group[k].low, group[k].high) << group[k].name;
        if (group[k].shared >= 0)
            EXPECT_EQ(group[std::size_t(group[k].shared)].amount, FD::Amount::intoShared) << group[k].name;
    }

    const auto inserts = insertDestinations();
    ASSERT_EQ(inserts.size(), ParameterNameLists::insertPatterns.size());
    std::map<std::string, int> typeOfTag;
    for (std::size_t k = 0; k < inserts.size(); ++k)
    {
        const auto& row = inserts[k];
        EXPECT_STREQ(row.pattern, ParameterNameLists::insertPatterns[k]) << k;
        const std::string tag = std::string(row.pattern).substr(0, std::string(row.pattern).find("{}"));
        const auto [it, added] = typeOfTag.emplace(tag, row.type);
        EXPECT_EQ(it->second, row.type) << "one type per tag: " << row.pattern;
        ASSERT_GE(row.count, 1);
        ASSERT_LE(row.count, 3);
        for (int i = 0; i < row.count; ++i)
        {
            EXPECT_LT(row.bytes[std::size_t(i)], 34) << row.pattern;
            if (row.type >= 20 && row.type <= 27)
                EXPECT_EQ(row.parameters[std::size_t(i)], row.bytes[std::size_t(i)] - 2) << row.pattern;
        }
    }
    EXPECT_EQ(typeOfTag.size(), 28u);
    EXPECT_EQ(typeOfTag.count("lim") + typeOfTag.count("pun") + typeOfTag.count("ana"), 0u);
}

// A record big enough for every field, with one field set.
struct Record
{
    std::array<u8, 96> bytes{};
    Record& byte(int at, int v)
    {
        bytes[std::size_t(at)] = u8(i8(v));
        return *this;
    }
    Record& word(int at, int v)
    {
        const auto w = i16(v);
        std::memcpy(bytes.data() + at, &w, sizeof(w));
        return *this;
    }
};

TEST(FxDestinationTables, GroupValues)
{
    const auto rows = fxGroupDestinations();
    const auto row = [&](const char* name) -> const FD& { return findRow(rows, &FD::name, name); };
    struct Case
    {
        const char* name;
        Record record;
        f32 amount, shared, expected;
    };
    const Case cases[] = {
        {"eq1FrqNew", Record().word(2, 1000), 0.1f, 0.0f, 2000.0f / 22050},
        {"eq1FrqNew", Record().word(2, 1000), -0.1f, 0.0f, 500.0f / 22050},
        {"eq1FrqNew", Record().word(2, 1000), 0.0f, 0.2f, 1882.0f / 22050},  // older rule, amount squared
        {"eq1FrqNew", Record().word(2, 1000), 0.0f, -0.2f, 1882.0f / 22050},
        {"eq1FrqNew", Record().word(2, 1000), 0.1f, 0.2f, 3764.0f / 22050},  // older rule first
        {"eq1FrqNew", Record().word(2, 19000), 0.0f, 0.0f, 19000.0f / 22050}, // no amount: no limit
        {"eq1FrqNew", Record().word(2, 19000), 0.00001f, 0.0f, 18000.0f / 22050},
        {"eq1FrqNew", Record().word(2, 19000), -0.00001f, 0.0f, 18000.0f / 22050},
        {"eq2FrqNew", Record().word(2, 0), 0.1f, 0.0f, 20.0f / 22050}, // damaged 0 Hz stays finite
        {"hexeqFrq1", Record().word(6, 1000), 0.1f, 0.0f, 2000.0f / 22050},
        {"hexeqFrq1", Record().word(6, 1000), -0.1f, 0.0f, 500.0f / 22050},
        {"hexeqFrq1", Record().word(6, 1000), 1.0f, 0.0f, 18000.0f / 22050},
        {"hexeqFrq1", Record().word(6, 1000), 0.000005f, 0.0f, 1000.0f / 22050},
        {"hexeqFrq2", Record().word(14, 19000), 0.001f, 0.0f, 18000.0f / 22050},
        {"hexeqFrq3", Record().word(22, -5), 0.5f, 0.0f, 20.0f / 22050},
        {"hexeqGain", Record().byte(1, 100), 0.0f, 0.0f, 20.0f},
        {"hexeqGain", Record().byte(1, 100), 0.5f, 0.0f, 24.0f},
        {"revShift", Record(), 0.04f, 0.0f, 0.0f},
        {"revShift", Record(), -0.05f, 0.0f, -1.0f},
        {"revShift", Record().byte(30, 3), 1.0f, 0.0f, 12.0f},
        {"impMBst", Record().word(40, 240), 1.0f, 0.0f, 0.75f},
        {"impMBst", Record().word(40, -240), -1.0f, 0.0f, 0.25f},
        {"impHBst", Record().word(42, -240), 0.0f, 0.0f, 0.0f},
        {"impWdth", Record().word(80, 100), 0.0f, 0.0f, 0.5f},
        {"otterRtLo", Record(), 0.0f, 0.1f, 0.1f},
        {"otterThrHi", Record().byte(12, 127), 0.0f, -0.5f, 0.5f},
        {"otterLowG", Record().byte(7, -127), -1.0f, 0.0f, -1.0f},
        {"prtDens", Record().byte(2, 10), 0.5f, 0.0f, 42.0f},
        {"prtDens", Record().byte(2, 10), -1.0f, 0.0f, 1.0f},
        {"prtLRng", Record().byte(6, -2), 1.0f, 0.0f, 2.0f},
        {"duckerShape", Record().byte(3, -127), -1.0f, 0.0f, -1.0f},
        {"dlyMix", Record().byte(2, 127), 0.5f, 0.0f, 1.0f},
        {"vinAut", Record().byte(2, 127), -1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(row(c.name).value(c.record.bytes.data(), c.amount, c.shared), c.expected, 1e-5f)
            << c.name << " amount " << c.amount << " shared " << c.shared;

    EXPECT_EQ(row("glitchShift").parameter, 5);
    EXPECT_EQ(row("glitchShift").field, 6);
    EXPECT_EQ(row("glitchDepth").parameter, 4);
    EXPECT_EQ(row("bbdLo").parameter, 9);
    EXPECT_EQ(row("bbdHi").parameter, 8);
    EXPECT_EQ(row("eq3FrqNew").shared, 56);
    EXPECT_EQ(row("hexeqGain").parameter, 30) << "the output gain is the last of 6 x 5 band parameters";
}

TEST(FxDestinationTables, InsertValues)
{
    const auto rows = insertDestinations();
    const auto row = [&](const char* pattern) -> const InsertDestination& {
        return findRow(rows, &InsertDestination::pattern, pattern);
    };
    std::array<i8, 34> block{};
    EXPECT_FLOAT_EQ(row("ap{}Fbk").value(block.data(), 0, 0.0f), 0.5f) << "bipolar: stored 0 is the middle";
    EXPECT_FLOAT_EQ(row("st{}Gn").value(block.data(), 0, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(row("ch{}Dry").value(block.data(), 0, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(row("mon{}Wdt").value(block.data(), 0, -2.0f), -1.0f);
    block[3] = -127;
    EXPECT_FLOAT_EQ(row("mon{}bal").value(block.data(), 0, 0.7f), -1.0f) << "the balance reads no amount";

    const auto& amounts = row("ae1{}Amt");
    ASSERT_EQ(amounts.count, 2);
    EXPECT_EQ(amounts.parameters[0], 4);
    EXPECT_EQ(amounts.parameters[1], 5);
    EXPECT_EQ(row("ae2{}Dpt").count, 3);
    EXPECT_EQ(row("tb{}fmt").bytes[0], 4);
    EXPECT_EQ(row("tb{}fmt").parameters[0], 5);
    EXPECT_EQ(row("acp{}Thr").type, 27);
    EXPECT_EQ(row("rot{}Atn").parameters[0], 10);
}
} // namespace
