#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OS;

namespace Tarq
{
class TolvenDirectMemory;

// What the arpeggiator page needs of the editor shell; the shell implements it.
class ArpPageHost
{
public:
    virtual ~ArpPageHost() = default;

    virtual OS& getEngine() = 0;
    virtual TolvenDirectMemory& getRegistry() = 0;
    // The on-screen keyboard's state: keys pressed on the page play the instrument through it.
    virtual juce::MidiKeyboardState& getKeyboardState() = 0;
    // Shows the message-table text of the key (with the file name where it takes one).
    virtual void showMessage(const juce::String& key, const juce::String& fileName) = 0;
    // Asks the message-table question of the key; `answer` runs with true for "OK". A shell whose
    // "/files/confirm-file-ops" preference is off answers true at once.
    virtual void confirm(const juce::String& key, const juce::String& fileName,
                         std::function<void(bool)> answer) = 0;
    // Refresh of everything bound to the target's records after a load.
    virtual void presetLoaded(int level) = 0;
    // Keyboard commands for a grid: they reach the target while the focus frame around the component has the
    // focus. A shell without keyboard commands keeps these empty.
    virtual void addCommandTarget(juce::ApplicationCommandTarget*, juce::Component*) {}
    virtual void removeCommandTarget(juce::ApplicationCommandTarget*) {}
    virtual juce::ApplicationCommandTarget* findNextCommandTarget(juce::ApplicationCommandTarget*) { return nullptr; }
    // Shows the live modulation of the named destination (a parameter short name) on the control while the page
    // is shown.
    virtual void addModulationTarget(juce::Component*, const char* /*shortName*/) {}
    virtual void removeModulationTarget(juce::Component*) {}
};
} // namespace Tarq
