/*
 * Builds a row of equally wide radio buttons and reports which one is on. A click only schedules
 * an asynchronous update; handleAsyncUpdate() then reads the toggle states and passes the index to
 * onChange, so the owner sees the state at delivery, not at the click.
 */
#include "gui/pages/layer/GUI_TabSelector.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_TabSelector::GUI_TabSelectorButton::GUI_TabSelectorButton(const juce::String& label) : GUI_DragSelectButton(label)
{
    setButtonText(label);
    addChildComponent(power);
}

void GUI_TabSelector::GUI_TabSelectorButton::paintButton(juce::Graphics& g, bool, bool)
{
    auto textColour = findColour(0x2000004, true);
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel()))
        g.setFont(lf->getFont(500, 12.0f));
    else
        g.setFont(12.0f);
    if (!getToggleState())
    {
        g.setColour(textColour.withAlpha(0.03f));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
        // Dimmed only after the background is filled, so the 0.03 alpha there applies to the full
        // colour.
        textColour = textColour.withAlpha(0.3f);
    }
    if (!isEnabled())
        textColour = textColour.withSaturation(0.0f).withBrightness(textColour.getBrightness() * 0.375f);
    g.setColour(textColour);
    const auto b = getLocalBounds();
    // The label is centred in the width less 22 px, so in a 100 px tab its middle is at 39.
    g.drawText(getButtonText(), b.withWidth(juce::jmax(0, b.getWidth() - 22)), juce::Justification::centred, false);
}

GUI_TabSelector::GUI_TabSelector(const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
    {
        const auto text = names[i].isEmpty() ? juce::String(i + 1) : names[i];
        auto& b = *buttons.emplace_back(std::make_unique<GUI_TabSelectorButton>(text));
        // Radio groups work among siblings, so the same id in another selector does not interfere.
        b.setRadioGroupId(1);
        b.setClickingTogglesState(true);
        b.onClick = [this] { triggerAsyncUpdate(); };
        addAndMakeVisible(b);
    }
}

GUI_TabSelector::~GUI_TabSelector()
{
    cancelPendingUpdate();
}

int GUI_TabSelector::getSelectedTab() const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState()) return int(i);
    // The constructor turns no tab on, so this is the result until a tab is chosen.
    return -1;
}

void GUI_TabSelector::handleAsyncUpdate()
{
    // The index is not compared with the previous one, so onChange may get the same tab twice.
    if (onChange) onChange(getSelectedTab());
}

void GUI_TabSelector::resized()
{
    juce::Grid grid;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.alignContent = juce::Grid::AlignContent::stretch;
    grid.justifyContent = juce::Grid::JustifyContent::stretch;
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.autoFlow = juce::Grid::AutoFlow::row;
    grid.columnGap = juce::Grid::Px(3);
    grid.rowGap = juce::Grid::Px(0);
    grid.templateRows = {juce::Grid::TrackInfo(juce::Grid::Fr(1))};
    for (auto& b : buttons)
    {
        // One equal share per tab: four tabs in 209 px lose 9 px to gaps and get 50 px each.
        grid.templateColumns.add(juce::Grid::TrackInfo(juce::Grid::Fr(1)));
        grid.items.add(juce::GridItem(*b));
    }
    grid.performLayout(getLocalBounds());
}
