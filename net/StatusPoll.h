#pragma once

#include "foundation/JsonFile.h"
#include "net/StatusNotification.h"

#include <array>
#include <functional>

namespace Tarq
{
// What the poll reads. Checks with side effects (the reminder time, the folder test) are functions so
// that only the rules reached run them.
struct StatusPollInputs
{
    static constexpr int kSlots = 64;

    juce::File sharedFolder;
    std::function<bool()> folderAccessOk;
    // Settings files found unreadable and kept aside since the last call: each is told once.
    std::function<std::vector<JsonFile::KeptFile>()> takeKeptFiles;
    std::function<bool()> updateReminderDue;
    juce::String announcedVersion;
    juce::String hostName;
    bool libraryMissing = false;
    bool busyLoading = false;
    std::function<bool()> pluginOutOfDate;
    std::array<int, kSlots> loadStatus{};
    std::array<juce::String, kSlots> samplePaths;
    bool oldFormat = false;
    bool corrupted = false;
    bool futureFormat = false;
    juce::uint32 requiredVersion = 0; // 0x00MMmmpp
    juce::String serverMessage;
    juce::String presetName;
    // The name of the content pack with this sample folder; empty when no pack has it.
    std::function<juce::String(const juce::String&)> packNameForSampleFolder;
};

// The per-processor part of the poll's state.
struct StatusPollState
{
    StatusNotification pending;
    bool folderAccessReported = false;
    // The missing library is said once per instance, at the first poll that finds no load problem: said after
    // every load it would hide why a preset is silent.
    bool libraryReported = false;
};

// Applies the rules, stores the decision in `state` and returns a copy of the pending notification.
// `outOfDateReported` is the process-wide flag.
StatusNotification decideStatusNotification(const StatusPollInputs& in, StatusPollState& state,
                                            bool& outOfDateReported);

// The same with the process-wide flag.
StatusNotification decideStatusNotification(const StatusPollInputs& in, StatusPollState& state);
// Resets the process-wide out-of-date flag; for tests.
void resetStatusPollProcessFlags();
} // namespace Tarq
