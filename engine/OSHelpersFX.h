#pragma once

class OS;

// Effect helpers of the engine's editing vocabulary.
namespace OSHelpers::FX
{
// Renders the 12 drawn patterns of every FX group's glitch record into that chain's glitch tables. Renders
// off the lock and copies each chain's tables under it, so the audio thread never reads a half-written table.
void updateGlitchPatterns(OS& engine);
} // namespace OSHelpers::FX
