#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OrvelAudioProcessor;

// The main editor window. The skinned pages grow inside it; for now it shows the product and version.
class OrvelEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvelEditor(OrvelAudioProcessor& processor);
    ~OrvelEditor() override;

    void paint(juce::Graphics& g) override;

private:
    OrvelAudioProcessor& processor;
};
