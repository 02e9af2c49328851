#include "engine/OS.h"

#include "engine/EngineParameters.h"

#include <algorithm>
#include <iterator>
#include <cstring>

using namespace Tarq;

namespace
{
// Parameter row of bytes 8-41 of the MIDI-learn record.
constexpr int kLearnedRows[34] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 37, 38, 39, 40, 41};
constexpr char kInterimMagic[16] = "OrvelInterim01";
} // namespace

OS::OS(OrvelAudioProcessor& p) : OSBase(&engineDescription()), processor(p)
{
    setMidiLearnDefaults(midiLearn);
    bindHostParameters();
    for (int row = 0; row < kNumEngineParameters; ++row)
        setParameter(row, engineParameterTable[row].defaultValue);
    initialise();
    watchdog.startThread(juce::Thread::Priority::background);
}

OS::~OS()
{
    watchdog.stopThread(200);
}

void OS::setMidiLearnDefaults(u8* record) noexcept
{
    std::memset(record, 0, 44);
    const u8 functions[5] = {95, 96, 97, 98, 99};
    std::memcpy(record, functions, 5);
    for (int b = 8; b <= 41; ++b)
        record[b] = u8(engineParameterTable[kLearnedRows[b - 8]].defaultController);
    record[42] = 1;
}

void OS::bindHostParameters()
{
    for (int row = 0; row < 28; ++row)
        bindParameter(engineParameterTable[row].name, &hostFields.bytes[row], kStoreInt8);
    for (int row = 40; row < 42; ++row)
        bindParameter(engineParameterTable[row].name, &hostFields.bytes[row], kStoreInt8);
    for (int m = 0; m < 4; ++m)
        bindParameter(engineParameterTable[36 + m].name, &hostFields.macros[m], kStoreFloat);
    bindParameter("pitchbend wheel", &hostFields.pitchBendWheel, kStoreFloat);
    bindParameter("mod wheel", &hostFields.modWheel, kStoreFloat);
}

void OS::rebuildControllerMap(bool)
{
    std::fill(std::begin(controllerMap), std::end(controllerMap), -1);
    controllerMap[kControllerPitchBend] = i32(findParameter("pitchbend wheel"));
    controllerMap[kControllerChannelPressure] = i32(findParameter("aftertouch"));
    controllerMap[1] = i32(findParameter("mod wheel"));
    for (int b = 8; b <= 41; ++b)
        if (midiLearn[b] < kControllerNone)
            controllerMap[midiLearn[b]] = kLearnedRows[b - 8];
}

void OS::unassignController(i32 controller)
{
    if (controller == i32(kControllerNone))
        return;
    for (auto& b : midiLearn)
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

bool OS::isBusyLoading() const noexcept
{
    return false;
}

i32 OS::getChunk(void** data, bool)
{
    stateBlob.assign(kInterimMagic, kInterimMagic + 16);
    const auto* fields = reinterpret_cast<const u8*>(&hostFields);
    stateBlob.insert(stateBlob.end(), fields, fields + sizeof(hostFields));
    stateBlob.insert(stateBlob.end(), midiLearn, midiLearn + sizeof(midiLearn));
    *data = stateBlob.data();
    return i32(stateBlob.size());
}

i32 OS::setChunk(const void* data, i32 size, bool)
{
    const auto expected = i32(16 + sizeof(hostFields) + sizeof(midiLearn));
    if (data == nullptr || size != expected || std::memcmp(data, kInterimMagic, 16) != 0)
        return -1;
    suspendAndLock();
    const auto* bytes = static_cast<const u8*>(data) + 16;
    std::memcpy(&hostFields, bytes, sizeof(hostFields));
    std::memcpy(midiLearn, bytes + sizeof(hostFields), sizeof(midiLearn));
    unlockAndResume();
    rebuildControllerMap(false);
    return size;
}
