#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace Tarq
{
// The process-wide set of the editor's own mouse cursors, drawn from the SVG resources when first asked for.
// Components that show them hold the set (get()); it goes when the last holder does. Message thread only.
class GUI_Cursors
{
  public:
    static std::shared_ptr<GUI_Cursors> get();

    // The pattern grids' tools.
    juce::MouseCursor getPencilCursor();
    juce::MouseCursor getPaintCursor();
    juce::MouseCursor getLassoCursor();
    // Drawn in the alternate colours, so erasing stands out.
    juce::MouseCursor getEraserCursor();
    // The closed hand of a background grabbed to pan it; the open hand over one that can be grabbed.
    juce::MouseCursor getGrabCursor();
    juce::MouseCursor getOpenHandCursor();
    // Over a connection that a click cuts.
    juce::MouseCursor getScissorsCursor();

    // A cursor from an SVG resource: drawn at scale x 64 pixels, shown at half that size; magenta becomes black
    // and green white (or the alternate pair). An icon that does not load gives a transparent cursor.
    static juce::MouseCursor createSvgCursor(const juce::String& icon, juce::Point<int> hotSpot, bool alternateColours,
                                             float scale);

  private:
    static juce::MouseCursor cached(std::optional<juce::MouseCursor>& slot, const char* icon, juce::Point<int> hotSpot,
                                    bool alternateColours, float scale);

    std::optional<juce::MouseCursor> pencil, paint, lasso, eraser, grab, openHand, scissors;
};
} // namespace Tarq
