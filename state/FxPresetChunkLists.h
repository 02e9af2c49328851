#pragma once

#include "state/records/EffectRecords.h"
#include "framework/TolvenChunkList.h"

#include <juce_core/juce_core.h>

// Chunk lists of effect presets over the records of one FX group, under the names the main chain's records had
// in older presets. All bindings take what is stored and are always written.
namespace Tarq::FxPresetChunkLists
{
// "PRESET_FX%d" (the slot's on switch and type), the type blocks whose code the selecting text begins with,
// "PRESET_FX%d_N" (the slot's name).
void registerInsertSlotChunks(FX_GROUP_PRESET& group, TolvenChunkList& list, int slot,
                              const juce::String& selectingText);
// One effect of the group by its id (0 to 23); the selecting text is the effect preset's file name without
// its extension. Ids 24 and above give an empty list.
void addSingleEffectChunks(FX_GROUP_PRESET& group, TolvenChunkList& list, int effectId,
                           const juce::String& selectingText);
// The whole group, every insert type block included.
void addWholeGroupChunks(FX_GROUP_PRESET& group, TolvenChunkList& list);
} // namespace Tarq::FxPresetChunkLists
