#pragma once

#include "gui/toolkit/controls/IOSToggle.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/toolkit/text/TextEditorEx.h"
#include "tools/ExpansionProcessing.h"

// Asks how one expansion is batch-processed: names its preset and sample folders, offers the four switches
// and the author, and hands the choices over as the processor's options. Buttons "Cancel" (0), "Process" (1).
class GUI_PresetProcessingDialog : public Tarq::ModalDialog
{
  public:
    class Controls : public juce::Component
    {
      public:
        Controls();
        ~Controls() override;
        void paint(juce::Graphics&) override;
        void resized() override;

        Tarq::LookAndFeel lookAndFeel;
        juce::String presets, samples;
        Tarq::IOSToggle overwriteAuthor{"Overwrite author"};
        Tarq::TextEditorEx author;
        Tarq::IOSToggle optimize{"Optimize"};
        Tarq::IOSToggle detectUnusedSamples{"Detect unused samples"};
        Tarq::IOSToggle simulate{"Simulate"};

      private:
        void authorSwitched();
        void optimizeSwitched();
    };

    GUI_PresetProcessingDialog(const juce::String& presets, const juce::String& samples);
    ~GUI_PresetProcessingDialog() override;

    // What the switches and the author field say now; the author text even while its field is disabled.
    Preset_ProcessorOptions getOptions() const;
    Controls& getControls() { return controls; }

  private:
    juce::String presets, samples;
    Controls controls;
};
