/*
 * Compares and rewrites the texts of preset records, edits the effect chain lists and translates
 * effect ids and insert types into names and switches. The case-blind tests all come down to
 * equalsIgnoreCase, which folds single characters, and record fields enter as bounded views made
 * by text(). The functions keep no state besides constant tables, so the conversion steps can call
 * them in any order. The id and type tables are indexed by the stored numbers, so their order is
 * part of the format.
 */
#include "state/conversion/ConversionHelpers.h"

#include <cctype>

namespace Tarq::Conversion
{
namespace
{
// std::tolower is undefined for negative values, so a char above 127 has to pass through unsigned
// char first.
char lower(char c) noexcept
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
} // namespace

std::string toLower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = lower(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) noexcept
{
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) noexcept
{
    // The size test comes first because the unsigned subtraction would wrap around for a suffix
    // longer than the text.
    return s.size() >= suffix.size() && equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

bool containsIgnoreCase(std::string_view s, std::string_view part) noexcept
{
    if (part.empty())
        return true;
    // Written as a sum so that nothing wraps: with 3 characters of text and a part of 5, 0 + 5 <=
    // 3 fails at once and the result is false.
    for (size_t i = 0; i + part.size() <= s.size(); ++i)
        if (equalsIgnoreCase(s.substr(i, part.size()), part))
            return true;
    return false;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to)
{
    std::string out;
    // An empty search text is found at every position without moving on, which would keep the loop
    // below running forever.
    if (from.empty())
        return std::string(s);
    size_t pos = 0;
    while (true)
    {
        const size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the hit in the source, so inserted text is not replaced again:
        // "aa" with "a" to "ab" gives "abab".
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

void setEmptyMainSlot(MODMATRIX_SLOT& slot) noexcept
{
    // The zeroed record with destination "---" is also what mainSlotInUse in the 4.5 steps
    // recognizes as free.
    zeroRecord(slot);
    setText(slot.destination, "---");
    slot.enable = 1;
}

bool chainHolds(const FX_CHAIN_PROP& prop, std::string_view name) noexcept
{
    // A stored count above the capacity is cut down so the loop stays inside the list; a negative
    // one makes it find nothing.
    const int count = prop.count < kMaxChainEntries ? prop.count : kMaxChainEntries;
    for (int i = 0; i < count; ++i)
        if (text(prop.entries[i]) == name)
            return true;
    return false;
}

bool removeChainEntry(FX_CHAIN_PROP& prop, std::string_view name) noexcept
{
    const int count = prop.count < kMaxChainEntries ? prop.count : kMaxChainEntries;
    for (int i = 0; i < count; ++i)
    {
        if (text(prop.entries[i]) != name)
            continue;
        // Removing "tg" from {"eq1", "tg", "delay"} moves "delay" to index 1, clears index 2 and
        // leaves a count of 2.
        for (int k = i; k + 1 < count; ++k)
            std::memcpy(prop.entries[k], prop.entries[k + 1], kChainEntryLength);
        std::memset(prop.entries[count - 1], 0, kChainEntryLength);
        prop.count = static_cast<i8>(count - 1);
        return true;
    }
    return false;
}

// The name may sit anywhere in a destination, so asking for "ampSus" also finds it behind a
// prefix.
bool isModDestinationUsed(const OS_PRESET& preset, std::string_view name) noexcept
{
    for (const auto& slot : preset.modMatrix)
        if (containsIgnoreCase(text(slot.destination), name))
            return true;
    for (const auto& group : preset.fxGroups)
        for (const auto& slot : group.modSlots)
            if (containsIgnoreCase(text(slot.destination), name))
                return true;
    for (const auto& layer : preset.layers)
        for (const auto& slot : layer.modMatrix)
            if (containsIgnoreCase(text(slot.destination), name))
                return true;
    return false;
}

// The position in this table is the id that fxIdSwitch takes, and pruneChains uses both with the
// same id. Inserts are split: ids 0 and 1 are the first two, 11 to 13 the others.
const char* fxIdName(int id) noexcept
{
    static const char* const names[kNumFxIds] = {
        "insert1", "insert2", "tg",       "filter",  "eq1",     "eq2",       "eq3",          "eq4",
        "delay",   "reverb",  "impulse",  "insert3", "insert4", "insert5",   "glitch",       "otter",
        "boost",   "follower", "ducker",  "vinylizer", "bucket delay", "vowel filter", "particle", "hex eq"};
    return id >= 0 && id < kNumFxIds ? names[id] : "";
}

u8& fxIdSwitch(FX_GROUP_PRESET& group, int id) noexcept
{
    auto& c = group.chain;
    switch (id)
    {
    case 0: return c.inserts[0].prop.enable;
    case 1: return c.inserts[1].prop.enable;
    case 2: return c.tranceGate.enable;
    case 3: return c.filter.enable;
    case 4: case 5: case 6: case 7: return c.eqBands[id - 4].enable;
    case 8: return c.delay.enable;
    case 9: return c.reverb.enable;
    case 10: return c.impulse.enable;
    // Id 11 is "insert3" and gives index 2, id 13 gives index 4.
    case 11: case 12: case 13: return c.inserts[id - 9].prop.enable;
    case 14: return c.glitch.enable;
    case 15: return c.otter.enable;
    case 16: return c.bandBoost.enable;
    case 17: return c.envFollower.enable;
    case 18: return c.ducker.enable;
    case 19: return c.vinylizer.enable;
    case 20: return c.bbd.enable;
    case 21: return c.vowelFilter.enable;
    case 22: return c.particle.enable;
    // Takes id 23 and every number outside the table, so callers have to stay within 0 to 23.
    default: return c.hexEq.enable;
    }
}

const char* insertTypePrefix(int type) noexcept
{
    static const char* const prefixes[kNumInsertTypes] = {
        "ch",  "fl",  "ph",  "en",  "deg", "dis", "ap",  "st",  "rm",  "gt",  "cmp", "tb",  "lim", "ovr", "noi", "rzr",
        "mag", "mon", "fzz", "tub", "wah", "rot", "ach", "ae1", "ae2", "afl", "ap2", "aco", "tol", "pun", "ana"};
    return type >= 0 && type < kNumInsertTypes ? prefixes[type] : nullptr;
}
} // namespace Tarq::Conversion
