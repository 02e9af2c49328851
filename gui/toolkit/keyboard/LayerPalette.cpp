/*
 * Builds the table of zone and layer colours, repeating eight base colours to fill sixteen
 * entries.
 */
#include "gui/toolkit/keyboard/LayerPalette.h"

namespace Tarq
{
const std::array<juce::Colour, 18>& layerPalette()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::array<juce::Colour, 18> palette = []
    {
        const juce::uint32 eight[8] = {0xff93efa4, 0xff7594ff, 0xfffc5454, 0xffecbf54,
                                       0xff56ecff, 0xffb672ff, 0xfffc8152, 0xffebfd5a};
        std::array<juce::Colour, 18> p;
        for (size_t i = 0; i < 16; ++i)
            p[i] = juce::Colour(eight[i % 8]);
        p[16] = p[17] = juce::Colour(0xff48515f);
        return p;
    }();
    return palette;
}
} // namespace Tarq
