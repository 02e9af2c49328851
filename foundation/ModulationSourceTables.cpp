/*
 * Looks up modulation sources: global ones from id to text, layer and FX-group ones from name to
 * index. Names pass through one hash function both when a map is filled and when it is searched,
 * so the two sides must keep sharing it. Each map is built on its first use and only read
 * afterwards.
 */
#include "foundation/ModulationSourceTables.h"

#include <cctype>
#include <string>
#include <zlib.h>

namespace Tarq
{
const GlobalModSource globalModSourceList[52] = {
    {0, "---"},       {-1, "-"},        {1, "mod wheel"}, {3, "aftertouch"}, {5, "pitch bend"}, {-1, "-"},
    {24, "macro1"},   {25, "macro2"},   {26, "macro3"},   {27, "macro4"},    {-1, "-"},         {22, "LFO1"},
    {23, "LFO2"},     {47, "LFO3"},     {48, "LFO4"},     {-1, "^"},         {28, "follow01"},  {29, "follow02"},
    {30, "follow03"}, {31, "follow04"}, {32, "follow05"}, {33, "follow06"},  {34, "follow07"},  {35, "follow08"},
    {36, "follow09"}, {37, "follow10"}, {38, "follow11"}, {39, "follow12"},  {40, "follow13"},  {41, "follow14"},
    {42, "follow15"}, {43, "follow16"}, {-1, "-"},        {44, "fm:main"},   {-1, "^"},         {6, "cc16"},
    {7, "cc17"},      {8, "cc18"},      {9, "cc19"},      {10, "cc20"},      {11, "cc21"},      {12, "cc22"},
    {13, "cc23"},     {-1, "-"},        {14, "au1"},      {15, "au2"},       {16, "au3"},       {17, "au4"},
    {18, "au5"},      {19, "au6"},      {20, "au7"},      {21, "au8"},
};

const std::unordered_map<std::int32_t, const char*>& globalModSourceTexts()
{
    static const auto map = [] {
        std::unordered_map<std::int32_t, const char*> m;
        // Id -1 occurs several times in the list; its first text is "-", so a lookup of -1 gives
        // "-" and not "^".
        for (const auto& e : globalModSourceList)
            m.emplace(e.id, e.text); // the first entry of a key stays
        return m;
    }();
    return map;
}

std::uint32_t modSourceNameKey(const char* name) noexcept
{
    // A std::string must not be built from a null pointer, so null gets key 0.
    if (name == nullptr)
        return 0;
    std::string lower(name);
    // The cast keeps bytes from 0x80 up non-negative where char is signed; std::tolower is
    // undefined for most negative values.
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(lower.data()), uInt(lower.size())));
}

namespace
{
std::unordered_map<std::uint32_t, std::int32_t> makeMap(std::initializer_list<const char*> names)
{
    std::unordered_map<std::uint32_t, std::int32_t> m;
    std::int32_t index = 0;
    // The position in the list becomes the index: for layers "vel" is 0, "env1" is 4 and "LFO1" is
    // 10. Inserting or reordering names shifts the numbers of those behind.
    for (const char* n : names)
        m.emplace(modSourceNameKey(n), index++);
    return m;
}

std::int32_t find(const std::unordered_map<std::uint32_t, std::int32_t>& map, const char* name)
{
    const auto it = map.find(modSourceNameKey(name));
    return it == map.end() ? -1 : it->second;
}
} // namespace

const std::unordered_map<std::uint32_t, std::int32_t>& layerModSourceIndices()
{
    static const auto map = makeMap({"vel", "key", "rnd", "alt", "env1", "env2", "env3", "env4", "step1", "step2",
                                     "LFO1", "LFO2", "func1", "func2", "func3", "func4", "func5"});
    return map;
}

const std::unordered_map<std::uint32_t, std::int32_t>& fxGroupModulatorIndices()
{
    static const auto map = makeMap({"LFO1", "LFO2"});
    return map;
}

std::int32_t findLayerModSource(const char* name)
{
    return find(layerModSourceIndices(), name);
}

std::int32_t findFxGroupModulator(const char* name)
{
    return find(fxGroupModulatorIndices(), name);
}
} // namespace Tarq
