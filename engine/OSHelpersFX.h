#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

#include <cstddef>

class OS;

// Effect helpers of the engine's editing vocabulary: slot names and labels, the insert-effect table, and the
// chain and FX-group edits of the routing page. The edits change the edit buffer and bring the running chain
// into line under the engine lock, so the audio thread never sees a half-changed chain.
namespace OSHelpers::FX
{
// Renders the 12 drawn patterns of every FX group's glitch record into that chain's glitch tables. Renders
// off the lock and copies each chain's tables under it, so the audio thread never reads a half-written table.
void updateGlitchPatterns(OS& engine);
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

// Switches the effect on and inserts its slot name at the position (appended when the position is outside
// the chain). Returns the position, or -1 (nothing changed) for a full chain or an unknown kind.
int addEffect(OS& engine, int group, int fxId, int position);
// Switches the effect off and takes its name out of the chain; its settings stay in the record.
void removeEffect(OS& engine, int group, int fxId);
// Takes the first occurrence of the name out of the list; later names move up.
void removeFromChain(FX_CHAIN_PROP& prop, int fxId) noexcept;
// Writes a new processing order (slot names, as many as the chain holds) and rebuilds the chain.
void storeChainOrder(OS& engine, int group, const juce::StringArray& slotNames);
// Brings a group's running chain into line with its record after an edit: routing, settings, latency.
void refreshChain(OS& engine, int group);

// "Main FX" for the main chain; "n • FXGrp" while a group keeps its default name, else "n • name".
juce::String getFXGroupTitle(const OS_PRESET& preset, int group);
// Groups 0..15 that no enabled layer sends to, ascending.
Tarq::IndexList<Tarq::kNumLayers> getUnusedFXGroups(const OS_PRESET& preset);
// A new FX group: every effect at its factory values, an empty chain, named "fxgrp" and its number.
void initFXGroup(FX_GROUP_PRESET& group, int index);
} // namespace OSHelpers::FX

namespace OSHelpers::Layer
{
// The distinct groups (not the main chain) that enabled layers send to, in order of first appearance.
Tarq::IndexList<Tarq::kNumLayers> collectUsedFXGroups(const OS_PRESET& preset);
// Whether a new group of its own would change anything for the layer.
bool canMoveToNewFXGroup(const OS_PRESET& preset, int layer);
// Sends a layer to a group (16: the main chain); a group no enabled layer uses is created afresh first.
// Returns whether a group was created.
bool setLayerFXGroup(OS& engine, int layer, int group);
} // namespace OSHelpers::Layer
