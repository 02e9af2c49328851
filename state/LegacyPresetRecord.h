#pragma once

#include "state/records/InstanceRecords.h"
#include "state/records/PresetRecords.h"

#include <cstddef>

// The first format generation: a preset as one fixed 1,356-byte record (a bank adds 416 bytes of instance
// settings), scrambled with a keystream, and the compound records of later releases that the chunk lists
// convert on reading.
namespace Tarq::LegacyPresetRecord
{
constexpr size_t kPresetSize = 1356;
constexpr size_t kBankSize = 1772;
constexpr size_t kArpRecordSize = 1712;
constexpr size_t kBankPropertiesSize = 9984;
constexpr u32 kConvertedVersion = 2000;
constexpr u32 kSavedWithVersion = 1000;
} // namespace Tarq::LegacyPresetRecord

namespace Tarq
{
// XORs the bytes with a key block of 32 big-endian words (the seed rotated left by 0..31 bits), starting at
// key byte seed mod 128; a seed of 0 leaves the data as it is.
void xorKeystream(u8* data, size_t count, u32 seed) noexcept;

// Fills the arpeggiator settings and pattern from an old 1,712-byte compound record (or a shorter piece of one).
void convertLegacyArpRecord(const u8* data, size_t size, ARP_PRESET& arp, ARP_PATTERN_PRESET& pattern) noexcept;

// Copies a headerless record into a sound already reset to its load start state (and, for a bank, into the
// instance sound settings). Returns the saved-with version (1000 to 1410) that the later conversion uses.
u32 decodeLegacyRecord(const u8* data, size_t size, OS_PRESET& preset, INSTANCE_SOUND_PRESET* bankSound) noexcept;

// Spreads the old 9,984-byte instance-properties record over today's instance records. stateVersion is the
// version of the state being read; between 1 and 2,999 the librarian's folder keys are rebuilt from the old
// folder texts.
void readLegacyBankProperties(const u8* data, size_t size, INSTANCE_PRESET& instance, u32 stateVersion) noexcept;
} // namespace Tarq
