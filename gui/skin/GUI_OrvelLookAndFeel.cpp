/*
 * Supplies colours, fonts and drawing for popup menus, scroll bars, table headers and note blocks.
 * The menu colours are set once in the constructor, while the header and scroll bar methods look
 * their colours up on the component being painted. Icons and sort arrows are paths in units of
 * their own, scaled into a box at drawing time. The preferences pointer is kept but not owned, so
 * it must stay valid for as long as the toolkit can ask for the two options.
 */
#include "gui/skin/GUI_OrvelLookAndFeel.h"

#include "foundation/Preferences.h"
#include "gui/toolkit/controls/GUI_Dial.h"

namespace
{
constexpr int textColourId = 0x2000004, themeSecondaryColourId = 0x200001d;

// The coordinates fix the proportions alone, since the caller scales the path to its box.
juce::Path heartIcon()
{
    juce::Path p;
    p.startNewSubPath(5.0f, 9.0f);
    p.cubicTo(-1.0f, 4.5f, 1.5f, -1.0f, 5.0f, 2.5f);
    p.cubicTo(8.5f, -1.0f, 11.0f, 4.5f, 5.0f, 9.0f);
    p.closeSubPath();
    return p;
}

juce::Path folderIcon()
{
    juce::Path p;
    p.startNewSubPath(0.0f, 1.0f);
    p.lineTo(4.0f, 1.0f);
    p.lineTo(5.0f, 2.0f);
    p.lineTo(10.0f, 2.0f);
    p.lineTo(10.0f, 8.0f);
    p.lineTo(0.0f, 8.0f);
    p.closeSubPath();
    return p;
}
} // namespace

GUI_OrvelLookAndFeel::GUI_OrvelLookAndFeel()
{
    const juce::Colour c1(popupBase), c2(popupText);
    setColour(juce::PopupMenu::backgroundColourId, c1);
    // Plain text lies halfway between the base and text colours, so the highlighted row, at the
    // full text colour, stands out.
    setColour(juce::PopupMenu::textColourId, c1.interpolatedWith(c2, 0.5f));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, c1.interpolatedWith(c2, 0.1f));
    setColour(juce::PopupMenu::highlightedTextColourId, c2);
}

bool GUI_OrvelLookAndFeel::shouldHideMouseOnDrag(juce::Slider& slider)
{
    const bool unbounded = preferences == nullptr || preferences->unboundedMouse;
    // Sliders that are not dials keep their pointer whatever the preference says.
    return unbounded && dynamic_cast<Tarq::GUI_Dial*>(&slider) != nullptr;
}

bool GUI_OrvelLookAndFeel::isKeyboardFocusEnabled()
{
    return preferences != nullptr && preferences->accessibleKeyboard;
}

juce::Font GUI_OrvelLookAndFeel::getPopupMenuFont() { return getFont(8); }

juce::Font GUI_OrvelLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // A button 20 high gets size 12; from a height of 27 on the limit of 16 applies.
    return getDefaultFont(juce::jmin(0.6f * float(buttonHeight), 16.0f));
}

void GUI_OrvelLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                         bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // Read from the bar's own properties, so single bars can ask for a thinner thumb; without the
    // property it is 0.
    const float inset = float(double(bar.getProperties().getWithDefault("inset", 0.0)));
    if (isMouseOver || isMouseDown)
    {
        const auto track = bar.findColour(juce::ScrollBar::backgroundColourId, true);
        if (!track.isTransparent())
        {
            g.setColour(track);
            const auto area = juce::Rectangle<int>(x, y, width, height).toFloat();
            if (inset < 0.1f) g.fillRoundedRectangle(area, 0.5f * float(vertical ? width : height));
            else g.fillRect(area);
        }
    }
    const auto thumb = vertical ? juce::Rectangle<int>(x, thumbStart, width, thumbSize)
                                : juce::Rectangle<int>(thumbStart, y, thumbSize, height);
    // A thumb that fills the whole bar means there is nothing to scroll, so none is drawn.
    if (thumb == bar.getLocalBounds()) return;
    const auto trackColour = bar.findColour(juce::ScrollBar::trackColourId, true);
    // Pressed takes the track colour, hovered lies halfway to it, and the factor 0 leaves the
    // plain thumb colour.
    const auto colour = isMouseDown ? trackColour
                                    : bar.findColour(juce::ScrollBar::thumbColourId, true)
                                          .interpolatedWith(trackColour, isMouseOver ? 0.5f : 0.0f);
    auto area = thumb.toFloat();
    // A vertical thumb 12 wide with inset 2 becomes 8 wide with corner radius 4. The limits at 0
    // keep a large inset from giving a negative size.
    area = {area.getX() + inset, area.getY() + inset, juce::jmax(0.0f, area.getWidth() - 2.0f * inset),
            juce::jmax(0.0f, area.getHeight() - 2.0f * inset)};
    g.setColour(colour);
    g.fillRoundedRectangle(area, 0.5f * (vertical ? area.getWidth() : area.getHeight()));
}

void GUI_OrvelLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setColour(header.findColour(themeSecondaryColourId, false).withMultipliedAlpha(0.056f));
    g.fillRect(0, 24, header.getWidth(), 1);
}

void GUI_OrvelLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                                 const juce::String& columnName, int, int width, int height,
                                                 bool isMouseOver, bool, int columnFlags)
{
    auto colour = header.findColour(textColourId, true);
    const auto font = getDefaultFont(12.0f);
    const float h = font.getHeight();
    // These two columns are known by their names and show an icon in place of text. They return
    // here, so they get neither the hover colour nor a sort arrow.
    if (columnName == "Like" || columnName == "Icon")
    {
        auto icon = columnName == "Like" ? heartIcon() : folderIcon();
        const juce::Rectangle<float> box(2.0f, 3.0f, juce::jmax(0.0f, float(width) - 5.0f), juce::jmax(0.0f, h - 4.0f));
        // A very narrow column leaves an empty box, which the path cannot be scaled to.
        if (!box.isEmpty())
        {
            icon.applyTransform(icon.getTransformToScaleToFit(box, true));
            g.setColour(colour);
            g.fillPath(icon);
        }
        return;
    }
    const bool sortable = (columnFlags & juce::TableHeaderComponent::sortable) != 0;
    if (sortable && isMouseOver) colour = colour.brighter(1.0f);
    const float textWidth = float(font.getStringWidthFloat(columnName));
    // Keeps a space of h free on the right for the arrow. With width 100, h 12 and text 40 wide,
    // tw is min(88, 46) = 46; longer text is cut at 88.
    const float tw = juce::jmin(float(width) - h, textWidth + 0.5f * h);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    g.setColour(colour);
    if (forwards || backwards)
    {
        const float s = juce::jmin(h, 0.5f * float(height));
        juce::Path arrow;
        arrow.startNewSubPath(0.0f, 0.0f);
        // Y grows downwards, so -0.5 puts the tip at the top for a forward sort.
        arrow.lineTo(0.5f, forwards ? -0.5f : 0.5f);
        arrow.lineTo(1.0f, 0.0f);
        // The right edge of the box falls at tw + h - 1 whatever s is, which stays inside the
        // column because tw is at most width - h.
        const juce::Rectangle<float> box(tw + 5.0f + h - s, 5.0f, juce::jmax(0.0f, s - 6.0f), juce::jmax(0.0f, h - 6.0f));
        if (!box.isEmpty())
        {
            arrow.applyTransform(arrow.getTransformToScaleToFit(box, true));
            g.strokePath(arrow, juce::PathStrokeType(1.0f));
        }
    }
    g.setFont(font);
    g.drawText(columnName, juce::Rectangle<float>(2.0f, 2.0f, juce::jmax(0.0f, tw), h),
               juce::Justification::topLeft, sortable);
}

void GUI_OrvelLookAndFeel::drawPatternNote(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label,
                                           int note, int velocity, bool selected, bool sounding)
{
    // Note 72 shifts the hue by -12/256, about -0.047, and note 60 leaves it alone. Velocity is
    // limited before the division, so the bar value stays within 0 to 1.
    drawEventBlock(g, area, area.getHeight() >= 12 ? label : juce::String(), selected, sounding,
                   float(note - 60) * (-1.0f / 256.0f),
                   float(juce::jlimit(0, 127, velocity)) / 127.0f);
}
