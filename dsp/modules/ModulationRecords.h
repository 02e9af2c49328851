#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>
#include <type_traits>

// The stored records of a layer's multi-stage envelopes and step LFOs. The presets, the ".env" and ".step" files,
// the editor and the modules all read these same bytes in place.

constexpr int kEnvelopeMaxPoints = 128; // the table holds 128 points of three floats

// Multi-stage envelope; also the whole content of an envelope preset file.
struct MULTISTAGE_ENV_PRESET
{
    Tarq::u8 pointCount;
    Tarq::i8 loopStart;
    Tarq::u8 loopEnd;
    Tarq::u8 sync; // 0 free-running time, 1 tempo-synced
    Tarq::f32 speed;
    Tarq::u8 xGrid;
    Tarq::u8 trigger;
    Tarq::u8 revision;
    Tarq::u8 looped;
    Tarq::f32 points[kEnvelopeMaxPoints * 3]; // time, level and curve of each point
    Tarq::i8 depth;
    Tarq::u8 yGrid;
    Tarq::u8 loopRelease; // the release leaves the loop
    Tarq::u8 legacy;      // the bipolar output maps the depth first
    Tarq::u8 settings1552[4];

    Tarq::f32 pointTime(int k) const noexcept { return points[3 * k]; }
    Tarq::f32 pointLevel(int k) const noexcept { return points[3 * k + 1]; }
    Tarq::f32 pointCurve(int k) const noexcept { return points[3 * k + 2]; }
};

constexpr int kStepLfoMaxSteps = 32;

// Step LFO; also the whole content of a step-LFO preset file.
struct STEPSEQUENCER_PRESET
{
    Tarq::u8 length; // 2-32
    Tarq::i8 loopStart;
    Tarq::u8 trigger;
    Tarq::i8 contour; // the glide between steps
    Tarq::f32 speed;
    Tarq::u8 steps[kStepLfoMaxSteps * 2]; // per step its signed value and one further byte
    Tarq::i8 depth;
    Tarq::u8 unused73[3];

    Tarq::i8 stepValue(int k) const noexcept { return Tarq::i8(steps[2 * k]); }
};

static_assert(sizeof(MULTISTAGE_ENV_PRESET) == 1556 && std::is_trivially_copyable_v<MULTISTAGE_ENV_PRESET>
              && std::is_standard_layout_v<MULTISTAGE_ENV_PRESET>);
static_assert(offsetof(MULTISTAGE_ENV_PRESET, speed) == 4 && offsetof(MULTISTAGE_ENV_PRESET, looped) == 11
              && offsetof(MULTISTAGE_ENV_PRESET, points) == 12 && offsetof(MULTISTAGE_ENV_PRESET, depth) == 1548
              && offsetof(MULTISTAGE_ENV_PRESET, legacy) == 1551);
static_assert(sizeof(STEPSEQUENCER_PRESET) == 76 && std::is_trivially_copyable_v<STEPSEQUENCER_PRESET>
              && std::is_standard_layout_v<STEPSEQUENCER_PRESET>);
static_assert(offsetof(STEPSEQUENCER_PRESET, speed) == 4 && offsetof(STEPSEQUENCER_PRESET, steps) == 8
              && offsetof(STEPSEQUENCER_PRESET, depth) == 72);
