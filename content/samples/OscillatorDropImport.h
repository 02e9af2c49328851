#pragma once

#include "content/samples/UserSampleImport.h"

#include <functional>
#include <memory>

namespace Tarq
{
// The oscillator that a file was dropped on, as the completions of the drop imports need it.
class OscillatorDropHost
{
  public:
    virtual ~OscillatorDropHost() = default;
    // Puts an imported sample in with the kind that plays it (the wavetable kind for a wavetable, else one that
    // plays sample zones) and the variation mode (a negative one keeps the oscillator's), as the oscillator is when
    // the sample goes in, and refreshes the views (pending notifications, name field, front panel).
    virtual void putImportedSample(const juce::String& sampleName, int variationMode, bool wavetable) = 0;
    // The sample the last put replaced comes back, as long as the oscillator still plays `importedName`: a sound
    // loaded meanwhile keeps what it plays. Refreshes the views as the put does.
    virtual void takeBackImportedSample(const juce::String& importedName) = 0;
    virtual void showImportFailed(const juce::String& text) = 0;
    virtual void showWavetableDialog(SampleEditorEngine& engine, const juce::File& audio,
                                     std::function<void(bool)> accepted) = 0;
    virtual IMPORT_PRESET& getRememberedOptions() = 0;
    // Every oscillator playing the old name plays the new one.
    virtual void samplesMoved(const juce::String& oldName, const juce::String& newName) = 0;
};

namespace OscillatorDropImport
{
// Oscillator types whose generators play sample zones.
bool playsSampleZones(u8 type) noexcept;
// The oscillator's variation mode for an import's choice of variations (1 round robin, 2 by velocity); -1 (no
// variations) keeps the oscillator's mode.
int variationModeFor(int variations) noexcept;

UserSampleImport::Completion makeSampleCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                  std::shared_ptr<SampleEditorEngine> engine);
std::function<void(bool, const juce::String&)> makeWavetableCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                                       std::shared_ptr<SampleEditorEngine> engine,
                                                                       const juce::File& audio);
// The wavetable dialog's answer: keep the new sample (moving it to the chosen library) or bring the previous
// sample back and delete the new one.
void finishWavetable(OscillatorDropHost& host, SampleEditorEngine& engine, const juce::String& newName, bool accepted);
} // namespace OscillatorDropImport
} // namespace Tarq
