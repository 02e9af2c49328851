#pragma once

#include "state/records/PresetRecords.h"

// Default fillers of the preset records. Each sub-record filler clears its record first, so any user
// (clipboards, slot management, the routing page) can reset one record in place.
namespace Tarq
{
void setFMPresetDefaults(FMPreset& fm) noexcept;
} // namespace Tarq

void setOscillatorDefaults(OSC_PRESET& osc) noexcept;
void setCloudDefaults(CLOUD_PRESET& cloud) noexcept;
void setRetroDefaults(RETRO_PRESET& retro) noexcept;
void setGrainDefaults(GRAIN_PRESET& grain) noexcept;
// Every parallel record of one oscillator slot, with the name "OSC/" (no source).
void setOscillatorSlotDefaults(OS_PRESET& preset, int slot) noexcept;

void setArpDefaults(ARP_PRESET& arp) noexcept;
void setArpPatternDefaults(ARP_PATTERN_PRESET& pattern) noexcept;
void setSequenceDefaults(SEQUENCE_PRESET& sequence) noexcept;
void setModSlotDefaults(MODMATRIX2_SLOT& slot) noexcept;
// The layer default; all layers alike, the enable byte stays 0.
void setLayerDefaults(LAY_PRESET& layer) noexcept;

// The "Init" trance gate.
void setTranceGateDefaults(TG_PRESET& gate) noexcept;
void initInsertFxSlot(INSERT_FX_SLOT& slot) noexcept;
void setFxChainPropDefaults(FX_CHAIN_PROP& prop) noexcept;
void setGlitchDefaults(GLITCH_PRESET& glitch) noexcept;
void setFxChainDefaults(FX_CHAIN_PRESET& chain) noexcept;
// One group as the default sound has it: inactive, unnamed, default chain, LFOs and slots.
void setFxGroupDefaults(FX_GROUP_PRESET& group) noexcept;

// The default sound. Precondition: the record is zero (the caller clears it in place).
void setPresetDefaults(OS_PRESET& preset) noexcept;

// The chain-order lists: the main group's from its switched-on effects, a fixed list for groups 0-15.
void buildDefaultChainLists(OS_PRESET& preset) noexcept;

// Clears the record and writes the init patch over the default sound.
void initPresetRecord(OS_PRESET& preset, bool withInitSound) noexcept;
