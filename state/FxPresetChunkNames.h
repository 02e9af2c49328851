#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

namespace Tarq
{
// Names of the chunks in effect presets. Insert slots and EQ bands carry their index in the name inside a
// sound ("PRESET_FX2_7", "OUTPUT_EQ3") but are stored without it in effect presets ("PRESET_FX_7",
// "OUTPUT_EQ"), so a preset saved from one slot loads into any other.
namespace FxPresetChunkNames
{
constexpr int kNumInsertTypes = 31;
constexpr int kNumEffectIds = 24;

// Letter of an insert type's block in "PRESET_FX%d_%c": '0' + type, except that type 30 skips the slot-name
// letter 'N' and uses 'O'.
char insertTypeLetter(int type) noexcept;
// Code that an effect preset's name begins with for its type ("CH", "AP2", ...); null outside 0 to 30.
const char* insertTypeCode(int type) noexcept;
// Bit t set for each type whose code the text begins with, letter case ignored ("AP2..." gives 6 and 26).
std::uint32_t insertTypesSelectedBy(const juce::String& selectingText);

// Index that goes back into the names when an effect of this id is loaded (slot or band), or -1.
int renameIndex(int effectId) noexcept;

// The stored form of one name: the first "FX0".."FX4" (else "EQ0".."EQ3") loses its digit; other names stay.
// Empty when the name is left as it is, as the stream renaming expects.
juce::String withoutIndex(const juce::String& name);

// Rewrites a single-effect stream for storing, and back for loading into the slot or band `index`.
void removeIndexFromFXChunkNames(std::span<std::uint8_t> stream);
void addIndexToFXChunkNames(std::span<std::uint8_t> stream, int index);
} // namespace FxPresetChunkNames
} // namespace Tarq
