/*
 * Lets the user pick one choice from a list, either with a slider whose steps are labels or with a
 * strip that widens around the chosen item. The label selectors store the choice as the slider's
 * value: getChosenIndex() turns it into a label index, and cell() gives the area where that label
 * is drawn. The strip keeps a plain integer instead and lays its cells out afresh for each paint
 * and each drag, since their widths depend on the chosen value. Its cell k stands for the value
 * first + k, and both painting and hit testing rely on that.
 */
#include "gui/toolkit/controls/GUI_RadioSelector.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace
{
// The weight has an effect only under the toolkit's own look-and-feel; the fallback font uses the
// height alone.
juce::Font fontOf(juce::Component& c, int weight, float height)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(weight, height);
    return juce::Font(height);
}
} // namespace

GUI_RadioSelector::GUI_RadioSelector(const juce::String& name, const juce::StringArray& l, int orientation, double maximum)
    : juce::Slider(orientation == 1 ? LinearBarVertical : LinearBar, NoTextBox), labels(l)
{
    setName(name);
    setScrollWheelEnabled(false);
    const int n = labels.size();
    // A maximum of 0 means one unit per label, so four labels run from 0 to 3 in steps of 1.
    const double m = maximum < 1e-9 ? double(juce::jmax(0, n - 1)) : maximum;
    // One label (or none) leaves a single step: no division by n - 1 = 0.
    if (n > 1 && m > 0.0) setRange(0.0, m, m / double(n - 1));
    else setRange(0.0, 0.0, 0.0);
}

int GUI_RadioSelector::getChosenIndex() const
{
    const int n = labels.size();
    // The choices spread over the range, which need not start at 0.
    const double lo = getMinimum(), span = getMaximum() - lo;
    if (n <= 1 || !(span > 0.0)) return 0;
    // The small addition keeps a rounding error just below a whole number from truncating to the
    // previous choice. With seven labels over 0 to 127, the value 63.5 gives 6 * 63.5 / 127 = 3.
    return juce::jlimit(0, n - 1, int(double(n - 1) * (getValue() - lo) / span + 1e-9));
}

double GUI_RadioSelector::proportionOfLengthToValue(double p)
{
    // A vertical slider has its maximum at the top, while the labels run downwards from index 0.
    // Flipping the proportion makes the top edge give the minimum, in line with cell(0).
    return juce::Slider::proportionOfLengthToValue(vertical() ? 1.0 - p : p);
}

double GUI_RadioSelector::valueToProportionOfLength(double v)
{
    if (!(getMaximum() > getMinimum())) return 0.0;
    // Mirrors the value within the range, the counterpart of the flip in
    // proportionOfLengthToValue(): over 0 to 127, the value 0 is passed on as 127 and lands at the
    // top.
    return juce::Slider::valueToProportionOfLength(vertical() ? getMinimum() + getMaximum() - v : v);
}

juce::Rectangle<float> GUI_RadioSelector::cell(int i) const
{
    auto b = getLocalBounds().toFloat();
    const int n = juce::jmax(1, labels.size());
    const float step = (vertical() ? b.getHeight() : b.getWidth()) / float(n);
    // Earlier cells are cut off one by one, limited to what is left, so an index past the last
    // label yields an empty area. Seven labels in a height of 70 put cell(2) at 20 to 30.
    for (int k = 0; k < i; ++k)
        vertical() ? b.removeFromTop(juce::jmin(step, b.getHeight())) : b.removeFromLeft(juce::jmin(step, b.getWidth()));
    return vertical() ? b.removeFromTop(juce::jmin(step, b.getHeight())) : b.removeFromLeft(juce::jmin(step, b.getWidth()));
}

void GUI_RadioSelector::paint(juce::Graphics& g)
{
    g.setFont(fontOf(*this, 500, 8.0f));
    const int chosen = getChosenIndex();
    for (int i = 0; i < labels.size(); ++i)
    {
        auto c = cell(i);
        const auto dot = c.removeFromLeft(juce::jmin(c.getWidth(), 13.0f));
        // A disabled selector lights no dot, not even that of the chosen label.
        g.setColour(findColour(0x200002c, true).withAlpha(isEnabled() && i == chosen ? 1.0f : 0.2f));
        g.fillEllipse(juce::Rectangle<float>(5, 5).withCentre(dot.getCentre()));
        g.setColour(findColour(0x2000004, true));
        g.drawText(labels[i], c, juce::Justification::centredLeft, false);
    }
}

// Seven labels over 127 give steps of 127 / 6, about 21.17, so the values are not whole numbers.
GUI_VowelSelector::GUI_VowelSelector(const juce::String& name)
    : GUI_RadioSelector(name, {"Ahh M", "Ahh F", "A", "E", "I", "O", "U"}, 1, 127.0)
{
}

void GUI_VowelSelector::paint(juce::Graphics& g)
{
    g.setFont(fontOf(*this, 500, 8.0f));
    const auto green = findColour(0x2000026, true);
    const int chosen = getChosenIndex();
    for (int i = 0; i < labels.size(); ++i)
    {
        g.setColour(green.withMultipliedAlpha(i == chosen ? 1.0f : 0.3f));
        g.drawText(labels[i], cell(i), juce::Justification::centred, false);
    }
}

GUI_ValuePicker::GUI_ValuePicker() { setRepaintsOnMouseActivity(true); }

void GUI_ValuePicker::setItems(const juce::String& text)
{
    // Spaces around the separators are trimmed away. The range then covers the new items from 0,
    // but the current value is kept even if it lies outside.
    items = juce::StringArray::fromTokens(text, "|", "");
    items.trim();
    first = 0;
    last = items.size() - 1;
    repaint();
}

void GUI_ValuePicker::setRange(int a, int b)
{
    // The range is stored as given and checked in computeCells(). Items are looked up by cell, not
    // by value: after a range of 5 to 8, the value 6 shows items[1].
    first = a;
    last = b;
    repaint();
}

void GUI_ValuePicker::setValue(int v, bool notify)
{
    // Setting the same value again neither notifies nor repaints. A new value is not limited to
    // the range.
    if (v == value) return;
    value = v;
    if (notify && onChange) onChange();
    repaint();
}

juce::Array<juce::Rectangle<float>> GUI_ValuePicker::computeCells() const
{
    juce::Array<juce::Rectangle<float>> cells;
    const auto area = getLocalBounds().toFloat().withTrimmedTop(juce::jmin(2.0f, float(getHeight())));
    // Ranges come from owners; an inverted or huge one gives no cells rather than a huge layout.
    if (last < first || last - first > 4096) return cells;
    juce::FlexBox box;
    for (int i = first; i <= last; ++i)
    {
        juce::FlexItem item;
        // The chosen cell is fixed at 40 pixels and the others share the rest by weight, between 1
        // and 40 pixels each. A direct neighbour weighs 19, an item ten away 10, and from 19 away
        // onwards the weight stays at 1.
        if (i == value) item = item.withMinWidth(40).withMaxWidth(40).withFlex(0, 0);
        else item = item.withMinWidth(1).withMaxWidth(40).withFlex(float(juce::jmax(1, 20 - std::abs(i - value))), 0);
        box.items.add(item.withMinHeight(area.getHeight()));
    }
    box.performLayout(area);
    for (auto& item : box.items)
        cells.add(item.currentBounds);
    return cells;
}

void GUI_ValuePicker::mouseDrag(const juce::MouseEvent& e)
{
    // One layout, made with the old value, serves the whole hit test. Only the horizontal position
    // counts, so a drag may leave the strip above or below; beside the cells the value stays as it
    // is.
    const auto cells = computeCells();
    int found = -1;
    for (int k = 0; k < cells.size(); ++k)
        if (cells[k].contains(e.position.x, float(getHeight()) / 2)) found = k;
    if (found >= 0 && first + found != value)
    {
        value = first + found;
        if (onChange) onChange();
    }
    repaint();
}

void GUI_ValuePicker::paint(juce::Graphics& g)
{
    if (items.isEmpty()) return;
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(14));
    g.fillAll(backgroundColourId > 0 ? findColour(backgroundColourId, true) : juce::Colours::transparentBlack);
    const auto cells = computeCells();
    const auto mouse = getMouseXYRelative().toFloat();
    auto grey = [&](juce::Colour c) { return isEnabled() ? c : Tarq::greyedColour(c); };
    for (int k = 0; k < cells.size(); ++k)
    {
        const auto c = cells[k];
        const bool chosen = k == value - first;
        auto fill = grey(chosen ? findColour(selectedColourId, true) : juce::Colours::transparentBlack);
        const auto text = grey(findColour(0x2000004, true));
        if (!chosen && isEnabled() && isMouseOver(true) && c.contains(mouse)) fill = findColour(0x2000024, true).withMultipliedAlpha(0.1f);
        if (!chosen) Tarq::fillRoundedRectangle(g, fill, 15, juce::Colours::transparentBlack, c, 3.0f, 1.0f);
        else
        {
            // The tab's foot reaches 10 pixels out on both sides and below the cell. Rounding the
            // corners turns the steps into curves.
            juce::Path tab;
            tab.startNewSubPath(c.getX(), c.getY());
            tab.lineTo(c.getRight(), c.getY());
            tab.lineTo(c.getRight(), c.getBottom());
            tab.lineTo(c.getRight() + 10, c.getBottom());
            tab.lineTo(c.getRight() + 10, c.getBottom() + 10);
            tab.lineTo(c.getX() - 10, c.getBottom() + 10);
            tab.lineTo(c.getX() - 10, c.getBottom());
            tab.lineTo(c.getX(), c.getBottom());
            tab.closeSubPath();
            g.setColour(fill);
            g.fillPath(tab.createPathWithRoundedCorners(3.0f));
        }
        if (c.getWidth() > 18.0f)
        {
            g.setColour(text);
            // A range may hold more values than there are items; the surplus cells stay blank.
            g.drawText(k < items.size() ? items[k] : juce::String(), c, juce::Justification::centred, false);
        }
        else
        {
            // Cells too narrow for text show a dot that fades with the width: 9 pixels give 0.2 +
            // 0.8 * 0.5 = 0.6.
            g.setColour(text.withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, 0.2f + 0.8f * c.getWidth() / 18.0f)));
            g.fillRect(juce::Rectangle<float>(3, 3).withCentre(c.getCentre()));
        }
    }
}
