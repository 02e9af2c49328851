#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>

namespace Tarq
{
// The stored multi-stage envelope of a layer (raw in presets and ".env" files), read in place.
struct MULTISTAGE_ENV_PRESET
{
    static constexpr int kMaxPoints = 128;

    struct Point
    {
        f32 time;
        f32 level;
        f32 curve;
    };

    u8 numPoints;
    i8 loopStart;
    i8 loopEnd;
    u8 timeMode;
    f32 rate;
    u8 reserved8;
    u8 trigger;
    u8 reserved10;
    u8 loopOn;
    Point points[kMaxPoints];
    i8 depth;
    u8 reserved1549;
    u8 leaveLoopOnRelease;
    u8 depthBeforeMapping;
    u8 reserved1552[4];
};
static_assert(sizeof(MULTISTAGE_ENV_PRESET) == 1556);
static_assert(offsetof(MULTISTAGE_ENV_PRESET, points) == 12);
static_assert(offsetof(MULTISTAGE_ENV_PRESET, depth) == 1548);

// The stored step LFO of a layer (raw in presets and ".step" files), read in place.
struct STEPSEQUENCER_PRESET
{
    static constexpr int kMaxSteps = 32;

    struct Step
    {
        i8 value;
        u8 extra;
    };

    u8 numSteps;
    i8 loopStart;
    u8 trigger;
    i8 glide;
    f32 rate;
    Step steps[kMaxSteps];
    i8 depth;
    u8 reserved73[3];
};
static_assert(sizeof(STEPSEQUENCER_PRESET) == 76);
static_assert(offsetof(STEPSEQUENCER_PRESET, steps) == 8);
static_assert(offsetof(STEPSEQUENCER_PRESET, depth) == 72);
} // namespace Tarq
