/*
 * Builds one process-wide set of look-up tables and menu texts, which sharedTables() hands out by
 * reference. Free helper functions each build one table, and the constructor's initializer list
 * joins them, with some members reading others built before them. Name look-ups are keyed by the
 * case-insensitive nameKey and give either a position in a source list or a parameter id. The
 * object is created on the first call of sharedTables(), which the initializer at the end of the
 * code triggers during module load.
 */
#include "tables/SharedTables.h"

#include "foundation/Paths.h"
#include "tables/NameKeys.h"
#include "tables/ParameterLayout.h"
#include "tables/ParameterNameGenerator.h"

#include <iostream>
#include <locale>

namespace Tarq
{
namespace
{
// Placeholder icon of an expansion without an icon of its own; the cache tints it.
const char* const kExpansionIconSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">)svg"
    R"svg(<defs>)svg"
    R"svg(<linearGradient id="a" x1="0%" y1="0%" x2="100%" y2="100%"><stop offset="0%" stop-color="#D6D6D6"/>)svg"
    R"svg(<stop offset="100%" stop-color="#9A9A9A"/></linearGradient>)svg"
    R"svg(<linearGradient id="b" x1="50%" y1="0%" x2="50%" y2="100%"><stop offset="0%" stop-color="#FFF"/>)svg"
    R"svg(<stop offset="100%" stop-color="#FFF" stop-opacity="0"/></linearGradient>)svg"
    R"svg(<linearGradient id="c" x1="0%" y1="50%" x2="100%" y2="50%"><stop offset="0%" stop-color="#FFF" stop-opacity="0"/>)svg"
    R"svg(<stop offset="100%" stop-color="#FFF"/></linearGradient>)svg"
    R"svg(</defs>)svg"
    R"svg(<g fill="none" fill-rule="evenodd">)svg"
    R"svg(<path fill="url(#a)" d="M16 8h96a8 8 0 0 1 8 8v96a8 8 0 0 1-8 8H16a8 8 0 0 1-8-8V16a8 8 0 0 1 8-8z"/>)svg"
    R"svg(<path fill="url(#b)" opacity=".5" d="M16 8h96a8 8 0 0 1 8 8v40H8V16a8 8 0 0 1 8-8z"/>)svg"
    R"svg(<path fill="url(#c)" opacity=".25" d="M64 8h48a8 8 0 0 1 8 8v96a8 8 0 0 1-8 8H64z"/>)svg"
    R"svg(<path fill="#6C6C6C" opacity=".1" d="M32 40h64v48H32z"/>)svg"
    R"svg(<path fill="#FFF" opacity=".5" d="M44 52h40v4H44zm0 10h40v4H44zm0 10h24v4H44z"/>)svg"
    R"svg(</g></svg>)svg";

// Row order is independent of id order. Rows with id -1 ("-" and "^") name no source, and the
// other ids must stay unique, or the id-to-name map drops the later row.
std::vector<SharedTables::ModSourceRow> makeModSourceRows()
{
    std::vector<SharedTables::ModSourceRow> rows;
    const auto add = [&rows](i32 id, const juce::String& text) { rows.push_back({id, text}); };
    add(0, "---");
    add(-1, "-");
    add(1, "mod wheel");
    add(3, "aftertouch");
    add(5, "pitch bend");
    add(-1, "-");
    for (int i = 0; i < 4; ++i)
        add(24 + i, "macro" + juce::String(i + 1));
    add(-1, "-");
    // The LFO ids are not contiguous: 24 to 27 belong to the macros, so LFO3 and LFO4 have 47 and
    // 48.
    add(22, "LFO1");
    add(23, "LFO2");
    add(47, "LFO3");
    add(48, "LFO4");
    add(-1, "^");
    // follow01 to follow16 take ids 28 to 43.
    for (int i = 0; i < 16; ++i)
        add(28 + i, "follow" + juce::String(i + 1).paddedLeft('0', 2));
    add(-1, "-");
    add(44, "fm:main");
    add(-1, "^");
    // The number in the text is not the id: cc16 to cc23 take ids 6 to 13, and au1 to au8 below
    // take 14 to 21.
    for (int i = 0; i < 8; ++i)
        add(6 + i, "cc" + juce::String(16 + i));
    add(-1, "-");
    for (int i = 0; i < 8; ++i)
        add(14 + i, "au" + juce::String(i + 1));
    return rows;
}

std::unordered_map<i32, juce::String> makeModSourceNames(const std::vector<SharedTables::ModSourceRow>& rows)
{
    std::unordered_map<i32, juce::String> names;
    names.max_load_factor(1.0f);
    // With the rows above, -1 maps to "-" from its first separator, and "^" never enters the map.
    for (const auto& row : rows)
        names.emplace(row.id, row.text); // keeps the first row of a repeated id
    return names;
}

// Stores each name's position in the array, so reordering the array changes the indices. As
// nameKey ignores case, "lfo1" finds the entry of "LFO1".
template <std::size_t N>
KeyIndexTable<u32> makeNameKeyTable(const char* const (&names)[N])
{
    KeyIndexTable<u32> table(N);
    for (std::size_t i = 0; i < N; ++i)
        table.insert(NameKeys::nameKey(names[i]), i32(i));
    return table;
}

// Each entry must start with a two-character code and a blank, since presetCategoryCode and
// hasCategoryPrefix read the code from there. The position is the index presetCategoryCode takes:
// 3 gives "BA".
juce::StringArray makePresetCategories()
{
    return {"-- Unknown",    "AR Arpeggio",    "AT Atmosphere", "BA Bass",       "BL Bell",
            "BR Brass",      "CH Chord",       "CL Classical",  "DL Drumloop",   "DR Drums",
            "FX FX Sound",   "GT Guitar",      "LD Lead",       "LP Live Loop Menu", "MA Mallet",
            "OC Orchestra",  "OR Organ",       "PD Pads",       "PL Plucked",    "PN Piano",
            "RD Reed",       "SC Screech",     "SQ Sequence",   "ST Strings",    "SY Synth",
            "TG Trancegate", "VO Vocal / Choir", "WW Woodwinds"};
}

// Keyed by category code. DL and DR share "drums", and codes such as AT or TG have no keyword, so
// a look-up must allow for a miss. Each keyword also occurs in layerKeywordTokens.
std::unordered_map<juce::String, juce::String> makeCategoryLayerKeywords()
{
    static const char* const pairs[][2] = {{"AR", "arp"},    {"BA", "bass"},   {"BL", "bells"},  {"BR", "brass"},
                                           {"CH", "chords"}, {"DL", "drums"},  {"DR", "drums"},  {"FX", "fx"},
                                           {"GT", "guitar"}, {"LD", "lead"},   {"OR", "organ"},  {"PD", "pads"},
                                           {"PL", "pluck"},  {"PN", "piano"},  {"ST", "strings"}, {"SY", "synth"},
                                           {"VO", "vocal"}};
    std::unordered_map<juce::String, juce::String> map;
    map.max_load_factor(1.0f);
    for (const auto& pair : pairs)
        map.emplace(pair[0], pair[1]);
    return map;
}

char readThousandsSeparator()
{
    // Runs while the module loads, so it relies on <iostream> being included above to have
    // std::cout constructed in time. The value is read once; a locale imbued later does not change
    // it.
    return std::use_facet<std::numpunct<char>>(std::cout.getloc()).thousands_sep();
}

// walk calls the lambda once per name. The keys ignore case, so two relative names differing only
// in case would share one key.
template <typename Walk>
KeyIndexTable<u32> makeRelativeNameTable(std::size_t expected, Walk&& walk)
{
    KeyIndexTable<u32> table(expected);
    walk([&table](i32 id, std::string_view name) { table.insert(NameKeys::nameKey(name), id); });
    return table;
}

// The order defines the indices in layerModSourceIndexByName: "vel" is 0, "env1" 4 and "LFO1" 10.
// In the FX-group list below, "LFO1" is 0, so the two index sets must not be mixed.
const char* const kLayerSources[] = {"vel",   "key",   "rnd",   "alt",   "env1",  "env2",  "env3",  "env4",  "step1",
                                     "step2", "LFO1",  "LFO2",  "func1", "func2", "func3", "func4", "func5"};
const char* const kFxGroupLfos[] = {"LFO1", "LFO2"};
} // namespace

// The span views a static array, so it stays valid for as long as the module is loaded, and its
// positions match layerModSourceIndexByName.
std::span<const char* const> layerModSourceNames() noexcept
{
    return kLayerSources;
}

// Members initialize in the order the class declares them, not in the order of this list.
// modSourceRows must therefore be declared ahead of modSourceNames, which is built from it.
SharedTables::SharedTables()
    : defaultExpansionIconSvg(kExpansionIconSvg),
      modSourceRows(makeModSourceRows()),
      modSourceNames(makeModSourceNames(modSourceRows)),
      layerModSourceIndexByName(makeNameKeyTable(kLayerSources)),
      fxGroupLfoIndexByName(makeNameKeyTable(kFxGroupLfos)),
      presetCategories(makePresetCategories()),
      defaultContentRoot(Paths::contentRootFolder().getFullPathName()),
      thousandsSeparator(readThousandsSeparator()),
      layerKeywordTokens("|-|claps|crash|drums|fx|hihats|kick|noise|percussion|ride|snaps|snare|^|arp|bass|bells|brass|"
                         "chords|flute|guitar|lead|organ|pads|piano|pluck|strings|sub-bass|synth|vocal"),
      categoryLayerKeywords(makeCategoryLayerKeywords()),
      filterTypeTokens("#eco | lp6 | lp12 | lp24 | - | hp6 | hp12 | hp24 | - | bp6 | bp12 | bp24 | - | notch6 | "
                       "notch12 | notch24 | ^ |#quality | a-lp6 | a-lp12 | a-lp24 | - | a-hp6 | a-hp12 | a-hp24 | - | "
                       "a-bp6 | a-bp12 | a-bp24 | - | a-notch6 | a-notch12 | a-notch24 | ^ |#comb | fbkPos | fbkNeg | - "
                       "| ffwPos | ffwNeg | ^ |#ladder | m-lp24 | - | m-hp24 | ^ |#vintage | v-lp12 | v-lp24 | - | "
                       "v-hp12 | v-hp24 | - | v-bp12 | v-bp24 | - | v-notch12 | v-notch24 | ^ |#other | vowel"),
      glideRateTokens("instant | 1/64 | 1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | instant | 1/64T | 1/32T | 1/16T | "
                      "1/8T | 1/4T | 1/2T | 1/1T | ^ | instant | 1/64D | 1/32D | 1/16D | 1/8D | 1/4D | 1/2D | 1/1D"),
      syncRateTokens("1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | 1/32 T | 1/16 T | 1/8 T | 1/4 T | 1/2 T | 1/1 T | ^ | "
                     "1/32 D | 1/16 D | 1/8 D | 1/4 D | 1/2 D | 1/1 D"),
      curveShapeTokens("linear | - | soft | hard | ease | - | square | ^ | inv linear | - | inv soft | inv hard | "
                       "inv ease | - | inv square"),
      fxGroupModDestIdByName(makeRelativeNameTable(std::size_t(ParameterLayout::kFxGroupStride), [](auto&& emit) {
          // The ids are those of the first group, from 82445 on; group index g lies g x 920
          // further.
          ParameterNameGenerator::forEachFxGroupRelativeName(emit);
      })),
      layerModDestIdByName(makeRelativeNameTable(std::size_t(ParameterLayout::kLayerStride), [](auto&& emit) {
          // The ids are those of layer 1: "Vol" gives 4765, and the same parameter of layer 3 is
          // 4765 + 2 x 4855 = 14475.
          ParameterNameGenerator::forEachLayerRelativeName(emit);
      }))
{
}

juce::String SharedTables::presetCategoryCode(int index) const
{
    // An index outside the list gives an empty string, not the "--" of the unknown category.
    if (index < 0 || index >= presetCategories.size())
        return {};
    return presetCategories[index].substring(0, 2);
}

SharedTables& sharedTables()
{
    // Initialization of a local static runs once even when threads race to it. The constructor and
    // what it calls must not call sharedTables(), because re-entering the initialization is
    // undefined behaviour.
    static SharedTables tables;
    return tables;
}

namespace
{
// Builds the tables while the module loads, so no reader (the audio thread included) pays for the build.
[[maybe_unused]] const bool builtAtLoad = (sharedTables(), true);
} // namespace
} // namespace Tarq
