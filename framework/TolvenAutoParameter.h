#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace Tarq
{
class Tolven;

// Host-facing adapter of one registry parameter: every question goes to the framework's registry.
class TolvenAutoParameter : public juce::AudioProcessorParameterWithID, public juce::ChangeBroadcaster
{
public:
    TolvenAutoParameter(Tolven* framework, i32 index, const char* name, bool automatable, bool meta);
    ~TolvenAutoParameter() override;

    float getValue() const override;
    void setValue(float v) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText(float v, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override { return automatable != 0; }
    bool isMetaParameter() const override { return meta != 0; }

    i32 getIndex() const noexcept { return index; }
    Tolven* getFramework() const noexcept { return framework; }
    // Sends the change message of a value set off the message thread (called by a message-thread timer).
    void flushPendingChange();

    std::function<juce::String(float)> valueToText;
    std::function<float(const juce::String&)> textToValue;

private:
    Tolven* framework;
    i32 index;
    u8 automatable;
    u8 meta;
    // Controllers move parameters on the audio thread, which must not post messages itself.
    std::atomic<bool> changePending{false};
};
} // namespace Tarq
