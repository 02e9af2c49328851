#include "engine/OSHelpersFX.h"
#include "foundation/TextUtilities.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/Glitch.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/PresetDefaults.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

OSHelpers::LayerPropertiesList OSHelpers::layerPropertiesOf(const OS_PRESET& preset)
{
    LayerPropertiesList layers;
    for (int l = 0; l < Tarq::kNumLayers; ++l)
        layers[size_t(l)] = preset.layers[l].properties;
    return layers;
}

namespace OSHelpers::FX
{
namespace
{
void renderGlitchTable(const GLITCH_PATTERN& pattern, float* table)
{
    static_assert(sizeof(GLITCH_STEP) * kGlitchSteps == 256 * sizeof(Tarq::ShapePoint));
    Tarq::ShapePoint points[256];
    std::memcpy(points, pattern.steps, sizeof pattern.steps);
    const auto count = Tarq::u16(std::min(pattern.settings[0] | pattern.settings[1] << 8, 256));
    std::fill(table, table + Tarq::fx::Glitch::kPoints, 0.0f);
    Tarq::renderPointsToTable(points, count, table, Tarq::fx::Glitch::kPoints);
}

Tarq::fx::Glitch* glitchOf(OS& engine, int group)
{
    if (group < 0 || group >= OS::kNumFxChains) return nullptr;
    return dynamic_cast<Tarq::fx::Glitch*>(engine.fxChains[group].effect(Tarq::FXId::kGlitch));
}
} // namespace

void updateGlitchPatterns(OS& engine)
{
    for (int g = 0; g < OS::kNumFxChains; ++g)
        updateGlitchPatterns(engine, g);
}

void updateGlitchPatterns(OS& engine, int group)
{
    using Tarq::fx::Glitch;
    auto* glitch = glitchOf(engine, group);
    if (glitch == nullptr) return;
    std::vector<float> tables(size_t(Glitch::kPatterns) * Glitch::kPoints);
    const GLITCH_PRESET& record = engine.currentPreset->fxGroups[group].chain.glitch;
    for (int k = 0; k < Glitch::kPatterns; ++k)
        renderGlitchTable(record.patterns[k], tables.data() + size_t(k) * Glitch::kPoints);
    const Tarq::ScopedCriticalRegion lock(engine.getEngineLock());
    // A table offered by an earlier edit is older than the record's.
    glitch->dropOfferedPattern();
    for (int k = 0; k < Glitch::kPatterns; ++k)
        Glitch::fillPattern(glitch->pattern(k), tables.data() + size_t(k) * Glitch::kPoints);
}

void updateGlitchPattern(OS& engine, int group, int pattern)
{
    using Tarq::fx::Glitch;
    auto* glitch = glitchOf(engine, group);
    if (glitch == nullptr || pattern < 0 || pattern >= Glitch::kPatterns) return;
    std::vector<float> table(static_cast<size_t>(Glitch::kPoints));
    renderGlitchTable(engine.currentPreset->fxGroups[group].chain.glitch.patterns[pattern], table.data());
    // A drag offers each table to the next block; only when that block has not yet taken the last one does the
    // edit wait for the lock.
    if (glitch->offerPattern(pattern, table.data())) return;
    const Tarq::ScopedCriticalRegion lock(engine.getEngineLock());
    glitch->takeOfferedPattern();
    Glitch::fillPattern(glitch->pattern(pattern), table.data());
}

namespace
{
using namespace Tarq;

struct InsertEffectInfo
{
    const char* name;
    const char* prefix;
};
constexpr InsertEffectInfo kInsertEffects[kNumInsertEffects] = {
    {"chorus", "CH "},          {"flanger", "FL "},           {"phaser", "PH "},
    {"ensemble", "EN "},        {"degrader", "DG "},          {"distortion", "DS "},
    {"analog phaser", "AP "},   {"stereo widener", "ST "},    {"ringmod", "RM "},
    {"gate", "GA "},            {"compressor", "CO "},        {"talkbox", "TB "},
    {"limiter", "LM "},         {"overdrive", "OD "},         {"noise", "NS "},
    {"razor", "RZ "},           {"magnetic", "MA "},          {"wide mono", "WM "},
    {"fuzzer", "FZ "},          {"tube", "TU "},              {"wah wah", "WW "},
    {"rotary", "RT "},          {"analog chorus", "ACH "},    {"analog ensemble 1", "AE1 "},
    {"analog ensemble 2", "AE2 "}, {"analog flanger", "AFL "}, {"analog phaser 2", "AP2 "},
    {"analog compressor", "ACO "}, {"tool", "TOL "},          {"puncher", "PUN "},
    {"analyzer", "ANA "}};

juce::String titleCase(const juce::String& text)
{
    juce::String out;
    bool start = true;
    for (auto c : text)
    {
        out << (start ? juce::CharacterFunctions::toUpperCase(c) : juce::CharacterFunctions::toLowerCase(c));
        start = c == ' ';
    }
    return out;
}

bool nameIs(const char (&entry)[kChainEntryLength], const char* name) noexcept
{
    return std::strncmp(entry, name, kChainEntryLength) == 0;
}

// The factory values every new chain starts from, built once.
const FX_CHAIN_PRESET& factoryChain()
{
    static const std::unique_ptr<FX_CHAIN_PRESET> chain = []
    {
        auto c = std::make_unique<FX_CHAIN_PRESET>();
        setFxChainDefaults(*c);
        return c;
    }();
    return *chain;
}

FX_CHAIN_PRESET& chainOf(OS& engine, int group)
{
    return engine.currentPreset->fxGroups[group].chain;
}

bool validGroup(int group) noexcept
{
    return group >= 0 && group < kNumFxGroups;
}
} // namespace

juce::String getFXDisplayName(const juce::String& slotName)
{
    if (slotName == "tg") return "Trancegate";
    if (slotName == "hex eq") return "Hex EQ";
    if (slotName.contains("eq")) return slotName.toUpperCase();
    return titleCase(slotName);
}

juce::String getEntryLabel(const FX_CHAIN_PRESET& chain, int fxId)
{
    if (const int slot = FXId::insertSlot(fxId); slot >= 0)
        return getFXDisplayName(getInsertEffectName(chain.inserts[slot].prop.type));
    const char* name = FXId::name(fxId);
    return name != nullptr ? getFXDisplayName(name) : juce::String("?");
}

bool isInsertSlot(int fxId) noexcept
{
    return FXId::insertSlot(fxId) >= 0;
}

int getEQIndex(int fxId) noexcept
{
    return fxId >= FXId::kEq1 && fxId <= FXId::kEq4 ? fxId - FXId::kEq1 : -1;
}

const char* getInsertEffectName(int type) noexcept
{
    return type >= 0 && type < kNumInsertEffects ? kInsertEffects[type].name : "";
}

const char* getInsertEffectPresetPrefix(int type) noexcept
{
    return type >= 0 && type < kNumInsertEffects ? kInsertEffects[type].prefix : "";
}

PresetBlock getFXPresetBlock(FX_CHAIN_PRESET& c, int fxId) noexcept
{
    const auto block = [](auto& record) { return PresetBlock{&record, sizeof record}; };
    if (const int slot = FXId::insertSlot(fxId); slot >= 0) return block(c.inserts[slot]);
    if (const int band = getEQIndex(fxId); band >= 0) return block(c.eqBands[band]);
    switch (fxId)
    {
    case FXId::kTranceGate: return block(c.tranceGate);
    case FXId::kFilter: return block(c.filter);
    case FXId::kDelay: return block(c.delay);
    case FXId::kReverb: return block(c.reverb);
    case FXId::kImpulse: return block(c.impulse);
    case FXId::kGlitch: return block(c.glitch);
    case FXId::kOtter: return block(c.otter);
    case FXId::kBoost: return block(c.bandBoost);
    case FXId::kFollower: return block(c.envFollower);
    case FXId::kDucker: return block(c.ducker);
    case FXId::kVinylizer: return block(c.vinylizer);
    case FXId::kBucketDelay: return block(c.bbd);
    case FXId::kVowelFilter: return block(c.vowelFilter);
    case FXId::kParticle: return block(c.particle);
    case FXId::kHexEq: return block(c.hexEq);
    default: return {};
    }
}

void initFXPreset(FX_CHAIN_PRESET& chain, int fxId)
{
    const PresetBlock target = getFXPresetBlock(chain, fxId);
    if (target.data == nullptr) return;
    const PresetBlock source = getFXPresetBlock(const_cast<FX_CHAIN_PRESET&>(factoryChain()), fxId);
    std::memcpy(target.data, source.data, target.size);
}

bool isInChain(const FX_CHAIN_PRESET& chain, int fxId) noexcept
{
    const char* name = FXId::name(fxId);
    if (name == nullptr) return false;
    const int count = std::min<int>(chain.prop.count, kMaxChainEntries);
    for (int e = 0; e < count; ++e)
        if (nameIs(chain.prop.entries[e], name)) return true;
    return false;
}

int getFreeSlotForFX(const FX_CHAIN_PRESET& chain, int fxId) noexcept
{
    static constexpr int inserts[] = {FXId::kInsert1, FXId::kInsert2, FXId::kInsert3, FXId::kInsert4, FXId::kInsert5};
    static constexpr int eqs[] = {FXId::kEq1, FXId::kEq2, FXId::kEq3, FXId::kEq4};
    const auto firstFree = [&chain](const auto& candidates)
    {
        for (const int id : candidates)
            if (!isInChain(chain, id)) return id;
        return -1;
    };
    if (isInsertSlot(fxId)) return firstFree(inserts);
    if (getEQIndex(fxId) >= 0) return firstFree(eqs);
    if (FXId::name(fxId) == nullptr) return -1;
    return isInChain(chain, fxId) ? -1 : fxId;
}

void refreshChain(OS& engine, int group)
{
    if (!validGroup(group)) return;
    // As every edit's apply: made after a load that runs meanwhile, with the latencies it moves.
    engine.applyEdit(
        [&engine, group]
        {
            FxChain& chain = engine.fxChains[group];
            chain.rebuildRouting();
            chain.applyPreset(engine.fxDestinations);
        });
}

namespace
{
// Switches the effect on and puts its name into the chain at the position; -1 (nothing changed) when the chain
// holds it already or has no room.
int insertEntry(OS& engine, int group, int fxId, int position)
{
    FX_CHAIN_PRESET& chain = chainOf(engine, group);
    FX_CHAIN_PROP& prop = chain.prop;
    const int count = std::clamp<int>(prop.count, 0, kMaxChainEntries);
    if (count >= kMaxChainEntries || isInChain(chain, fxId)) return -1;
    *FXId::enableByte(chain, fxId) = 1;
    const int at = position < 0 || position >= count ? count : position;
    for (int e = count; e > at; --e)
        std::memcpy(prop.entries[e], prop.entries[e - 1], kChainEntryLength);
    setText(prop.entries[at], FXId::name(fxId));
    prop.count = i8(count + 1);
    return at;
}

void takeOut(OS& engine, int group, int fxId)
{
    *FXId::enableByte(chainOf(engine, group), fxId) = 0;
    removeFromChain(chainOf(engine, group).prop, fxId);
}

// The chains of the groups brought into line with their records: routing and settings.
void applyChains(OS& engine, const std::vector<int>& groups)
{
    for (const int g : groups)
    {
        FxChain& chain = engine.fxChains[g];
        chain.rebuildRouting();
        chain.applyPreset(engine.fxDestinations);
    }
}

// Group records the audio thread reads change inside the engine lock, in one entry with the chains made from them
// (inside it, the chains' own changes are made at once). An edit's changes wait for the end of the edit, so the
// writes wait with them: what the edit reads meanwhile is the records as they were. `refresh` (the layers, the
// groups' LFOs and matrices, the latencies) runs once the entry is left, as after every edit, and then the glitch
// tables of the groups `renewed` names once it has run (those whose records went back to a new group's).
void changeGroups(OS& engine, std::function<void()> write, bool refresh,
                  std::function<std::vector<int>()> renewed = {})
{
    engine.getEngineLock().change(std::move(write),
                                  [&engine, refresh, renewed = std::move(renewed)]
                                  {
                                      if (refresh) engine.updateFromPreset();
                                      if (renewed)
                                          for (const int g : renewed())
                                              updateGlitchPatterns(engine, g);
                                  });
}

// A chain edit as the rule for edits makes it, with the refresh of the chains it names (and their glitch tables,
// for an edit that writes a glitch's record): the position `edit` returns, or kLeftToLoad.
int chainEdit(OS& engine, std::initializer_list<int> groups, std::function<int()> edit, bool writesGlitch = false)
{
    auto made = std::make_shared<int>(-1);
    const bool now = engine.applyEdit(
        [&engine, made, edit = std::move(edit), refreshed = std::vector<int>(groups), writesGlitch]
        {
            {
                // The audio thread reads the names, the counts and the settings as it renders: they change inside
                // the engine lock. The chains follow in the edit's own entry, planned outside it, since starting an
                // effect may first read its file; meanwhile the running chain plays on as it was.
                const ScopedCriticalRegion lock(engine.getEngineLock());
                *made = edit();
            }
            if (*made >= 0)
                for (const int g : refreshed)
                {
                    refreshChain(engine, g);
                    if (writesGlitch) updateGlitchPatterns(engine, g);
                }
        });
    return now ? *made : kLeftToLoad;
}
} // namespace

int addEffect(OS& engine, int group, int fxId, int position)
{
    if (!validGroup(group) || FXId::name(fxId) == nullptr) return -1;
    return chainEdit(engine, {group}, [&engine, group, fxId, position] { return insertEntry(engine, group, fxId, position); });
}

int addNewEffect(OS& engine, int group, int fxId, int insertType, int position)
{
    if (!validGroup(group) || FXId::name(fxId) == nullptr) return -1;
    return chainEdit(engine, {group},
                     [&engine, group, fxId, insertType, position]
                     {
                         // The factory settings and the new entry reach the audio thread together, after the check.
                         FX_CHAIN_PRESET& chain = chainOf(engine, group);
                         if (isInChain(chain, fxId) || chain.prop.count >= kMaxChainEntries) return -1;
                         initFXPreset(chain, fxId);
                         if (const int slot = FXId::insertSlot(fxId); slot >= 0 && insertType >= 0)
                             chain.inserts[slot].prop.type = u8(insertType);
                         return insertEntry(engine, group, fxId, position);
                     },
                     fxId == FXId::kGlitch);
}

int moveEffect(OS& engine, int fromGroup, int fxId, int toGroup, int position, bool keepSource)
{
    if (!validGroup(fromGroup) || !validGroup(toGroup) || FXId::name(fxId) == nullptr) return -1;
    return chainEdit(engine, {fromGroup, toGroup},
                     [&engine, fromGroup, fxId, toGroup, position, keepSource]
                     {
                         FX_CHAIN_PRESET& from = chainOf(engine, fromGroup);
                         FX_CHAIN_PRESET& to = chainOf(engine, toGroup);
                         const int target = getFreeSlotForFX(to, fxId);
                         if (target < 0 || !isInChain(from, fxId) || to.prop.count >= kMaxChainEntries) return -1;
                         const auto source = getFXPresetBlock(from, fxId);
                         const auto copy = getFXPresetBlock(to, target);
                         std::memmove(copy.data, source.data, std::min(source.size, copy.size));
                         if (!keepSource) takeOut(engine, fromGroup, fxId);
                         return insertEntry(engine, toGroup, target, position);
                     },
                     fxId == FXId::kGlitch);
}

void removeFromChain(FX_CHAIN_PROP& prop, int fxId) noexcept
{
    const char* name = FXId::name(fxId);
    if (name == nullptr) return;
    const int count = std::clamp<int>(prop.count, 0, kMaxChainEntries);
    bool found = false;
    for (int e = 0; e < count; ++e)
    {
        if (!found && nameIs(prop.entries[e], name))
            found = true;
        else if (found)
            std::memcpy(prop.entries[e - 1], prop.entries[e], kChainEntryLength);
        if (found) std::memset(prop.entries[e], 0, kChainEntryLength);
    }
    if (found) prop.count = i8(count - 1);
}

void removeEffect(OS& engine, int group, int fxId)
{
    if (!validGroup(group) || FXId::name(fxId) == nullptr) return;
    chainEdit(engine, {group},
              [&engine, group, fxId, shown = engine.shownSound()]
              {
                  if (!engine.stillShows(shown)) return -1;
                  takeOut(engine, group, fxId);
                  return 0;
              });
}

void storeChainOrder(OS& engine, int group, const juce::StringArray& slotNames)
{
    if (!validGroup(group)) return;
    chainEdit(engine, {group},
              [&engine, group, slotNames]
              {
                  FX_CHAIN_PROP& prop = chainOf(engine, group).prop;
                  const int count = std::clamp<int>(prop.count, 0, kMaxChainEntries);
                  // Another order of the entries the chain holds, compared as the chain reads them (letter case
                  // aside); a list of others (a chain a load replaced meanwhile) changes nothing.
                  std::vector<int> held, asked;
                  for (int e = 0; e < count; ++e)
                      held.push_back(FXId::fromName(prop.entries[e], kChainEntryLength));
                  for (const auto& name : slotNames)
                      asked.push_back(FXId::fromName(name.toRawUTF8(), size_t(name.getNumBytesAsUTF8())));
                  std::sort(held.begin(), held.end());
                  std::sort(asked.begin(), asked.end());
                  if (held != asked) return -1;
                  for (int e = 0; e < count; ++e)
                      setText(prop.entries[e], slotNames[e].toRawUTF8());
                  return 0;
              });
}

void resetFXGroup(OS& engine, int group)
{
    if (!validGroup(group)) return;
    engine.applyEdit(
        [&engine, group, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            changeGroups(
                engine,
                [&engine, group]
                {
                    FX_GROUP_PRESET& record = engine.currentPreset->fxGroups[group];
                    const u8 active = record.properties.active;
                    initFXGroup(record, group);
                    record.properties.active = active;
                    applyChains(engine, {group});
                },
                true, [group] { return std::vector<int>{group}; });
        });
}

juce::String getFXGroupTitle(const OS_PRESET& preset, int group)
{
    return getFXGroupTitle(preset.fxGroups[juce::jlimit(0, kMainGroup, group)], group);
}

juce::String getFXGroupTitle(const FX_GROUP_PRESET& record, int group)
{
    if (group == kMainGroup) return "Main FX";
    const auto& name = record.properties.name;
    const juce::String text = textFromField(name, sizeof name);
    const juce::String fallback = "fxgrp" + juce::String(group + 1);
    return LayerHelpers::makeNumberedLabel(group + 1, text == fallback ? juce::String("FXGrp") : text);
}

IndexList<kNumLayers> getUnusedFXGroups(const OS_PRESET& preset)
{
    return getUnusedFXGroups(layerPropertiesOf(preset));
}

IndexList<kNumLayers> getUnusedFXGroups(const LayerPropertiesList& layers)
{
    const auto used = Layer::collectUsedFXGroups(layers);
    IndexList<kNumLayers> unused;
    for (int g = 0; g < kNumLayers; ++g)
        if (!used.contains(g)) unused.add(g);
    return unused;
}

void initFXGroup(FX_GROUP_PRESET& group, int index)
{
    setFxGroupDefaults(group);
    group.properties.active = 1;
    setText(group.properties.name, ("fxgrp" + std::to_string(index + 1)).c_str());
}
} // namespace OSHelpers::FX

namespace OSHelpers::Layer
{
using namespace Tarq;

IndexList<kNumLayers> collectUsedFXGroups(const OS_PRESET& preset)
{
    return collectUsedFXGroups(layerPropertiesOf(preset));
}

IndexList<kNumLayers> collectUsedFXGroups(const LayerPropertiesList& layers)
{
    IndexList<kNumLayers> groups;
    for (const auto& layer : layers)
    {
        const int g = layer.fxGroup;
        if (layer.enable == 0 || g < 0 || g >= kMainFxGroup) continue;
        if (!groups.contains(g)) groups.add(g);
    }
    return groups;
}

bool canMoveToNewFXGroup(const OS_PRESET& preset, int layer)
{
    return canMoveToNewFXGroup(layerPropertiesOf(preset), layer);
}

bool canMoveToNewFXGroup(const LayerPropertiesList& layers, int layer)
{
    if (layer < 0 || layer >= kNumLayers) return false;
    int enabled = 0;
    for (const auto& l : layers)
        enabled += l.enable != 0 ? 1 : 0;
    if (collectUsedFXGroups(layers).size() == enabled) return false;
    const int own = layers[size_t(layer)].fxGroup;
    if (own == kMainFxGroup) return true;
    for (int l = 0; l < kNumLayers; ++l)
        if (l != layer && layers[size_t(l)].enable != 0 && layers[size_t(l)].fxGroup == own) return true;
    return false;
}

namespace
{
// Sends the layer to the group `pick` chooses as the edit runs (-1: nothing changes). A group no enabled layer
// uses is created afresh first, named after the layer when asked and the layer has a name of its own. Returns the
// group with whether it was created, once the edit is made; kLeftToLoad while a load holds the records.
std::pair<int, bool> routeLayer(OS& engine, int layer, std::function<int(const OS_PRESET&)> pick, bool nameAfterLayer)
{
    auto made = std::make_shared<std::pair<int, bool>>(FX::kLeftToLoad, false);
    engine.applyEdit(
        [&engine, layer, pick = std::move(pick), nameAfterLayer, made]
        {
            FX::changeGroups(
                engine,
                [&engine, layer, pick, nameAfterLayer, made]
                {
                    OS_PRESET& preset = *engine.currentPreset;
                    const int group = pick(preset);
                    *made = {group, false};
                    if (group < 0 || group > kMainFxGroup) return;
                    made->second = FX::getUnusedFXGroups(preset).contains(group);
                    if (made->second)
                    {
                        FX::initFXGroup(preset.fxGroups[group], group);
                        const auto& field = preset.layers[layer].properties.name;
                        const juce::String name = textFromField(field, sizeof field);
                        if (nameAfterLayer && name.isNotEmpty() && name != "layer" + juce::String(layer + 1))
                            setText(preset.fxGroups[group].properties.name, name.toRawUTF8());
                        FX::applyChains(engine, {group});
                    }
                    preset.layers[layer].properties.fxGroup = i8(group);
                },
                true,
                [made]
                {
                    if (!made->second) return std::vector<int>{};
                    return std::vector<int>{made->first};
                });
        });
    return *made;
}
} // namespace

bool setLayerFXGroup(OS& engine, int layer, int group)
{
    if (layer < 0 || layer >= kNumLayers || group < 0 || group > kMainFxGroup) return false;
    return routeLayer(engine, layer, [group](const OS_PRESET&) { return group; }, false).second;
}

int sendLayerToNewFXGroup(OS& engine, int layer, bool nameAfterLayer)
{
    if (layer < 0 || layer >= kNumLayers) return -1;
    return routeLayer(
               engine, layer,
               [layer](const OS_PRESET& preset)
               {
                   // The first group no enabled layer uses in the sound as it is now; none when a group of its own
                   // would change nothing for the layer.
                   const auto unused = FX::getUnusedFXGroups(preset);
                   return unused.empty() || !canMoveToNewFXGroup(preset, layer) ? -1 : int(unused[0]);
               },
               nameAfterLayer)
        .first;
}

void sendGroupToMain(OS& engine, int group)
{
    if (group < 0 || group >= kMainFxGroup) return;
    engine.applyEdit(
        [&engine, group, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            FX::changeGroups(
                engine,
                [&engine, group]
                {
                    for (auto& l : engine.currentPreset->layers)
                        if (l.properties.fxGroup == group) l.properties.fxGroup = i8(kMainFxGroup);
                },
                true);
        });
}
} // namespace OSHelpers::Layer
