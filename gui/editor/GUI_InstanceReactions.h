#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OrvelEditor;

// What follows an edit on the instance page: engine updates for the sound settings, copies into the
// preferences and saving for the options, and their side effects on the editor. The page binds its controls
// to the same fields; these reactions run after every change of a field, whoever made it.
class GUI_InstanceReactions
{
public:
    struct Controls
    {
        juce::Component* midiPresetSelect = nullptr;
        juce::Component* midiVolumeExpression = nullptr;
    };

    GUI_InstanceReactions(OrvelEditor& editor, Controls controls);
    ~GUI_InstanceReactions();

    // The change actions of the "Arp sync" and "PDC" controls.
    void arpSyncChanged();
    void latencyModeChanged();
    // Recomputes the latency compensation; the effect helpers supply it (the engine update until then).
    std::function<void()> updateLatencyCompensation;

    int getSaveCount() const { return saves; }

private:
    void savePreferences();
    void saveSettings();

    OrvelEditor& editor;
    Controls controls;
    int saves = 0;
};
