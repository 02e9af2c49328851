#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class OrvelAudioProcessor;

// The "Microtuning" drop-down of the instance page: no tuning, the built-in scales, or a scale file.
class GUI_InstanceTuning
{
public:
    struct BuiltInScale
    {
        juce::String name;
        juce::StringArray lines;
    };

    static constexpr int noTuningId = 999999;
    static constexpr int customId = 999998;

    GUI_InstanceTuning(juce::ComboBox& menu, OrvelAudioProcessor& processor);

    // The plug-in's ".scl" resources, in natural name order ignoring case.
    static const std::vector<BuiltInScale>& getBuiltInScales();

    void refreshTuning();
    void onMicrotuningChanged();
    void onScaleFileChosen(const juce::File& file);

private:
    // Goes with the page that owns the menu; the scale chooser answers through the menu, so never after.
    juce::ComboBox& menu;
    OrvelAudioProcessor& processor;
};
