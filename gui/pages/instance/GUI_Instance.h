#pragma once

#include "foundation/platform/FileSystemWatcher.h"
#include "gui/editor/GUI_InstanceReactions.h"
#include "gui/editor/GUI_InstanceTuning.h"
#include "gui/editor/GUI_Page.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_MultiSlider.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_iOSToggle.h"

#include <memory>
#include <vector>

class OrvelEditor;

// The settings page: the instance's own settings (reference tuning, transpose, output gain, tempo sync,
// arpeggiator options, delay compensation, microtuning and scale) saved with the host project, and the
// user's preferences for usability, MIDI and the system.
class GUI_Instance : public GUI_Page, private Tarq::FileSystemWatcher::Listener
{
  public:
    explicit GUI_Instance(OrvelEditor& editor);
    ~GUI_Instance() override;

    void refresh();
    void resized() override;

    Tarq::GUI_NumberSlider& getTuning() { return tuning; }
    Tarq::GUI_NumberSlider& getTranspose() { return transpose; }
    Tarq::GUI_DropdownMenu& getMicrotuning() { return microtuning; }
    GUI_InstanceTuning& getTuningMenu() { return tuningMenu; }
    GUI_iOSToggle* findSwitch(const juce::String& name) const;
    // Every bound control with its field, for the snapshot checks.
    const std::vector<std::pair<juce::Component*, void*>>& getBindings() const { return bindings; }

  private:
    // Another instance or program wrote the preferences or a scale: the page and the shared copy follow, so
    // the next save here keeps what was written there.
    void fileChanged(const juce::File& file, Tarq::FileSystemWatcher::FileSystemEvent event) override;
    void bind(juce::Component& c, void* field, Tarq::u32 type);
    GUI_iOSToggle& addSwitch(GUI_Card& card, const juce::String& name, void* field, Tarq::u32 type);

    OrvelEditor& editor;
    GUI_Label instanceLabel, settingsLabel;
    GUI_Card instanceCard, usability, midi, system;
    Tarq::GUI_NumberSlider tuning{"Tuning"}, transpose{"Transpose"}, middleC{"Middle C Octave"};
    Tarq::GUI_MultiSlider outGain{"Out-gain"}, tempoSync{"Tempo-sync"}, arpVelocity{"Arp-vel-src"},
        arpSync{"Arp sync"}, pdc{"PDC"};
    Tarq::GUI_DropdownMenu microtuning{"Microtuning"}, scale{"Scale"}, scaleRoot{"Scale-root"}, scaleMode{"Scale-mode"};
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<std::pair<juce::Component*, void*>> bindings;
    GUI_InstanceTuning tuningMenu;
    std::unique_ptr<GUI_InstanceReactions> reactions;
    std::unique_ptr<Tarq::LayoutSupport> layout;
};
