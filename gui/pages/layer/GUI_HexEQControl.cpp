/*
 * Sets up six flat bands with rising frequencies and works out which band to report as hovered.
 */
#include "gui/pages/layer/GUI_HexEQControl.h"

namespace Tarq
{
GUI_HexEQControl::GUI_HexEQControl(TolvenDirectMemory& r) : GUI_EqBandsControl(r, 6, false)
{
    local.unused2[0] = 255;
    const int types[] = {6, 5, 5, 5, 5, 7};
    const int freqs[] = {80, 250, 800, 2000, 4000, 10000};
    for (int i = 0; i < 6; ++i)
    {
        local.bands[i] = {1, i8(types[i]), i16(freqs[i]), 0, 180};
        place(i);
    }
}

void GUI_HexEQControl::setDotColours(const juce::Array<juce::Colour>& colours)
{
    for (int i = 0; i < colours.size() && i < getNumBands(); ++i)
        getDot(i).setColour(GUI_EqDot::dotColourId, colours[i]);
}

void GUI_HexEQControl::reportHover(const juce::MouseEvent& e)
{
    // A dragged band stays the reported one, even when the pointer crosses another dot.
    int band = dragged;
    if (band < 0)
    {
        const auto at = e.getEventRelativeTo(this).position.toInt();
        // Runs backwards because later dots lie on top; -1 is reported when none is hit.
        for (int i = getNumBands() - 1; i >= 0 && band < 0; --i)
            if (getDot(i).isVisible() && getDot(i).getBounds().contains(at)) band = i;
    }
    if (onHover) onHover(band);
}
} // namespace Tarq
