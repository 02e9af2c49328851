/*
 * Renders the editor's cursors from SVG icons and keeps each one after its first use. Each getter
 * passes its own slot and fixed drawing values to cached, which calls createSvgCursor when the
 * slot is still empty. The slots belong to the set that get() shares among its holders.
 */
#include "gui/toolkit/drawing/GUI_Cursors.h"

#include "gui/toolkit/drawing/Icons.h"

namespace Tarq
{
std::shared_ptr<GUI_Cursors> GUI_Cursors::get()
{
    // A weak pointer does not keep the set alive: lock gives null at first and after the last
    // holder has gone, and a new set then starts with empty slots.
    static std::weak_ptr<GUI_Cursors> shared;
    auto set = shared.lock();
    if (set == nullptr)
    {
        set = std::make_shared<GUI_Cursors>();
        shared = set;
    }
    return set;
}

juce::MouseCursor GUI_Cursors::createSvgCursor(const juce::String& icon, juce::Point<int> hotSpot, bool alternate,
                                               float scale)
{
    // A scale of 0.5 gives 32 pixels and 1.0 gives 64; the lower limit keeps the image from having
    // no size.
    const int size = juce::jmax(1, int(scale * 64.0f));
    juce::Image image(juce::Image::ARGB, size, size, true);
    if (auto drawable = createIconDrawable(icon))
    {
        juce::Graphics g(image);
        drawable->replaceColour(juce::Colour(0xFFFF00FF), alternate ? juce::Colour(0xFFFFAA44) : juce::Colours::black);
        drawable->replaceColour(juce::Colour(0xFF00FF00), alternate ? juce::Colour(0xFF443311) : juce::Colours::white);
        drawable->drawWithin(g, {0.0f, 0.0f, scale * 64.0f, scale * 64.0f},
                             juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop, 1.0f);
    }
    // The hot spot counts in shown units, not image pixels: the scissors, 32 pixels drawn and 16
    // shown, have theirs at the middle, (8, 8).
    return juce::MouseCursor(juce::ScaledImage(image, 2.0), hotSpot);
}

juce::MouseCursor GUI_Cursors::cached(std::optional<juce::MouseCursor>& slot, const char* icon, juce::Point<int> hotSpot,
                                      bool alternate, float scale)
{
    // The other arguments matter on the first call only, so a slot must be used with one set of
    // values.
    if (!slot) slot = createSvgCursor(icon, hotSpot, alternate, scale);
    return *slot;
}

juce::MouseCursor GUI_Cursors::getPencilCursor() { return cached(pencil, "cursor-pencil-alt.svg", {0, 0}, false, 0.5f); }
juce::MouseCursor GUI_Cursors::getPaintCursor() { return cached(paint, "cursor-brush.svg", {3, 3}, false, 0.5f); }
juce::MouseCursor GUI_Cursors::getLassoCursor() { return cached(lasso, "cursor-select.svg", {0, 0}, false, 1.0f); }
juce::MouseCursor GUI_Cursors::getEraserCursor() { return cached(eraser, "cursor-delete.svg", {0, 0}, true, 1.0f); }
juce::MouseCursor GUI_Cursors::getGrabCursor() { return cached(grab, "cursor-hand-rock.svg", {4, 4}, false, 0.5f); }
juce::MouseCursor GUI_Cursors::getOpenHandCursor()
{
    return cached(openHand, "cursor-hand-paper.svg", {4, 4}, false, 0.5f);
}
juce::MouseCursor GUI_Cursors::getScissorsCursor()
{
    return cached(scissors, "cursor-scissors.svg", {8, 8}, false, 0.5f);
}
} // namespace Tarq
