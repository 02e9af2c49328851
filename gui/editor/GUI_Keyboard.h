#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/ControllerWheels.h"
#include "gui/toolkit/keyboard/Keyzones.h"
#include "gui/toolkit/keyboard/MidiKeyboard.h"

#include <memory>

class OrvelEditor;

// The strip under the footer: the on-screen keyboard (notes 36..96) playing into the processor's keyboard
// state, the key-zone strip over it, the pitch-bend and modulation wheels writing the preset's wheel
// fields, and two logos that open the back panel. Collapsed, only the key-zone strip shows.
class GUI_Keyboard : public Tarq::SkinnedComponent, private juce::AsyncUpdater
{
  public:
    static constexpr int lowestNote = 36, highestNote = 96;

    class KeyboardFrame : public juce::Component
    {
      public:
        explicit KeyboardFrame(bool left) : roundedLeft(left) { setInterceptsMouseClicks(false, false); }
        void paint(juce::Graphics&) override;
        bool roundedLeft;
    };

    explicit GUI_Keyboard(OrvelEditor& editor);
    ~GUI_Keyboard() override;

    // Reloads the key zones of the current preset into the strip.
    virtual void update();
    void paint(juce::Graphics&) override;
    void resized() override;
    void skinChanged() override;

    Tarq::MidiKeyboard& getKeyboard() { return keyboard; }
    Tarq::Keyzones& getKeyzones() { return keyzones; }
    Tarq::PitchBend& getPitchBend() { return pitchBend; }
    Tarq::ModWheel& getModWheel() { return modWheel; }

  private:
    void handleAsyncUpdate() override { update(); }
    // Scales the key width so that notes 36..96 fill the keyboard exactly.
    void fitKeyWidth();

    OrvelEditor& editor;
    KeyboardFrame modFrame{true};
    Tarq::PitchBend pitchBend;
    Tarq::ModWheel modWheel;
    KeyboardFrame keyFrame{false};
    Tarq::MidiKeyboard keyboard;
    Tarq::Keyzones keyzones;
    Tarq::PathButton companyLogo{"logo_Tarq", "tarq.svg", 1, 0.0f};
    // The partner brand's logo is not in the resources: its place stays empty and only takes the click (the
    // product logo's outline, drawn in one colour, read as a blank pill there).
    Tarq::PathButton productLogo{"logo_o5", "", 1, 0.0f};
    std::unique_ptr<Tarq::LayoutSupport> layout;
};
