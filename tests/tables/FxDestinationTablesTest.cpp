#include "tables/InsertDestinations.h"
#include "tables/ParameterNameLists.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
using namespace Tarq;

// The push rows and the insert names are one numbering: every one of the 158 destinations is fed by the rows
// of exactly one type, the type its name's tag stands for, and the analog-model types take byte p + 2.
TEST(FxDestinationTables, InsertPushRowsFollowTheNames)
{
    const auto& names = ParameterNameLists::insertPatterns;
    std::map<int, std::set<int>> typesOfDestination;
    for (int type = 0; type < kInsertTypes; ++type)
        for (const auto& row : insertPushRows(type))
        {
            EXPECT_LT(row.byte, 34) << type;
            if (type >= 20 && type <= 27)
            {
                EXPECT_EQ(row.parameter + 2, row.byte) << type;
            }
            if (row.destination >= 0) typesOfDestination[row.destination].insert(type);
        }
    ASSERT_EQ(typesOfDestination.size(), names.size());
    std::map<std::string, int> typeOfTag;
    for (const auto& [destination, types] : typesOfDestination)
    {
        ASSERT_EQ(types.size(), 1u) << names[std::size_t(destination)].name;
        const std::string name = names[std::size_t(destination)].name;
        const auto [it, added] = typeOfTag.emplace(name.substr(0, name.find("{}")), *types.begin());
        EXPECT_EQ(it->second, *types.begin()) << "one type per tag: " << name;
    }
    EXPECT_EQ(typeOfTag.size(), 28u);
    for (const int none : {12, 29, 30, 31, -1})
        EXPECT_TRUE(insertPushRows(none).empty()) << none;
}
} // namespace
