/*
 * Holds the fixed table of host parameters and the description that hands it to the framework
 * together with the plug-in's identity and channel counts. A small constexpr helper fills the
 * rows, so the table stays one line per parameter. The description is built once, on the first
 * call, and points at the table instead of copying it.
 */
#include "engine/EngineParameters.h"

namespace Tarq
{
namespace
{
constexpr u32 kNone = kControllerNone;

// Defaults are given from 0 to 1 whatever the range: 0.5 on a row from -127 to 127 is the middle,
// -127 + 0.5 * 254 = 0.
constexpr TolvenParameterRow row(const char* name, u32 controller, i32 min, i32 max, f32 value, u32 kind)
{
    TolvenParameterRow r;
    r.name = name;
    r.defaultController = controller;
    r.min = min;
    r.max = max;
    r.defaultValue = value;
    r.displayKind = kind;
    r.flags = 1;
    return r;
}
} // namespace

// A row's position is its identifier, so a row put in or moved shifts the ones after it, and a
// host's stored automation would reach other parameters. The empty row closes the table.
const TolvenParameterRow engineParameterTable[] = {
    row("main filter", kNone, 0, 1, 0.0f, 3),
    row("main cutoff", 74, 0, 127, 1.0f, 0),
    row("main resonance", 71, 0, 127, 0.0f, 0),
    row("delay mix", 94, 0, 127, 0.19f, 0),
    row("delay modulation", kNone, 0, 127, 0.04f, 0),
    row("delay feedback", 25, 0, 127, 0.53f, 0),
    row("delay low-cut", kNone, 0, 127, 0.38f, 0),
    row("delay high-cut", 26, 0, 127, 0.85f, 0),
    row("reverb mix", 91, 0, 127, 0.13f, 0),
    row("reverb modulation", kNone, 0, 127, 0.32f, 0),
    row("reverb decay", 27, 0, 127, 0.61f, 0),
    row("reverb low-cut", kNone, 0, 127, 0.10f, 0),
    row("reverb high-cut", kNone, 0, 127, 0.86f, 0),
    row("output", 9, 0, 127, 0.5f, 0),
    row("flt-mod envelope", 44, -127, 127, 0.5f, 0),
    row("flt-mod cutoff", 45, -127, 127, 0.5f, 0),
    row("flt-mod resonance", 46, -127, 127, 0.5f, 0),
    row("flt-mod attack", 28, -127, 127, 0.5f, 0),
    row("flt-mod decay", 29, -127, 127, 0.5f, 0),
    row("flt-mod sustain", 30, -127, 127, 0.5f, 0),
    row("flt-mod release", 31, -127, 127, 0.5f, 0),
    row("amp-mod pan", 10, -127, 127, 0.5f, 0),
    row("amp-mod spike", kNone, -127, 127, 0.5f, 0),
    row("amp-mod spread", 8, -127, 127, 0.5f, 0),
    row("amp-mod attack", 73, -127, 127, 0.5f, 0),
    row("amp-mod decay", 75, -127, 127, 0.5f, 0),
    row("amp-mod sustain", 24, -127, 127, 0.5f, 0),
    row("amp-mod release", 72, -127, 127, 0.5f, 0),
    row("automation source 1", kNone, 0, 127, 0.0f, 0),
    row("automation source 2", kNone, 0, 127, 0.0f, 0),
    row("automation source 3", kNone, 0, 127, 0.0f, 0),
    row("automation source 4", kNone, 0, 127, 0.0f, 0),
    row("automation source 5", kNone, 0, 127, 0.0f, 0),
    row("automation source 6", kNone, 0, 127, 0.0f, 0),
    row("automation source 7", kNone, 0, 127, 0.0f, 0),
    row("automation source 8", kNone, 0, 127, 0.0f, 0),
    row("macro 1", 12, 0, 1, 0.0f, 6),
    row("macro 2", 13, 0, 1, 0.0f, 6),
    row("macro 3", 14, 0, 1, 0.0f, 6),
    row("macro 4", 15, 0, 1, 0.0f, 6),
    row("flt-mod velocity", kNone, -127, 127, 0.5f, 0),
    row("amp-mod drive", kNone, -127, 127, 0.5f, 0),
    row("pitchbend wheel", kControllerPitchBend, 0, 1, 0.5f, 6),
    row("mod wheel", 1, 0, 1, 0.0f, 6),
    row("aftertouch", kControllerChannelPressure, 0, 1, 0.0f, 6),
    TolvenParameterRow{},
};

// 45 rows and the empty closing one make 46. This catches a lost or extra row, but not two that
// changed places.
static_assert(sizeof(engineParameterTable) / sizeof(engineParameterTable[0]) == kNumEngineParameters + 1);

const TolvenDescription& engineDescription()
{
    // A function-local static: if two threads make the first call together, one builds it and the
    // other waits.
    static const TolvenDescription description = [] {
        TolvenDescription d;
        d.numInputs = 0;
        d.numOutputs = 2;
        d.unused1 = 1;
        d.unused2 = 0;
        d.parameters = engineParameterTable;
        d.isInstrument = 1;
        d.outputMetering = 1;
        d.pluginCode = fourCC("ORVE");
        d.vendor = "Tarq";
        d.product = "Orvel";
        d.version = 0x05021200;
        d.controlRate = 1000.0f;
        d.fixedInternalRate = 1;
        d.dispatchBeforeFirstSlice = 0;
        return d;
    }();
    return description;
}
} // namespace Tarq
