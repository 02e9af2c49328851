/*
 * Fills its bounds with an inherited colour, rounded when the size index and mask select corners
 * and square otherwise. updateOpaque tells JUCE whether the filler hides what lies behind it, so
 * it must run again after a change of colour, alpha, parent or look-and-feel. Clicks pass through
 * the filler itself but still reach its children.
 */
#include "gui/widgets/GUI_Filler.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_Filler::GUI_Filler(const juce::String& name, int id, int corner, int mask, float a)
    : juce::Component(name), colourId(id), alpha(a), cornerSizeIndex(corner), cornerMask(mask)
{
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, true);
}

void GUI_Filler::paint(juce::Graphics& g)
{
    const auto colour = findColour(colourId, true).withMultipliedAlpha(alpha);
    if (colour.isTransparent()) return;
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    if (cornerSizeIndex != 0 && cornerMask != 0 && lf != nullptr && cornerSizeIndex > 0 &&
        cornerSizeIndex < Tarq::LookAndFeel::numCornerSizes)
    {
        // The radius is capped at half the shorter side: a role of 8 on a 10-pixel high filler
        // gives 5.
        const float r = juce::jmin(lf->cornerSizes[size_t(cornerSizeIndex)], float(getWidth()) / 2, float(getHeight()) / 2);
        Tarq::fillRoundedRectangle(g, colour, cornerMask, juce::Colours::transparentBlack, getLocalBounds().toFloat(),
                                   r, 1.0f);
        return;
    }
    g.setColour(colour);
    g.fillAll();
}

void GUI_Filler::updateOpaque()
{
    // An id defined nowhere would return JUCE's fallback colour and assert in debug builds, so the
    // flag stays as it is until the look-and-feel, this component or a parent specifies the
    // colour.
    if (!isColourSpecified(colourId) && !getLookAndFeel().isColourSpecified(colourId))
    {
        bool inherited = false;
        for (auto* p = getParentComponent(); p != nullptr && !inherited; p = p->getParentComponent())
            inherited = p->isColourSpecified(colourId);
        if (!inherited) return;
    }
    // Rounded corners leave pixels uncovered, so the parent must still be painted behind them even
    // when the colour is solid.
    setOpaque(findColour(colourId, true).withMultipliedAlpha(alpha).isOpaque() && (cornerSizeIndex == 0 || cornerMask == 0));
}

void GUI_Filler::setFillAlpha(float a)
{
    if (juce::approximatelyEqual(a, alpha)) return;
    alpha = a;
    updateOpaque();
    repaint();
}
