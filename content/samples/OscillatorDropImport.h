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
    virtual u8 getOscillatorType() = 0;
    // Announces the type change and rebuilds the oscillator's generators.
    virtual void setOscillatorType(u8 type) = 0;
    virtual void setVariationMode(u8 mode) = 0;
    virtual juce::String getOscillatorSampleName() = 0;
    // Loads the sample and refreshes the views (pending notifications, name field, front panel).
    virtual void loadSample(const juce::String& sampleName) = 0;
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

UserSampleImport::Completion makeSampleCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                  std::shared_ptr<SampleEditorEngine> engine);
std::function<void(bool, const juce::String&)> makeWavetableCompletion(std::shared_ptr<OscillatorDropHost> host,
                                                                       std::shared_ptr<SampleEditorEngine> engine,
                                                                       const juce::File& audio);
// The wavetable dialog's answer: keep the new sample (moving it to the chosen library) or bring the previous
// sample back and delete the new one.
void finishWavetable(OscillatorDropHost& host, SampleEditorEngine& engine, const juce::String& newName,
                     const juce::String& previousName, bool accepted);
} // namespace OscillatorDropImport
} // namespace Tarq
