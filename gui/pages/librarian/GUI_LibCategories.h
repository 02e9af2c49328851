#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GUI_Librarian;

// The 28 category buttons of the librarian. The selection lives in the librarian; the buttons show it, and
// a category without presets in the current folders is greyed out and takes no clicks.
class GUI_LibCategories : public juce::Component
{
public:
    class GUI_CategoryButton : public juce::ToggleButton
    {
    public:
        explicit GUI_CategoryButton(const juce::String& text);
        void enablementChanged() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };

    explicit GUI_LibCategories(GUI_Librarian& owner);
    ~GUI_LibCategories() override;

    // Takes the toggle and enabled states from the librarian and lays the buttons out again.
    void updateButtons();
    void resized() override;

    GUI_CategoryButton* getButton(int index) { return buttons[index]; }

private:
    GUI_Librarian& librarian;
    juce::OwnedArray<GUI_CategoryButton> buttons;
};
