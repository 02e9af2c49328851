/*
 * Shows the preset categories as a wrapping row of buttons that keep no selection of their own. A
 * click goes to the librarian with the category index and the modifier keys; the librarian's state
 * comes back through updateButtons, which sets the toggles, greys out empty categories and lays
 * the panel out again. Button order therefore has to match the librarian's category indexes.
 */
#include "gui/pages/librarian/GUI_LibCategories.h"

#include "gui/pages/librarian/GUI_Librarian.h"
#include "tables/SharedTables.h"

namespace
{
constexpr int kButtonHeight = 25, kGap = 6, kPadding = 36;
constexpr int kSelectedColour = 0x2000014, kOffColour = 0x2000017, kTextColour = 0x2000004;
} // namespace

GUI_LibCategories::GUI_CategoryButton::GUI_CategoryButton(const juce::String& label) : juce::ToggleButton(label)
{
    setName(label);
    // A click must not flip the button by itself: the toggle state is set in updateButtons from
    // the librarian's selection.
    setClickingTogglesState(false);
    setWantsKeyboardFocus(false);
}

void GUI_LibCategories::GUI_CategoryButton::enablementChanged()
{
    juce::ToggleButton::enablementChanged();
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void GUI_LibCategories::GUI_CategoryButton::paintButton(juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    const auto b = getLocalBounds().toFloat();
    // The true makes the lookup go on to the parent components when the button has no such colour
    // itself.
    g.setColour(findColour(on ? kSelectedColour : kOffColour, true));
    g.fillRoundedRectangle(b, 5.0f);
    const auto textColour = findColour(kTextColour, true);
    g.setColour(textColour.withMultipliedAlpha(0.05f));
    g.drawRoundedRectangle(b.reduced(0.5f), 4.5f, 1.0f);
    g.setColour(textColour.withMultipliedAlpha(on ? 1.0f : 0.5f));
    g.setFont(juce::Font(13.0f));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

GUI_LibCategories::GUI_LibCategories(GUI_Librarian& owner) : librarian(owner)
{
    setName("categories");
    setTitle("categories");
    setDescription("categories");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    const auto& list = Tarq::sharedTables().presetCategories;
    for (int i = 0; i < list.size() && i < GUI_Librarian::numCategories; ++i)
    {
        // The label leaves out the first three characters of the table entry; the librarian is
        // told the index, not the label.
        auto* button = buttons.add(new GUI_CategoryButton(list[i].substring(3)));
        button->onClick = [this, i] { librarian.clickCategory(i, juce::ModifierKeys::getCurrentModifiers()); };
        addAndMakeVisible(button);
    }
}

GUI_LibCategories::~GUI_LibCategories()
{
    for (int i = buttons.size(); --i >= 0;)
        buttons.remove(i);
}

void GUI_LibCategories::updateButtons()
{
    const auto selection = librarian.getCategorySelection();
    for (int i = 0; i < buttons.size(); ++i)
    {
        // With a notification JUCE would treat the change as a click, run onClick and send the
        // state back to the librarian as a new choice.
        buttons[i]->setToggleState(selection.contains(i), juce::dontSendNotification);
        buttons[i]->setEnabled(librarian.isCategoryEnabled(i));
    }
    resized();
    repaint();
}

void GUI_LibCategories::resized()
{
    const juce::Font font(13.0f);
    int x = 0, y = 0;
    for (auto* button : buttons)
    {
        // In a panel 300 wide, texts of 100 give buttons of 136: two fit at x = 0 and 142, and the
        // third wraps to y = 31.
        const int w = int(std::ceil(font.getStringWidthFloat(button->getButtonText()))) + kPadding;
        // The wrap test applies at x = 0 too: a button as wide as the panel starts a new row.
        if (x + w + kGap >= getWidth())
        {
            y += kButtonHeight + kGap;
            x = 0;
        }
        button->setBounds(x, y, w, kButtonHeight);
        x += w + kGap;
    }
}
