/*
 * Paints and lays out a radio group of algorithm buttons and links it to a numeric binding. A
 * value arriving through setValue switches a button on silently, while a click toggles a button
 * and its onClick calls notifyValueChanged. The toggle states hold the current choice: getValue
 * searches them first and falls back on the algorithm field when no button is on. The oversampling
 * switch shares the background drawing but has no link to the picker's value.
 */
#include "gui/widgets/GUI_FMAlgorithmPicker.h"

#include "engine/OscillatorHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace
{
void fillButtonBack(juce::Graphics& g, juce::Button& b)
{
    g.setColour(b.findColour(b.getToggleState() ? 0x200000e : 0x200000d, true));
    g.fillRoundedRectangle(b.getLocalBounds().toFloat(), 2.0f);
}
} // namespace

void GUI_FMAlgorithmPicker::GUI_FMAlgorithmButton::paintButton(juce::Graphics& g, bool, bool)
{
    fillButtonBack(g, *this);
    const auto layout = Tarq::OscillatorHelpers::getFMAlgorithmLayout(algorithm);
    // Four places are indexed below, so a layout of another size leaves just the background.
    if (layout.size() != 4) return;
    // A 25-pixel button gives dots of (25 - 7) / 4 - 1.5 = 3 pixels at a pitch of 5. An extent of
    // 13 or less gives no positive size, and the dots are left out.
    const auto dot = [](float extent) { return extent > 7.0f ? (extent - 7.0f) / 4.0f - 1.5f : -1.5f; };
    const float dw = dot(float(getWidth())), dh = dot(float(getHeight()));
    if (dw <= 0.0f || dh <= 0.0f) return;
    // Operators A, B, C, D in the colours of the FM page; the layout lists D first.
    const int colours[4] = {0x200002a, 0x2000029, 0x2000028, 0x2000027};
    for (int i = 0; i < 4; ++i)
    {
        const auto& place = layout[size_t(3 - i)];
        g.setColour(findColour(colours[i], true));
        g.fillEllipse(3.5f + (dw + 2) * place.x, 3.5f + (dh + 2) * place.y, dw, dh);
    }
}

GUI_FMAlgorithmPicker::GUI_FMAlgorithmPicker()
{
    for (int i = 0; i < int(buttons.size()); ++i)
    {
        auto& b = buttons[size_t(i)];
        b.algorithm = i;
        b.setTitle("algorithm " + juce::String(i + 1));
        b.setRadioGroupId(1, juce::sendNotification);
        b.setClickingTogglesState(true);
        b.onClick = [this] { notifyValueChanged(); };
        addAndMakeVisible(b);
    }
}

void GUI_FMAlgorithmPicker::paint(juce::Graphics& g)
{
    g.setColour(findColour(0x200000f, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
}

void GUI_FMAlgorithmPicker::resized()
{
    // A grid of 28-pixel cells from (3, 3); the top-left cell stays empty.
    for (int i = 0; i < int(buttons.size()); ++i)
    {
        // Skipping cell 0 puts button 0 in cell 1 at (31, 3) and button 3 in cell 4 at (3, 31),
        // the start of the second row.
        const int cell = i + 1;
        buttons[size_t(i)].setBounds(3 + 28 * (cell % 4), 3 + 28 * (cell / 4), 25, 25);
    }
}

void GUI_FMAlgorithmPicker::setValue(double v)
{
    algorithm = int(v);
    // Switching on without notification keeps a loaded value from being reported back as a user's
    // edit; the radio group still turns the previous button off.
    if (algorithm >= 0 && algorithm < int(buttons.size()))
        buttons[size_t(algorithm)].setToggleState(true, juce::dontSendNotification);
}

double GUI_FMAlgorithmPicker::getValue()
{
    for (int i = 0; i < int(buttons.size()); ++i)
        if (buttons[size_t(i)].getToggleState()) return i;
    return algorithm;
}

GUI_FMOversampleButton::GUI_FMOversampleButton() : juce::Button({}) { setClickingTogglesState(true); }

void GUI_FMOversampleButton::paintButton(juce::Graphics& g, bool, bool)
{
    fillButtonBack(g, *this);
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 8.0f));
    g.setColour(findColour(0x2000004, true));
    g.drawText("4X", getLocalBounds(), juce::Justification::centred, true);
}
