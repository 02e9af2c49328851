#pragma once

#include "dsp/generators/WavetablePreset.h"

#include <cstdint>

namespace Tarq
{
// State of one unison copy of one wavetable voice.
struct WavetableUnison
{
    std::int32_t noteIndex = 0;
    std::int32_t level = 0;
    std::int32_t syncLevel = 0;
    float syncWindow = 0.0f;
    float syncRatio = 1.0f;
    float syncPhase = 0.0f;
    float phase = 0.0f;
    float lastPhase = 0.0f;
    float increment = 1e-5f;
    float pan = 0.5f;
    float position = 0.0f;
    float cyclePosition = 0.0f;
    float gainLeft = 0.0f, gainRight = 0.0f;
    // The pan's cosine and sine, kept while the pan stays where it is.
    float panKey = -1.0f, panCos = 0.0f, panSin = 0.0f;
    // The note and rate the increment was taken for.
    float incrementNote = -1.0f, incrementRate = 0.0f;
    bool gainsStarted = false;
    bool started = false;
};

// What the renderers read of the generator for one voice and call.
struct WavetableRenderContext
{
    const WavetablePreset* table = nullptr;
    std::uint32_t frameCount = 0;
    float frameSpan = 1.0f;
    float rate = 44100.0f;
    float position = 0.0f;  // voice parameter 4 (unclamped)
    float scanSpeed = 0.0f; // parameter 17
    float scanPhase = 0.0f;
    float sync = 0.0f;             // min(V5 + P5, 1)
    float bend = 0.5f;             // min(V6 + P2, 1)
    float formant = 0.0f;          // clamp(V7 + P3, -1, 1)
    float remix = 0.0f;            // clamp(V8 + P4, 0, 1)
    float mirror = 0.0f;           // clamp(V9 + P6, 0, 1)
    float* phaseScratch = nullptr; // at least kMaxSamples floats
};

// The plain and the phase-warping renderers of the wavetable generator. A call covers at most kMaxSamples.
namespace WavetableRenderer
{
constexpr int kMaxSamples = 128;

struct LevelEntry
{
    std::uint32_t offset;
    float length;
};

// Process-wide: the copy for each phase step i/65536 cycles per sample (built once, thread-safe).
const LevelEntry* levelLookup() noexcept;

float interp4(float y0, float y1, float y2, float y3, float t) noexcept;
float tri(float t) noexcept;

// The bend amount g for b = min(V6 + P2, 1); 0 at the neutral 0.5.
float bendAmount(float b) noexcept;
bool anyWarpActive(const WavetableRenderContext& c) noexcept;

// Position and sync state taken at every cycle start.
void cycleRefresh(WavetableUnison& u, const WavetableRenderContext& c) noexcept;

void renderPlain(WavetableUnison& u, const WavetableRenderContext& c, float* out, int n) noexcept;
void renderWarp(WavetableUnison& u, const WavetableRenderContext& c, float* out, int n) noexcept;
} // namespace WavetableRenderer
} // namespace Tarq
