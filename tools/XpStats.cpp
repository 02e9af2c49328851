/*
 * Gathers statistics over the presets of the chosen expansions and writes them to one text report
 * on the desktop. The run walks the expansions in order and hands each preset it is given to an
 * analysis, which adds to a single XpStats: tallies by name, min/median/max series and one raw
 * text line per preset. Formatting happens once, after the walk, so the totals span the
 * expansions. A stop ends the walk and skips the report.
 */
#include "tools/XpStats.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/Logging.h"
#include "state/records/OscillatorSlotQueries.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "tables/SharedTables.h"
#include "foundation/TextUtilities.h"

#include <cmath>
#include <ctime>
#include <regex>
#include <set>

void MinMedMax::add(double v)
{
    min = std::min(min, v);
    max = std::max(max, v);
    median.add(v);
    ++count;
}

// Prints whole numbers with halves rounded away from zero, so a median of 2.5 shows as 3. An empty
// series prints zeros instead of its starting bounds.
juce::String formatMinMedMax(const MinMedMax& value)
{
    if (value.count == 0)
        return "0, 0, 0";
    const auto whole = [](double v) { return juce::String(int(std::round(v))); };
    // A single value is its own median, so the median object is not asked for a result.
    const double median = value.count == 1 ? value.min : value.median.result();
    return whole(value.min) + ", " + whole(median) + ", " + whole(value.max);
}

namespace Tarq::Tools
{
namespace
{
// Stops at the first zero or at the field's end, so a name that fills its field without a
// terminator is still read within bounds.
template <std::size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

juce::String oscTypeShortName(u8 type)
{
    return ::getOscillatorTypeShortName(type);
}

// Spells an envelope the same way wherever it was found, so the sets can be compared: layer 2 with
// envelope "3" gives "l2e3".
std::string envKey(int layer, const std::string& envelope)
{
    return std::string("l").append(std::to_string(layer)).append("e").append(envelope);
}

void tally(std::map<juce::String, int>& map, const juce::String& key)
{
    ++map[key];
}
} // namespace

// Counts into locals while it walks oscillators, global matrix, layers and FX groups, then adds
// one value per preset to the series at the end. Oscillators per layer are the exception: they are
// added inside the loop, once for each enabled layer.
Preset_Processor::ProcessResult analyzeXpPreset(OS& engine, const juce::String& expansion, XpStats& stats,
                                                const juce::File& file, OS_PRESET& p)
{
    // The whole text must match: "l2env3d" in the global matrix and "env3d" in layer 2's own
    // matrix both mean the depth of that layer's envelope 3. Static, so the patterns are compiled
    // once and not for each preset.
    static const std::regex mainDepth("l(\\d+)env(\\d)d"), layerDepth("env(\\d)d"), envSource("env(\\d)");
    engine.updateFromPreset();
    ++stats.numPresets;
    std::string& raw = stats.rawInfo;
    // Pieces share one line of the raw text; the newline comes with the summary at the end.
    const auto piece = [&raw](const juce::String& s) { raw += s.toStdString() + "; "; };
    const auto presetName = textFromField(p.properties.name, 64);
    piece(expansion + "." + presetName);
    const auto fileName = file.getFileNameWithoutExtension();
    // An exact comparison: a difference in case alone counts as a mismatch.
    if (fileName != presetName)
    {
        ++stats.numNameMismatches;
        piece("nameMismatch(" + fileName + ")");
    }

    int oscs = 0, layers = 0, fxGroups = 0, arps = 0, largestLayer = 0;
    for (const int slot : getUsedOscillators(p))
    {
        ++oscs;
        const auto& osc = p.osc[slot];
        const auto kind = oscTypeShortName(osc.type);
        tally(stats.usedGenerators, kind);
        // Type 0 shows the preset's own name for the oscillator in the raw line, while the tally
        // above still goes by type.
        const auto shown = osc.type == 0 ? textFromField(p.oscNames[slot].name) : kind;
        piece("o" + juce::String(slot + 1) + "." + shown + (osc.syncAmount > 0 ? "<sync>" : ""));
    }

    // The prefix becomes the first column of the report and the polarity part of the source's
    // name, so bipolar and unipolar uses of one source are counted apart.
    const auto countSlot = [&](const juce::String& prefix, const juce::String& source, bool bipolar,
                               const std::string& destination) {
        const auto sourceKey = prefix + source + (bipolar ? "<bi>" : "<uni>");
        const auto destKey = prefix + juce::String::fromUTF8(destination.c_str());
        tally(stats.usedModSources, sourceKey);
        tally(stats.usedModDests, destKey);
        piece(sourceKey);
        piece(destKey);
    };
    // A slot whose destination is empty or starts with "-" is taken as unused.
    const auto counts = [](const std::string& destination) { return !destination.empty() && destination[0] != '-'; };

    // The global matrix is read before the layers, because the envelope check in the layer loop
    // needs mainTargets complete.
    std::set<std::string> mainTargets, layerTargets, bipolarSources, reducedDepth;
    const auto& sourceNames = sharedTables().modSourceNames;
    for (const auto& slot : p.modMatrix)
    {
        const auto destination = text(slot.destination);
        if (!counts(destination))
            continue;
        // A source without an entry in the name table is listed by its number.
        const auto it = sourceNames.find(slot.src);
        countSlot("global, ", it != sourceNames.end() ? it->second : juce::String(int(slot.src)), slot.bipolar != 0,
                  destination);
        std::smatch m;
        if (std::regex_match(destination, m, mainDepth))
            mainTargets.insert(std::string("l").append(m[1].str()).append("e").append(m[2].str()));
    }

    bool flagged = false;
    for (int L = 1; L <= kNumLayers; ++L)
    {
        const auto& layer = p.layers[L - 1];
        if (layer.properties.enable == 0)
            continue;
        ++layers;
        if (layer.arp.enable != 0)
            ++arps;
        for (const auto& slot : layer.modMatrix)
        {
            const auto destination = text(slot.destination), source = text(slot.source);
            if (!counts(destination))
                continue;
            countSlot("layer, ", juce::String::fromUTF8(source.c_str()), slot.bipolar != 0, destination);
            std::smatch m;
            if (std::regex_match(destination, m, layerDepth))
                layerTargets.insert(envKey(L, m[1].str()));
            if (slot.bipolar != 0 && std::regex_match(source, m, envSource))
                bipolarSources.insert(envKey(L, m[1].str()));
        }
        int layerOscs = 0;
        for (const auto flag : layer.sourceOsc.oscillators)
            layerOscs += flag;
        stats.oscsPerLayer.add(layerOscs);
        largestLayer = std::max(largestLayer, layerOscs);
        for (int e = 1; e <= 4; ++e)
        {
            const auto key = envKey(L, std::to_string(e));
            if (layer.envelopes[e - 1].depth != 127)
                reducedDepth.insert(key);
            // Flags a preset in which an envelope is a bipolar source while its depth is modulated
            // or differs from 127. With "env3" bipolar in layer 2 and "l2env3d" in the global
            // matrix, "l2e3" is in both sets. This layer's matrix must have been read by now.
            if (bipolarSources.count(key) != 0
                && (mainTargets.count(key) != 0 || layerTargets.count(key) != 0 || reducedDepth.count(key) != 0))
                flagged = true;
        }
    }

    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& group = p.fxGroups[g];
        if (group.properties.active == 0)
            continue;
        ++fxGroups;
        const auto& prop = group.chain.prop;
        // Walking the ids instead of the chain counts an effect once per group, however often the
        // chain lists it.
        for (int id = 0; id < FXId::kCount; ++id)
        {
            bool inChain = false;
            // The stored count is bounded by the array size, so a larger value cannot read past
            // the entries.
            for (int e = 0; e < prop.count && e < kMaxChainEntries; ++e)
                inChain = inChain || FXId::fromName(prop.entries[e], kChainEntryLength) == id;
            if (!inChain)
                continue;
            juce::String key = FXId::name(id);
            if (const int slot = FXId::insertSlot(id); slot >= 0)
            {
                const auto type = group.chain.inserts[slot].prop.type;
                // Types from 31 up are not looked up but tallied as "unknown"; the "i." marks
                // insert effects.
                key = "i." + juce::String(type < 31 ? OSHelpers::FX::getInsertEffectName(type) : "unknown");
            }
            tally(stats.usedFx, key);
            piece(key);
        }
        for (const auto& slot : group.modSlots)
            if (counts(text(slot.destination)))
                countSlot("fxgroup, ", textFromField(slot.source), slot.bipolar != 0,
                          text(slot.destination));
    }

    // The preset's own arpeggiator replaces the layers' count: with three layer arpeggiators on,
    // the preset still counts 1.
    if (p.arp.enable != 0)
        arps = 1;
    // Zeros are added too, so one preset without FX groups brings that minimum down to 0.
    stats.oscsPerPreset.add(oscs);
    stats.layersPerPreset.add(layers);
    stats.fxGroupsPerPreset.add(fxGroups);
    stats.arpsPerPreset.add(arps);
    if (flagged)
        ++stats.numBiEnvWithNon127Depth;
    raw += "oscs=" + std::to_string(oscs) + "; layers=" + std::to_string(layers) + "; layeroscs="
           + std::to_string(largestLayer) + "; fxgroups=" + std::to_string(fxGroups) + "; arps=" + std::to_string(arps)
           + "; \n";
    return Preset_Processor::ProcessResult::Unchanged;
}

// Entries are joined with one newline each, so the extra newlines inside the titles become blank
// lines.
juce::String formatXpStatsReport(const XpStats& s, int expansionCount, const juce::String& dateTime)
{
    juce::StringArray e;
    e.add("[About]\n");
    e.add("DateTime=" + dateTime);
    e.add("AppVersion=" + juce::String(productVersion));
    e.add("XPs=" + juce::String(expansionCount));
    e.add("Presets=" + juce::String(int(s.numPresets)));
    e.add("\n[Basics]\n");
    e.add("OscsPerPreset(min/med/max)=" + formatMinMedMax(s.oscsPerPreset));
    e.add("OscsPerLayer(min/med/max)=" + formatMinMedMax(s.oscsPerLayer));
    e.add("LayersPerPreset(min/med/max)=" + formatMinMedMax(s.layersPerPreset));
    e.add("FxGroupsPerPreset(min/med/max)=" + formatMinMedMax(s.fxGroupsPerPreset));
    e.add("ArpsPerPreset(min/med/max)=" + formatMinMedMax(s.arpsPerPreset));
    e.add("PresetNameMismatches=" + juce::String(int(s.numNameMismatches)));
    e.add("biEnvWithNon127Depth=" + juce::String(int(s.numBiEnvWithNon127Depth)));
    const auto section = [&e](const char* title, const char* header, const std::map<juce::String, int>& map) {
        e.add(title);
        e.add(header);
        // The map is sorted by key, which keeps the "fxgroup", "global" and "layer" rows together.
        // Those keys already hold two of the three columns.
        for (const auto& [key, count] : map)
            e.add(key + ", " + juce::String(count));
    };
    section("\n[Used Mod Sources]\n", "type, name, count", s.usedModSources);
    section("\n[Used Mod Dests]\n", "type, name, count", s.usedModDests);
    section("\n[Used FX]\n", "type, count", s.usedFx);
    section("\n[Used Generators]\n", "type, count", s.usedGenerators);
    e.add("\n[Raw Info Dump]\n");
    e.add(juce::String::fromUTF8(s.rawInfo.data(), int(s.rawInfo.size())));
    return e.joinIntoString("\n");
}

void runGenerateXpStats(OS& engine, const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                        const ProgressFunction& onExpansionProgress)
{
    postProgress(onTotalProgress, 0.0f);
    auto stats = std::make_unique<XpStats>();
    for (int i = 0; i < expansions.size() && !stopRequested(); ++i)
    {
        const auto name = expansions[i];
        Preset_Processor processor(engine);
        // The filter accepts each preset offered. The analysis writes through a plain pointer, so
        // the statistics live outside the loop.
        processor.batchProcess(
            name, [](const juce::File&, const juce::File&) { return true; },
            [&engine, name, s = stats.get()](const juce::File& file, OS_PRESET& preset) {
                return analyzeXpPreset(engine, name, *s, file, preset);
            },
            [](const juce::File&, const juce::File&) {}, onExpansionProgress);
        // Held below 1.0, which ends the dialog: four expansions report 0.25, 0.5, 0.75 and 0.999.
        postProgress(onTotalProgress, juce::jmin(0.999f, float(i + 1) / float(expansions.size())));
    }
    char date[100];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof(date), "%F %T", &local);
    // A stopped run has seen only some presets: the last complete report stays.
    if (!stopRequested())
    {
        const auto report = Paths::desktopFolder().getChildFile("Orvel XP Stats.txt");
        report.getParentDirectory().createDirectory();
        // Written as UTF-8 without a byte order mark; the null line ending keeps the text's own
        // newlines.
        if (!report.replaceWithText(formatXpStatsReport(*stats, expansions.size(), date), false, false, nullptr))
            Logging::logMessage("Couldn't write " + report.getFullPathName(), LogLevel::error);
    }
    // Posted after a stop or a failed write as well, since the dialog waits for it.
    postProgress(onTotalProgress, 1.0f);
}

} // namespace Tarq::Tools
