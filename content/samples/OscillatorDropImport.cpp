/*
 * Builds the callbacks that run when an import dropped on an oscillator ends, and turns the
 * outcome into calls on the host. A plain sample goes in and the engine is cleared at once. A
 * wavetable goes in first and the engine stays filled until the dialog's answer reaches
 * finishWavetable, which keeps or withdraws it and then clears the engine. The callbacks share
 * ownership of host and engine, so both live as long as a callback does.
 */
#include "content/samples/OscillatorDropImport.h"

#include "content/samples/UserSampleLibrary.h"
#include "foundation/TextUtilities.h"

#include <cstring>

namespace Tarq::OscillatorDropImport
{
namespace
{
constexpr u8 kSample = 1, kTimestretch = 2, kRetro = 4, kCloud = 5, kGrain = 7;
constexpr int kVariationRoundRobin = 1, kVariationVelocity = 4;
} // namespace

bool playsSampleZones(u8 type) noexcept
{
    return type == kSample || type == kTimestretch || type == kRetro || type == kCloud || type == kGrain;
}

int variationModeFor(int variations) noexcept
{
    // A choice of 2 gives mode 4; any value but 1 and 2 gives -1.
    return variations == 1 ? kVariationRoundRobin : variations == 2 ? kVariationVelocity : -1;
}

UserSampleImport::Completion makeSampleCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                  std::shared_ptr<SampleEditorEngine> engine)
{
    return [host, engine](const juce::Result& result, const juce::String& name) {
        if (result.failed())
        {
            // The message text is the signal for a stopped import, so its spelling must match the
            // importer's.
            if (result.getErrorMessage() != "Cancelled") host->showImportFailed(result.getErrorMessage());
            return;
        }
        // The variation choice is read from the engine, so clearing has to come after this.
        host->putImportedSample(name, variationModeFor(engine->getImport().variations), false);
        engine->clear();
    };
}

std::function<void(bool, const juce::String&)> makeWavetableCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                                       std::shared_ptr<SampleEditorEngine> engine,
                                                                       const juce::File& audio)
{
    return [host, engine, audio](bool ok, const juce::String& name) {
        // A refused file is named with the importer's reason; a stopped import says nothing.
        if (!ok)
        {
            if (name.isNotEmpty()) host->showImportFailed(name);
            return;
        }
        host->putImportedSample(name, -1, true);
        host->showWavetableDialog(*engine, audio, [host, engine, name](bool accepted) {
            finishWavetable(*host, *engine, name, accepted);
        });
    };
}

void finishWavetable(OscillatorDropHost& host, SampleEditorEngine& engine, const juce::String& newName, bool accepted)
{
    if (accepted)
    {
        auto& options = engine.getImport();
        // Set before the copy, so the remembered options carry the confirmation too.
        options.confirmed = 1;
        std::memcpy(&host.getRememberedOptions(), &options, sizeof options);
        const auto folder = OSHelpers::Samples::getSampleFolderFromContentName(textFromField(options.destination));
        // The current library is the folder two levels above the file: A for A/B/c.
        const auto current = engine.getFile().getParentDirectory().getParentDirectory().getFileName();
        if (folder != current)
        {
            // Only the part up to the first slash changes: "A/Pad" moved to library B becomes
            // "B/Pad". The name needs a slash for this.
            juce::String target = folder + "/" + newName.fromFirstOccurrenceOf("/", false, false);
            OSHelpers::Samples::moveUserSample(newName, target, [&host](const auto& from, const auto& to) {
                host.samplesMoved(from, to);
            });
        }
    }
    else
    {
        // The oscillator gives the sample up before it is deleted, and the delete still needs the
        // engine's contents.
        host.takeBackImportedSample(newName);
        OSHelpers::Samples::discardImportedSample(engine);
    }
    engine.clear();
}
} // namespace Tarq::OscillatorDropImport
