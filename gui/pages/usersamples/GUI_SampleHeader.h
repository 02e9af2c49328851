#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/GUI_DialLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class OrvelEditor;

namespace Tarq
{
// The colour of a zone on the page: the layer palette's entry for its index, dark grey while it is disabled.
juce::Colour zoneColour(int index, bool enabled);
// The crossfade's icon, on the zone bars' button and on the waveform's crossfade handle.
extern const char* const crossfadeIcon;

class GUI_BufferRenderer;
class SampleEditorEngine;

// A small icon button of a zone's bar; the icon is dimmed while the button is off.
class GUI_SampleHeaderButton : public juce::Button
{
  public:
    GUI_SampleHeaderButton(const juce::String& name, const juce::String& icon, float size);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    juce::String iconName;
    float iconSize;
};

// The strip above the main waveform: a band in the zone's colour over every zone of the current variation that
// uses the shown audio file, and above each visible one a bar with its name, enable, loop and crossfade
// switches, audition and delete. A right click moves or copies the zone to another variation.
class GUI_SampleHeader : public juce::Component, private juce::AsyncUpdater
{
  public:
    class Header : public SkinnedComponent, private juce::Timer
    {
      public:
        Header(OrvelEditor& editor, SampleEditorEngine& engine);
        ~Header() override;
        void setZone(int zone);
        // Lets go of the zone (its switches are unbound).
        void detach();
        int getZone() const noexcept { return zone; }
        void skinChanged() override;
        void mouseDown(const juce::MouseEvent&) override;
        // Appends a copy of the zone to variation target and selects it; false when that variation is full.
        bool copyToVariation(int target);
        void moveToVariation(int target);

        GUI_DialLabel name{"panel", {}};
        GUI_SampleHeaderButton power{"power", "solid_poweroff_svg", 13.0f}, close{"close", "", 12.0f},
            loop{"loop", "", 13.0f}, fade{"fade", "", 13.0f}, play{"play", "solid_play_svg", 11.0f},
            stop{"stop", "solid_stop_svg", 11.0f};

      private:
        void timerCallback() override;
        void unbindZone();
        void changed();

        OrvelEditor& editor;
        SampleEditorEngine& engine;
        int zone = -1;
        LayoutSupport layout{*this};
    };

    GUI_SampleHeader(OrvelEditor& editor, SampleEditorEngine& engine, GUI_BufferRenderer& renderer);
    ~GUI_SampleHeader() override;

    // Places a bar over every visible zone of the shown file, reusing the bars there are.
    void layoutHeaders();
    const std::vector<std::unique_ptr<Header>>& getHeaders() const noexcept { return headers; }

    void paint(juce::Graphics&) override;
    void resized() override { layoutHeaders(); }

    // Re-renders the edited oscillator's sample after a zone was added or removed here.
    std::function<void()> onZonesChanged;
    // A bar's delete is about to remove the zone (variation, zone): the page keeps an undo step of it.
    std::function<void(int variation, int zone)> onBeforeDelete;

  private:
    float frameToX(double frame) const;
    void handleAsyncUpdate() override { retired.clear(); }

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    GUI_BufferRenderer& renderer;
    std::vector<std::unique_ptr<Header>> headers, retired;
};
} // namespace Tarq
