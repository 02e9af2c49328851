#include "engine/AsyncPresetIO.h"
#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/ProcessValues.h"
#include "foundation/TextUtilities.h"

#include <cstddef>
#include <cstring>

using namespace Tarq;

namespace
{
using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The change counters at the start of an extra state; bytes past its end read as zero.
std::array<u8, OS::kChangeCounterBytes> countersOf(const juce::MemoryBlock& extra)
{
    std::array<u8, OS::kChangeCounterBytes> bytes{};
    if (extra.getSize() > 0) // an empty block has no data pointer
        std::memcpy(bytes.data(), extra.getData(), std::min<size_t>(extra.getSize(), bytes.size()));
    return bytes;
}

bool overlaps(const Ranges& ranges, std::int64_t a, std::int64_t b)
{
    for (const auto& [start, end] : ranges)
        if (a < end && b > start)
            return true;
    return false;
}

std::int64_t impulseOffset(int group)
{
    return std::int64_t(offsetof(OS_PRESET, fxGroups)) + std::int64_t(group) * std::int64_t(sizeof(FX_GROUP_PRESET))
           + std::int64_t(offsetof(FX_GROUP_PRESET, chain)) + std::int64_t(offsetof(FX_CHAIN_PRESET, impulse));
}
} // namespace

bool OS::undoStepsRefused() const
{
    return asyncPresetIO != nullptr && asyncPresetIO->isBusy();
}

void OS::onUndoBeforeRestore(const UndoManager::Info& info)
{
    if (info.isPresetLoad)
    {
        undoManager.setBlocked(true);
        return;
    }
    if (countersOf(info.previousExtra) == countersOf(info.restoredExtra))
        return;
    suspendAndLock();
    undoLockHeld = true;
    resetEngine(false);
}

void OS::onUndoAfterRestore(const UndoManager::Info& info)
{
    if (info.isPresetLoad)
    {
        // The preset thread applies the restored sound, rewriting the records as it goes: the editor hears of it
        // from the job itself ("presetLoaded", "undoFinished") once it has ended, never before.
        if (asyncPresetIO != nullptr)
            asyncPresetIO->applyUndoAsync();
        else
            processor.sendActionMessage("undo");
        return;
    }
    const auto& ranges = info.changedRanges;
    bool reloaded = false;
    if (!ranges.empty())
    {
        for (int g = 0; g < kNumFxChains; ++g)
        {
            const auto base = impulseOffset(g);
            const auto name = base + std::int64_t(offsetof(IMPULSE_PRESET, name));
            // A new impulse name needs the file read again; any other impulse setting only a rebuild.
            if (overlaps(ranges, name, name + std::int64_t(sizeof(IMPULSE_PRESET::name))))
            {
                OSHelpers::FX::applyFxGroupImpulse(*this, g, OSHelpers::FX::ImpulseChange::file);
                reloaded = true;
            }
            else if (overlaps(ranges, base, base + std::int64_t(sizeof(IMPULSE_PRESET))))
            {
                OSHelpers::FX::applyFxGroupImpulse(*this, g, OSHelpers::FX::ImpulseChange::response);
                reloaded = true;
            }
        }
        for (int n = 0; n < kNumOscillators; ++n)
        {
            const auto name = std::int64_t(offsetof(OS_PRESET, oscNames)) + std::int64_t(n) * std::int64_t(sizeof(OSC_NAME_PRESET));
            const auto type = std::int64_t(offsetof(OS_PRESET, osc)) + std::int64_t(n) * std::int64_t(sizeof(OSC_PRESET))
                              + std::int64_t(offsetof(OSC_PRESET, type));
            if (overlaps(ranges, name, name + std::int64_t(sizeof(OSC_NAME_PRESET))) || overlaps(ranges, type, type + 1))
            {
                reloaded = true;
                loadOscillatorSample(n, currentPreset->oscNames[n].name);
            }
        }
    }

    const auto target = countersOf(info.restoredExtra);
    if (!reloaded && countersOf(info.previousExtra) == target)
    {
        // The engine takes the restored bytes as it takes an edit's, whether or not a page that applies them is
        // open; then the widgets bound to them show them.
        updateFromPreset();
        if (fieldChanged)
        {
            const auto* bytes = reinterpret_cast<const u8*>(currentPreset);
            for (const auto& [start, end] : ranges)
                for (std::int64_t k = std::max(start, 0); k < std::min<std::int64_t>(end, sizeof(OS_PRESET)); ++k)
                    fieldChanged(bytes + k);
        }
        return;
    }
    if (undoLockHeld)
    {
        undoLockHeld = false;
        unlockAndResume();
    }
    updateFromPreset();
    for (int i = 0; i < kNumChangeCounters; ++i)
    {
        u16 value;
        std::memcpy(&value, target.data() + 2 * i, 2);
        storeShared(changeCounters[i], value);
    }
    processor.getNoteTracker().requestResend();
    processor.sendActionMessage("undo");
}

std::pair<juce::String, juce::String> OS::describePreset(juce::AudioProcessor& p)
{
    auto* orvel = dynamic_cast<OrvelAudioProcessor*>(&p);
    if (orvel == nullptr)
        return {};
    const auto& props = orvel->getEngine().currentPreset->properties;
    const auto text = [](const char* field, size_t size) {
        return textFromField(field, size);
    };
    const auto collection = text(props.collection, sizeof(props.collection));
    const auto display = props.displayName[0] != 0 ? text(props.displayName, sizeof(props.displayName))
                                                   : text(props.name, sizeof(props.name));
    return {collection, display};
}

juce::String OS::formatPresetVersion(i32 version)
{
    // From 4.5.0 on the version is packed as 0x00MMmmpp; earlier ones are build numbers read digit by digit.
    if (version >= 0x040500)
        return juce::String((version >> 16) & 0xFF) + "." + juce::String((version >> 8) & 0xFF) + "."
               + juce::String(version & 0xFF);
    const auto digits = juce::String(version);
    return digits.substring(0, 1) + "." + digits.substring(1, 2) + "." + digits.substring(2, 3);
}

juce::String OS::describeVersion(juce::AudioProcessor& p)
{
    auto* orvel = dynamic_cast<OrvelAudioProcessor*>(&p);
    if (orvel == nullptr)
        return {};
    return formatPresetVersion(orvel->getEngine().loadedPresetVersion) + "," + productVersion;
}
