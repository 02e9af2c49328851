#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
using i8 = std::int8_t;
using u8 = std::uint8_t;
using i16 = std::int16_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;
using f32 = float;
using f64 = double;

// Controller numbers of the controller map: 0-127 MIDI controllers, then these.
constexpr u32 kControllerChannelPressure = 128;
constexpr u32 kControllerPitchBend = 129;
constexpr u32 kControllerNone = 130;
constexpr int kControllerMapSize = 130;

// Host event in the published VST2 event layout (the processor fills these once per block).
struct TolvenMidiEvent
{
    i32 type = 1;
    i32 byteSize = 24;
    i32 deltaFrames = 0;
    i32 flags = 0;
    i32 noteLength = 0;
    i32 noteOffset = 0;
    u8 midiData[4] = {};
    i8 detune = 0;
    u8 noteOffVelocity = 0;
    u8 reserved[2] = {};
};
static_assert(sizeof(TolvenMidiEvent) == 32);

constexpr int kMaxEventsPerBlock = 16384;

struct TolvenEventList
{
    i32 numEvents = 0;
    std::intptr_t reserved = 0;
    TolvenMidiEvent* events[kMaxEventsPerBlock] = {};
};

// Transport of one block in the published VST2 time-information layout.
struct TolvenTimeInfo
{
    f64 samplePos = 0;
    f64 sampleRate = 0;
    f64 nanoSeconds = 0;
    f64 ppqPos = 0;
    f64 tempo = 0;
    f64 barStartPos = 0;
    f64 cycleStartPos = 0;
    f64 cycleEndPos = 0;
    i32 timeSigNumerator = 0;
    i32 timeSigDenominator = 0;
    i32 smpteOffset = 0;
    i32 smpteFrameRate = 0;
    i32 samplesToNextClock = 0;
    i32 flags = 0;

    static constexpr i32 kTransportPlaying = 2;
    static constexpr i32 kTransportCycleActive = 4;
    static constexpr i32 kTransportRecording = 8;
    static constexpr i32 kPpqPosValid = 512;
    static constexpr i32 kTempoValid = 1024;
    static constexpr i32 kTimeSigValid = 8192;
};

// Static row of a parameter table; a row whose name is null ends the table.
struct TolvenParameterRow
{
    const char* name = nullptr;
    u32 defaultController = kControllerNone;
    i32 min = 0;
    i32 max = 0;
    f32 defaultValue = 0;
    u32 displayKind = 0;
    void* field = nullptr;
    u32 flags = 0;
    u32 reserved[4] = {};
};

// Static description of a plug-in, kept by pointer.
struct TolvenDescription
{
    i32 numInputs = 0;
    i32 numOutputs = 2;
    i32 unused1 = 1;
    i32 unused2 = 0;
    const TolvenParameterRow* parameters = nullptr;
    u8 isInstrument = 1;
    u8 outputMetering = 1;
    u32 pluginCode = 0;
    const char* vendor = "";
    const char* product = "";
    u32 version = 0;
    f32 controlRate = 1000.0f;
    u8 fixedInternalRate = 1;
    u8 dispatchBeforeFirstSlice = 0;
};

constexpr u32 fourCC(const char (&c)[5])
{
    return (u32(u8(c[0])) << 24) | (u32(u8(c[1])) << 16) | (u32(u8(c[2])) << 8) | u32(u8(c[3]));
}
} // namespace Tarq
