/*
 * Draws one line of text in the label font of a named dial style, looked up on each paint so that
 * style changes take effect at the next repaint. Without a GUI_LookAndFeel it draws nothing.
 */
#include "gui/toolkit/controls/GUI_DialLabel.h"

#include "foundation/TextUtilities.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace Tarq
{
GUI_DialLabel::GUI_DialLabel(const juce::String& style, const juce::String& t)
    : juce::Component(t + "L"), styleName(style), text(t)
{
}

void GUI_DialLabel::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const auto& style = lf->getDialStyle(styleName);
    g.setColour(findColour(GUI_LookAndFeel::labelColour, true));
    g.setFont(lf->getFont(600, style.labelSize));
    g.drawText(titleCase ? toTitleCase(text) : text, getLocalBounds(), juce::Justification(justification), false);
}
} // namespace Tarq
