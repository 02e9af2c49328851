#pragma once

#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/text/TextEditorEx.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_ModSourceDragger.h"

#include <array>

class OrvelEditor;

// The footer's four macros: each a pill with a drag handle, the macro's editable name and its value dial.
// A name is dimmed unless the main matrix or the vibrato uses the macro.
class GUI_Macros : public juce::Component
{
  public:
    class GUI_Macro : public juce::Component
    {
      public:
        GUI_Macro();
        void lookAndFeelChanged() override;
        void paint(juce::Graphics&) override;

        GUI_ModSourceDragger dragger;
        GUI_Filler divider;
        Tarq::TextEditorEx label{"label"};
        Tarq::GUI_Dial dial;
    };

    explicit GUI_Macros(OrvelEditor& editor);
    ~GUI_Macros() override;

    void updateMacroHighlights();
    GUI_Macro& getMacro(int i) { return macros[size_t(i)]; }
    bool isHighlighted(int i) const { return highlighted[size_t(i)]; }

  private:
    OrvelEditor& editor;
    std::array<GUI_Macro, 4> macros;
    std::array<bool, 4> highlighted{};
};

// The footer's two free source tiles: a click opens the menu of every modulation source, and the tile's dial
// edits the chosen source's own amount where it has one.
class GUI_ModSources : public juce::Component
{
  public:
    class GUI_ModSource : public juce::Component
    {
      public:
        explicit GUI_ModSource(OrvelEditor& editor);
        ~GUI_ModSource() override;
        void mouseUp(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;
        // What a click offers: the global sources, the switched-on layers' and FX groups' own.
        juce::PopupMenu buildMenu();

        void setSourceAndRefresh(int kind, const juce::String& name, int index);
        void updateLabel();
        void updateDial();

        GUI_ModSourceDragger dragger;
        GUI_Filler divider;
        GUI_Label label;
        Tarq::GUI_Dial dial;
        int kind = 0;
        juce::String sourceName;
        int index = 0;
        void* byteField = nullptr;
        void* floatField = nullptr;

      private:
        OrvelEditor& editor;
    };

    explicit GUI_ModSources(OrvelEditor& editor);
    GUI_ModSource& getSource(int i) { return *tiles[size_t(i)]; }

  private:
    std::array<std::unique_ptr<GUI_ModSource>, 2> tiles;
};
