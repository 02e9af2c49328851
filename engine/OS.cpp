#include "engine/OS.h"

#include "engine/EngineParameters.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/records/InstanceDefaults.h"
#include "engine/records/PresetDefaults.h"
#include "engine/records/RecordSanitizer.h"

#include <algorithm>
#include <iterator>
#include <cstring>

using namespace Tarq;

namespace
{
// Parameter row of bytes 8-41 of the MIDI-learn record.
constexpr int kLearnedRows[34] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 37, 38, 39, 40, 41};
} // namespace

OS::OS(OrvelAudioProcessor& p) : OSBase(&engineDescription()), processor(p)
{
    setInstanceDefaults(instance);
    initChunkLists();
    initPreset(true);
    bindHostParameters();
    initialise();
    watchdog.startThread(juce::Thread::Priority::background);
    registerInstance();
}

OS::~OS()
{
    watchdog.stopThread(200);
    unregisterInstance();
}
void OS::initPreset(bool withInitSound)
{
    initPresetRecord(preset, withInitSound);
}

void OS::sanitizePreset()
{
    ::sanitizePreset(preset);
    sanitizeInstance(instance);
}

void OS::bindHostParameters()
{
    auto& main = preset.mainFxGroup().chain;
    bindParameter("main filter", &main.filter.enable, kStoreInt8);
    bindParameter("main cutoff", &main.filter.cutoff, kStoreInt8);
    bindParameter("main resonance", &main.filter.resonance, kStoreInt8);
    bindParameter("delay mix", &main.delay.mix, kStoreInt8);
    bindParameter("delay modulation", &main.delay.modulation, kStoreInt8);
    bindParameter("delay feedback", &main.delay.feedback, kStoreInt8);
    bindParameter("delay low-cut", &main.delay.lowCut, kStoreInt8);
    bindParameter("delay high-cut", &main.delay.highCut, kStoreInt8);
    bindParameter("reverb mix", &main.reverb.mix, kStoreInt8);
    bindParameter("reverb modulation", &main.reverb.modulation, kStoreInt8);
    bindParameter("reverb decay", &main.reverb.decay, kStoreInt8);
    bindParameter("reverb low-cut", &main.reverb.lowCut, kStoreInt8);
    bindParameter("reverb high-cut", &main.reverb.highCut, kStoreInt8);
    bindParameter("output", &preset.properties.output, kStoreInt8);

    auto& flt = preset.filterMod;
    bindParameter("flt-mod envelope", &flt.envelope, kStoreInt8);
    bindParameter("flt-mod cutoff", &flt.cutoff, kStoreInt8);
    bindParameter("flt-mod resonance", &flt.resonance, kStoreInt8);
    bindParameter("flt-mod attack", &flt.attack, kStoreInt8);
    bindParameter("flt-mod decay", &flt.decay, kStoreInt8);
    bindParameter("flt-mod sustain", &flt.sustain, kStoreInt8);
    bindParameter("flt-mod release", &flt.release, kStoreInt8);
    bindParameter("flt-mod velocity", &flt.velocity, kStoreInt8);

    auto& amp = preset.ampMod;
    bindParameter("amp-mod pan", &amp.pan, kStoreInt8);
    bindParameter("amp-mod spike", &amp.spike, kStoreInt8);
    bindParameter("amp-mod spread", &amp.spread, kStoreInt8);
    bindParameter("amp-mod attack", &amp.attack, kStoreInt8);
    bindParameter("amp-mod decay", &amp.decay, kStoreInt8);
    bindParameter("amp-mod sustain", &amp.sustain, kStoreInt8);
    bindParameter("amp-mod release", &amp.release, kStoreInt8);
    bindParameter("amp-mod drive", &amp.drive, kStoreInt8);

    for (int m = 0; m < 4; ++m)
        bindParameter(engineParameterTable[36 + m].name, &preset.macros[m].value, kStoreFloat);
    bindParameter("pitchbend wheel", &preset.pitchBendWheel, kStoreFloat);
    bindParameter("mod wheel", &preset.modWheel, kStoreFloat);
    processor.updateHostDisplayFunc.call();
}

void OS::rebuildControllerMap(bool)
{
    std::fill(std::begin(controllerMap), std::end(controllerMap), -1);
    controllerMap[kControllerPitchBend] = i32(findParameter("pitchbend wheel"));
    controllerMap[kControllerChannelPressure] = i32(findParameter("aftertouch"));
    controllerMap[1] = i32(findParameter("mod wheel"));
    const auto& learned = instance.midiLearn.controllers;
    for (int b = MIDILEARN_PRESET::kFirstParameter; b <= MIDILEARN_PRESET::kLastParameter; ++b)
        if (learned[b] < kControllerNone)
            controllerMap[learned[b]] = kLearnedRows[b - MIDILEARN_PRESET::kFirstParameter];
}

void OS::unassignController(i32 controller)
{
    if (controller == i32(kControllerNone))
        return;
    for (auto& b : instance.midiLearn.controllers)
        if (b == controller)
            b = u8(kControllerNone);
}

void OS::midiActivity(i32, f32 level, f32)
{
    midiActivityLevel = level;
}

void OS::resetEngine(bool keep)
{
    Tolven::resetEngine(keep ? 1 : 0);
}

void OS::resume()
{
    resetEngine(false);
    Tolven::resume();
}
