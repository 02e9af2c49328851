/*
 * Compares a preset name's first two characters, case included, with the shared category list once
 * a blank follows them.
 */
#include "tables/PresetCategories.h"

#include "tables/SharedTables.h"

namespace Tarq
{
bool hasCategoryPrefix(const juce::String& name)
{
    if (name.length() < 3 || name[2] != ' ')
        return false;
    const auto code = name.substring(0, 2);
    for (const auto& entry : sharedTables().presetCategories)
        if (entry.startsWith(code))
            return true;
    return false;
}
} // namespace Tarq
