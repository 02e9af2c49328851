#pragma once

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"

namespace Tarq
{

// Fills oscillator slots from user samples: ".sample" files read into a short-lived model while a preset
// loads, and the engine's sample-editor model when an edit is followed live.
class UserSampleSlots final : public OS::UserSampleSource
{
  public:
    // Makes the engine read ".sample" slots through these routes.
    static void install(OS& engine);

    bool loadUserSample(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                        const OS::StopTest& shouldStop) override;
    bool loadUserWavetable(OS& engine, ORVEL_OSCILLATOR& slot, const juce::File& file,
                           const OS::StopTest& shouldStop) override;
    // Builds from the copy of the engine's sample-editor model; nothing is built without one.
    int rebuildSlot(OS& engine, SampleEditorEngine* snapshot, ORVEL_OSCILLATOR& destination) override;

    // The zones of every variation, cut from the model's decoded sources; false with the status set.
    static bool loadUserSampleIntoSlot(OS& engine, SampleEditorEngine& model, const OS::StopTest& shouldStop,
                                       ORVEL_OSCILLATOR& slot);
    // The first zone's cycles as the frames of the slot's wavetable generators.
    static bool loadUserWavetableIntoSlot(OS& engine, SampleEditorEngine& model, const OS::StopTest& shouldStop,
                                          ORVEL_OSCILLATOR& slot);
    // 0 nothing built, 1 built, 2 error (status set), 3 a variation without zones.
    static int rebuildSlotFromUserSample(OS& engine, SampleEditorEngine& model, const UserSampleRecords& records,
                                         ORVEL_OSCILLATOR& destination);

    // Where the slot's newest voice of the layer plays, mapped from the slot's zones (the enabled ones of each
    // variation) back to the records' zones; empty unless the slot plays that sample.
    static std::vector<SampleEditorEngine::PlayPosition> findLivePlayPositions(OS& engine, int layer, int oscillator,
                                                                              const juce::String& sampleName,
                                                                              const UserSampleRecords& records);

    // A source value as a 16-bit sample: clamped outside -1..1, else its upper 16 bits of 32.
    static i16 toSample16(float value) noexcept;
};
} // namespace Tarq
