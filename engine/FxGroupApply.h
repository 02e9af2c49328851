#pragma once

class OS;

// Re-applies one effect of an FX group's chain (0..16, 16 the main chain) from the edit buffer, under the
// engine lock; the effect's enable byte switches it on or off. Other groups are ignored. The retro front
// panel calls these after it changed the main chain's filter, delay or reverb.
namespace OSHelpers::FX
{
void applyFxGroupFilter(OS& engine, int group);
void applyFxGroupDelay(OS& engine, int group);
void applyFxGroupReverb(OS& engine, int group);
} // namespace OSHelpers::FX
