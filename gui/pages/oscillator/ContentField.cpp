/*
 * Paints a field in layers, with the box first, then the centred label, and the two icons on top.
 */
#include "gui/pages/oscillator/ContentField.h"

#include "content/samples/UserSampleLibrary.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"
#include "gui/toolkit/drawing/Icons.h"

void paintContentField(juce::Graphics& g, const juce::Component& field, const juce::String& label,
                       const juce::String& folder, Tarq::ExpansionIcons& icons)
{
    const auto bounds = field.getLocalBounds().toFloat();
    // Each icon is centred in a square of side s at its end of the field. For a 200 by 24 field,
    // the content icon spans x = 3..21 and the search icon 181.5..194.5.
    const float s = std::min(bounds.getWidth(), bounds.getHeight());
    g.setColour(Tarq::findSkinColour(field, "containerFG"));
    g.fillRoundedRectangle(bounds, 3.0f);
    const auto ink = Tarq::findSkinColour(field, "text", juce::Colours::white);
    g.setColour(ink);
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawText(label, field.getLocalBounds(), juce::Justification::centred, true);

    const juce::Rectangle<float> iconBox(s / 2.0f - 9.0f, bounds.getCentreY() - 9.0f, 18.0f, 18.0f);
    if (folder == "User Samples")
        g.fillPath(Tarq::getIconImage("inline:ombrel_solidUser", int(juce::RectanglePlacement::centred),
                                      iconBox.reduced(2.5f), 0.0f));
    else
        icons.drawIcon(g, Tarq::OSHelpers::Samples::getContentNameFromSampleFolder(folder), iconBox, true, ink);
    const juce::Rectangle<float> searchBox(bounds.getWidth() - s + s / 2.0f - 6.5f, bounds.getCentreY() - 6.5f, 13.0f,
                                           13.0f);
    // The colour is set again because drawIcon draws through the same graphics context and may
    // leave another one selected.
    g.setColour(ink);
    g.fillPath(Tarq::getIconImage("inline:search", int(juce::RectanglePlacement::centred), searchBox, 0.0f));
}
