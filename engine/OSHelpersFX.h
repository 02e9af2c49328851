#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

class OS;

// Effect helpers of the engine's editing vocabulary: slot names and labels, the insert-effect table, and the
// chain and FX-group edits of the routing page. The edits go in by the engine's rule for edits (OS::applyEdit):
// every record the audio thread reads changes inside the engine lock (a group's records in one entry with its
// chain; a chain edit's names and settings just before the chain follows in the edit's own entry, planned outside
// the lock, since an effect that starts may read its file first), and an edit made while a load runs on another
// thread is not waited for: the load makes it once it lets go, on the records it leaves.
namespace OSHelpers
{
// The properties of the 16 layers, as the routing queries read them.
using LayerPropertiesList = std::array<LAY_PROPERTIES, Tarq::kNumLayers>;
LayerPropertiesList layerPropertiesOf(const OS_PRESET& preset);
} // namespace OSHelpers

namespace OSHelpers::FX
{
// Renders the 12 drawn patterns of every FX group's glitch record into that chain's glitch tables. Renders
// off the lock and copies each chain's tables under it, so the audio thread never reads a half-written table.
void updateGlitchPatterns(OS& engine);
// The same for one group: after an edit that rewrites its glitch record as a whole (a reset, a new group, a glitch
// added with its factory settings or carried over from another group).
void updateGlitchPatterns(OS& engine, int group);
// The same for one pattern of one group, from its record. An edit of a pattern goes through
// applyFxGroupGlitchPattern, which writes the record and calls this under the rule for edits.
void updateGlitchPattern(OS& engine, int group, int pattern);

constexpr int kMainGroup = Tarq::kMainFxGroup;
constexpr int kNumInsertEffects = kNumInsertTypes;

// "tg" reads "Trancegate", "hex eq" "Hex EQ", other names with "eq" upper case, the rest title case.
juce::String getFXDisplayName(const juce::String& slotName);
// The label of a chain entry: an insert slot shows the name of its effect type.
juce::String getEntryLabel(const FX_CHAIN_PRESET& chain, int fxId);
bool isInsertSlot(int fxId) noexcept;
int getEQIndex(int fxId) noexcept;
// Insert-effect types 0..30: name ("analog ensemble 1") and the prefix of their preset file names ("AE1 ").
const char* getInsertEffectName(int type) noexcept;
const char* getInsertEffectPresetPrefix(int type) noexcept;

struct PresetBlock
{
    void* data = nullptr;
    std::size_t size = 0;
};
// The whole settings record of an effect inside the chain; empty outside 0..23.
PresetBlock getFXPresetBlock(FX_CHAIN_PRESET& chain, int fxId) noexcept;
// Resets one effect's settings record to the factory values of a new chain.
void initFXPreset(FX_CHAIN_PRESET& chain, int fxId);

bool isInChain(const FX_CHAIN_PRESET& chain, int fxId) noexcept;
// The slot a new effect of this kind takes: the first free insert or EQ slot, or the kind itself; -1 when
// none is free.
int getFreeSlotForFX(const FX_CHAIN_PRESET& chain, int fxId) noexcept;

// What a chain edit returns when a load on another thread holds the records: it is made once that load ends, and
// where it lands is not known yet.
constexpr int kLeftToLoad = -2;
// Switches the effect on and inserts its slot name at the position (appended when the position is outside the
// chain), its settings as the record holds them. Returns the position, -1 (nothing changed) for a chain that holds
// it already, a full chain or an unknown kind, or kLeftToLoad.
int addEffect(OS& engine, int group, int fxId, int position);
// The same with the effect's factory settings first, an insert slot of the type (when not negative).
int addNewEffect(OS& engine, int group, int fxId, int insertType, int position);
// Carries an effect with its settings into the first free slot of its kind in another group's chain, at the
// position, and takes it out of its own unless kept (a copy). Returns as addEffect; -1 also when the source chain
// no longer holds the effect.
int moveEffect(OS& engine, int fromGroup, int fxId, int toGroup, int position, bool keepSource);
// Switches the effect off and takes its name out of the chain; its settings stay in the record. This, the group's
// reset and sendGroupToMain take away from the sound shown: unmade when a load installs another first
// (OS::stillShows).
void removeEffect(OS& engine, int group, int fxId);
// Takes the first occurrence of the name out of the list; later names move up.
void removeFromChain(FX_CHAIN_PROP& prop, int fxId) noexcept;
// Writes a new processing order of the chain's entries (their slot names) and rebuilds the chain; names that are
// not the entries the chain holds change nothing.
void storeChainOrder(OS& engine, int group, const juce::StringArray& slotNames);
// A group back at its factory effects and name; whether it is active stays.
void resetFXGroup(OS& engine, int group);
// Brings a group's running chain into line with its record after an edit: routing, settings, latency.
void refreshChain(OS& engine, int group);

// "Main FX" for the main chain; "n • FXGrp" while a group keeps its default name, else "n • name".
juce::String getFXGroupTitle(const OS_PRESET& preset, int group);
juce::String getFXGroupTitle(const FX_GROUP_PRESET& record, int group);
// Groups 0..15 that no enabled layer sends to, ascending.
Tarq::IndexList<Tarq::kNumLayers> getUnusedFXGroups(const OS_PRESET& preset);
// The same from the layers' properties alone (a page's copy of those it last drew).
Tarq::IndexList<Tarq::kNumLayers> getUnusedFXGroups(const LayerPropertiesList& layers);
// A new FX group: every effect at its factory values, an empty chain, named "fxgrp" and its number.
void initFXGroup(FX_GROUP_PRESET& group, int index);
} // namespace OSHelpers::FX

namespace OSHelpers::Layer
{
// The distinct groups (not the main chain) that enabled layers send to, in order of first appearance.
Tarq::IndexList<Tarq::kNumLayers> collectUsedFXGroups(const OS_PRESET& preset);
Tarq::IndexList<Tarq::kNumLayers> collectUsedFXGroups(const LayerPropertiesList& layers);
// Whether a new group of its own would change anything for the layer.
bool canMoveToNewFXGroup(const OS_PRESET& preset, int layer);
bool canMoveToNewFXGroup(const LayerPropertiesList& layers, int layer);
// Sends a layer to a group (16: the main chain); a group no enabled layer uses is created afresh first. Returns
// whether a group was created (false when a load makes the edit).
bool setLayerFXGroup(OS& engine, int layer, int group);
// The same with a group of the layer's own: the first no enabled layer uses when the edit runs, in the sound a load
// may have left meanwhile, named after the layer when asked and the layer has a name of its own; nothing changes
// when none is free or a group of its own would change nothing for the layer. Returns the group, -1 for none, or
// FX::kLeftToLoad.
int sendLayerToNewFXGroup(OS& engine, int layer, bool nameAfterLayer);
// Sends every layer of a group to the main chain. The three write the layers' and groups' records inside the
// engine lock, with the chains they change.
void sendGroupToMain(OS& engine, int group);
} // namespace OSHelpers::Layer
