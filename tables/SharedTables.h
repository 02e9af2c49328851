#pragma once

#include "tables/KeyIndexTable.h"
#include "tables/ParameterShortNames.h"

#include <juce_core/juce_core.h>

#include <span>
#include <unordered_map>
#include <vector>

namespace Tarq
{
// How the envelope, LFO and operator displays stroke their curves; the editor turns it into its own type.
struct CurveStrokeStyle
{
    enum class Joint : u8 { mitered, curved, beveled };
    enum class Cap : u8 { butt, square, rounded };

    f32 thickness = 2.0f;
    Joint joint = Joint::curved;
    Cap cap = Cap::rounded;
};

// Process-wide tables built once when the module loads, in the order of the members below, and only read
// afterwards (from any thread, without a lock) except the two content folders and the asset cache.
class SharedTables
{
public:
    struct ModSourceRow
    {
        i32 id; // -1: a menu marker, "-" separator or "^" next column
        juce::String text;
    };

    SharedTables();

    const juce::String defaultExpansionIconSvg;
    // The main matrix's sources in menu order, and the same as a map from id to text (first row wins).
    const std::vector<ModSourceRow> modSourceRows;
    const std::unordered_map<i32, juce::String> modSourceNames;
    // Keyed by name key, so letter case is ignored.
    const KeyIndexTable<u32> layerModSourceIndexByName;
    const KeyIndexTable<u32> fxGroupLfoIndexByName;

    const juce::StringArray presetCategories;
    const juce::String layoutKey{"o5"};
    const juce::String productTag{"o5"};
    const juce::String defaultContentRoot;
    const juce::String userPresetsFolderName{"User presets"};
    const juce::String userSamplesFolderName{"User Samples"};
    const juce::String historyFolderName{"History"};
    const char thousandsSeparator;
    const CurveStrokeStyle envelopeCurveStroke{};
    const juce::String layerKeywordTokens;
    const std::unordered_map<juce::String, juce::String> categoryLayerKeywords;
    const juce::String filterTypeTokens;
    const juce::String glideRateTokens;
    const juce::String syncRateTokens;
    const juce::String curveShapeTokens;

    // Full names both ways, then the relative names that layer and FX-group slots store, keyed by name key
    // and giving the id in the first layer or group.
    const ParameterShortNames parameterNames;
    const KeyIndexTable<u32> fxGroupModDestIdByName;
    const KeyIndexTable<u32> layerModDestIdByName;

    // The two-letter code of a category ("BA"), or an empty text for an index out of range.
    juce::String presetCategoryCode(int index) const;
};

// The process's tables; built during static initialisation of the module, before any processor exists.
SharedTables& sharedTables();

// The stored names of a layer's own modulation sources, in menu order ("vel" ... "func5").
std::span<const char* const> layerModSourceNames() noexcept;
} // namespace Tarq
