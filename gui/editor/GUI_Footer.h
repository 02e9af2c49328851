/*
 * Declares the footer and the small parts used nowhere but in it: status labels, the panic button,
 * and the buttons and number frame of the octave control. The parts mostly just paint themselves;
 * their behaviour is attached by the footer's constructor, and the editor drives the readings
 * through update() and tick(). The getters hand out references to members, which are valid only as
 * long as the footer lives.
 */
#pragma once

#include "gui/editor/GUI_Macros.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/binding/TolvenNumericComponent.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_Toggle.h"

#include <memory>

class OrvelEditor;

// The bar under the pages: version, format and sample memory; voices and CPU load; the macros and the two
// source tiles; the MIDI activity light and the panic button; hold; octave transpose; the keyboard switch.
class GUI_Footer : public Tarq::SkinnedComponent
{
  public:
    // A status text that turns yellow at its warning value and red at its critical one.
    class GUI_ActiveFooterLabel : public Tarq::SkinnedComponent
    {
      public:
        // Both thresholds are inclusive and use the unit of value, which here is a percentage.
        GUI_ActiveFooterLabel(const juce::String& name, float warning, float critical);
        void paint(juce::Graphics&) override;
        juce::Colour currentColour() const;
        juce::String text;
        float value = 0.0f, warningThreshold, criticalThreshold;
    };

    // Its caption depends on the mouse state, so text set from outside lasts only until the next
    // state change.
    class GUI_PanicButton : public juce::Button
    {
      public:
        GUI_PanicButton() : juce::Button("midi") {}
        void buttonStateChanged() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    class TransposeButton : public juce::Button
    {
      public:
        explicit TransposeButton(const juce::String& name) : juce::Button(name) {}
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    // Shows the bound octave as a number. setValue() stores and repaints without reporting
    // anything back, so a refresh from the binding cannot set off another change.
    class TransposeFrame : public Tarq::TolvenNumericComponent
    {
      public:
        TransposeFrame() { setName("frame"); }
        void setValue(double v) override
        {
            value = v;
            repaint();
        }
        double getValue() override { return value; }
        void paint(juce::Graphics&) override;
        double value = 0.0;
    };

    class GUI_KeyboardVisButton : public juce::Button
    {
      public:
        GUI_KeyboardVisButton() : juce::Button("keyboard") {}
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    explicit GUI_Footer(OrvelEditor& editor);
    ~GUI_Footer() override;

    // For occasional changes such as sample memory or macro assignments; tick() is for values that
    // move constantly and have to be polled.
    void update() { updateInfo(); macros.updateMacroHighlights(); }
    void tick() { updateStatus(); }
    void updateInfo();
    void updateStatus();
    // Octave transpose by one step, within -3..+3.
    void transpose(int direction);
    void panic();

    void paint(juce::Graphics&) override;
    void resized() override;
    void skinChanged() override;

    GUI_Macros& getMacros() { return macros; }
    GUI_ModSources& getModSources() { return modSources; }
    juce::Component& getMacroArea() { return macros; }
    GUI_Label& getInfo() { return info; }
    GUI_ActiveFooterLabel& getVoices() { return voices; }
    GUI_ActiveFooterLabel& getCpu() { return cpu; }
    GUI_PanicButton& getPanicButton() { return midi; }
    GUI_Toggle& getHoldButton() { return hold; }
    TransposeButton& getUpButton() { return up; }
    TransposeButton& getDownButton() { return down; }
    TransposeFrame& getTransposeFrame() { return frame; }
    GUI_KeyboardVisButton& getKeyboardButton() { return keyboard; }
    // How often the panic button reset the engine.
    int getPanicCount() const { return panicCount; }

  private:
    // Held by reference and used in the destructor, so the editor has to outlive the footer.
    OrvelEditor& editor;
    GUI_Label info;
    GUI_Filler div1;
    // The narrow gap between the thresholds separates "full" from "over": exactly 100% of the
    // voice limit is yellow, and one voice more, say 17 of 16, is already red.
    GUI_ActiveFooterLabel voices{"voices", 100.0f, 100.1f};
    GUI_Filler div2;
    GUI_ActiveFooterLabel cpu{"cpu", 60.0f, 80.0f};
    GUI_Filler div3;
    GUI_Macros macros;
    GUI_ModSources modSources;
    GUI_Filler midiLedOff, midiLedOn;
    GUI_PanicButton midi;
    GUI_Toggle hold;
    TransposeFrame frame;
    TransposeButton up{"up"}, down{"down"};
    GUI_KeyboardVisButton keyboard;
    // Declared after the components it arranges, so it is destroyed before them.
    std::unique_ptr<Tarq::LayoutSupport> layout;
    int panicCount = 0;
};
