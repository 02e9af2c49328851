/*
 * Runs one slider in two modes, chosen by whether the item list is empty. With items it paints a
 * row or column of cells and the value is the index of the selected one. Without items it paints a
 * bar from an origin to the value, and a single click opens a text entry over it. That click
 * starts a timer lasting the double-click time; a second click or a drag stops it, otherwise the
 * entry opens, and closing it commits or drops the text. Modulation is drawn in numeric mode only.
 */
#include "gui/toolkit/controls/GUI_MultiSlider.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Tarq
{
GUI_MultiSlider::GUI_MultiSlider(const juce::String& name) : SliderEx(name)
{
    owner = this;
    setSliderStyle(RotaryHorizontalDrag);
    setValuePopups(false, false, -1);
    layerMask = 0xFFFF;
}

juce::Font GUI_MultiSlider::font()
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) return lf->getFont(14);
    return juce::Font(10.0f);
}

void GUI_MultiSlider::setItems(const juce::String& text)
{
    items = juce::StringArray::fromTokens(text, "|", "");
    items.trim();
    // Empty text yields no tokens, so a blank item is added. The list therefore always has an
    // entry after this call, the slider is in cell mode and the range below never ends at -1.
    // "A|B|C" gives the range 0 to 2.
    if (items.isEmpty()) items.add({});
    setRange(0.0, double(items.size() - 1), 1.0);
    setSliderStyle(getWidth() > getHeight() ? LinearHorizontal : LinearVertical);
    repaint();
}

juce::String GUI_MultiSlider::getTextFromValue(double v)
{
    if (items.isEmpty()) return SliderEx::getTextFromValue(v);
    // Checked before the cast, since converting NaN or a huge value to int is undefined. An index
    // outside the list gives empty text.
    if (!std::isfinite(v) || v < 0.0 || v >= double(items.size())) return {};
    return items[int(v)];
}

// A vertical slider counts its proportion from the bottom, but cells are painted with item 0 at
// the top, so the proportion is mirrored. valueToProportionOfLength must mirror in the same way:
// in a tall list of three, value 0 maps to 1.0, the top, and back to 0.
double GUI_MultiSlider::proportionOfLengthToValue(double p)
{
    return SliderEx::proportionOfLengthToValue(verticalItems() ? 1.0 - p : p);
}

double GUI_MultiSlider::valueToProportionOfLength(double v)
{
    const double p = SliderEx::valueToProportionOfLength(v);
    return verticalItems() ? 1.0 - p : p;
}

bool GUI_MultiSlider::setModulationValue(float v)
{
    if (!std::isfinite(v)) v = 0.0f;
    if (v == modulationValue) return false;
    modulationValue = v;
    repaint();
    return true;
}

void GUI_MultiSlider::resized()
{
    SliderEx::resized();
    // In cell mode the drag direction follows the new shape. A numeric bar keeps its rotary
    // horizontal drag at any size.
    if (!items.isEmpty()) setSliderStyle(getWidth() > getHeight() ? LinearHorizontal : LinearVertical);
    if (auto* e = entry.get()) e->setBounds(getLocalBounds());
}

void GUI_MultiSlider::mouseDown(const juce::MouseEvent& e)
{
    SliderEx::mouseDown(e);
    // The second press of a double click has a click count of 2, so it takes the other branch and
    // cancels the pending edit.
    if (items.isEmpty() && e.getNumberOfClicks() == 1 && !entry.isOpen())
        startTimer(juce::MouseEvent::getDoubleClickTimeout());
    else
        stopTimer();
}

void GUI_MultiSlider::mouseDrag(const juce::MouseEvent& e)
{
    SliderEx::mouseDrag(e);
    stopTimer();
}

void GUI_MultiSlider::mouseMove(const juce::MouseEvent& e)
{
    SliderEx::mouseMove(e);
    // The hover highlight depends on which cell the mouse is in, so each move needs a repaint.
    if (!items.isEmpty()) repaint();
}

void GUI_MultiSlider::timerCallback()
{
    // The timer is left running while a button is held, so the check repeats each interval and the
    // entry opens only after release.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return;
    stopTimer();
    startEditing();
}

void GUI_MultiSlider::startEditing()
{
    auto& editor = entry.open();
    editor.setFontFollowsHeight(false);
    editor.setFont(font());
    editor.setText(getTextFromValue(getValue()), true);
    editor.setBounds(getLocalBounds());
    editor.setJustification(juce::Justification::centred);
    editor.setWantsKeyboardFocus(true);
    editor.setColour(juce::TextEditor::textColourId, findColour(0x2000004, true));
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.onReturnKey = [this] { closeEditor(true); };
    editor.onFocusLost = [this] { closeEditor(true); };
    editor.onEscapeKey = [this] { closeEditor(false); };
    // The editor has to be in a visible hierarchy before it can take the focus, hence this order
    // and the check that follows.
    addAndMakeVisible(editor, -1);
    if (isShowing()) editor.grabKeyboardFocus();
    repaint();
}

void GUI_MultiSlider::closeEditor(bool commit)
{
    // Return, Escape and loss of focus all end here, and one can follow another. Without this
    // check a later call would go on to commit a second time.
    if (!entry.isOpen()) return;
    const auto text = entry.close();
    // The slider's own parser, so a decimal comma reads as it does everywhere else.
    if (commit) setValue(getValueFromText(text), juce::sendNotification);
    repaint();
}

void GUI_MultiSlider::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const juce::Rectangle<float> inner(b.getX() + 3, b.getY() + 3, juce::jmax(0.0f, b.getWidth() - 6),
                                       juce::jmax(0.0f, b.getHeight() - 6));
    const bool enabled = isEnabled();
    auto shade = [&](juce::Colour c) { return enabled ? c : greyedColour(c); };
    g.setColour(findColour(0x2000017, true));
    g.fillRoundedRectangle(b, 5.0f);
    g.setFont(font());
    const double span = getMaximum() - getMinimum();
    // Places a value in the range as 0 to 1, with 0 for an empty range or a value that is not
    // finite.
    auto share = [&](double v) { return span > 0.0 && std::isfinite(v) ? juce::jlimit(0.0, 1.0, (v - getMinimum()) / span) : 0.0; };
    if (items.isEmpty())
    {
        auto c = shade(findColour(colourId, true));
        if (enabled && isMouseOverOrDragging(false)) c = c.darker(0.4f);
        const float a = inner.getX() + inner.getWidth() * float(share(getValue()));
        const float o = inner.getX() + inner.getWidth() * float(share(barOrigin));
        {
            juce::Graphics::ScopedSaveState save(g);
            // The whole rounded bar is filled but clipped to the strip between origin and value,
            // so corners appear only at the ends of the full bar. With range -50 to 50, origin 0,
            // value 25 and an inner width of 200, the strip runs from 100 to 150.
            g.reduceClipRegion(juce::Rectangle<float>(juce::jmin(a, o), 0.0f, std::abs(a - o), b.getHeight()).getSmallestIntegerContainer());
            g.setColour(c);
            g.fillRoundedRectangle(inner, 3.0f);
        }
        // The open entry has a transparent background, so the value text would show through it.
        if (!entry.isOpen())
        {
            g.setColour(findColour(0x2000004, true));
            g.drawText(getTextFromValue(getValue()), getLocalBounds(), juce::Justification::centred, true);
        }
        float m = getModulationValue();
        const auto mc = findColour(0x200002b, true);
        if (std::isfinite(m) && std::abs(m) > 0.001f && !mc.isTransparent())
        {
            // A range with negative values has its modulation halved, as in GUI_ModBar.
            if (getMinimum() < 0.0) m /= 2.0f;
            const float p = float(valueToProportionOfLength(getValue()));
            const float x1 = inner.getX() + inner.getWidth() * p;
            const float x2 = inner.getX() + inner.getWidth() * juce::jlimit(0.0f, 1.0f, p + m);
            g.setColour(mc);
            g.fillRect(juce::jmin(x1, x2), b.getY(), std::abs(x2 - x1), b.getHeight());
        }
        return;
    }
    const int n = items.size();
    const bool wide = b.getWidth() > b.getHeight();
    // The n - 1 gaps of 3 pixels are taken off before dividing. An inner width of 306 with three
    // cells gives cells of 100, starting at offsets 0, 103 and 206.
    const float cw = wide ? (inner.getWidth() - float(n - 1) * 3) / float(n) : inner.getWidth();
    const float ch = wide ? inner.getHeight() : (inner.getHeight() - float(n - 1) * 3) / float(n);
    const int selected = std::isfinite(getValue()) ? int(getValue()) : 0;
    const auto mouse = getMouseXYRelative().toFloat();
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> cell = wide ? juce::Rectangle<float>(inner.getX() + float(i) * (cw + 3), inner.getY(), juce::jmax(0.0f, cw), ch)
                                                 : juce::Rectangle<float>(inner.getX(), inner.getY() + float(i) * (ch + 3), cw, juce::jmax(0.0f, ch));
        auto fill = shade(i == selected ? findColour(colourId, true) : juce::Colours::transparentBlack);
        if (enabled && i != selected && isMouseOver(false) && cell.contains(mouse))
            fill = findColour(0x2000024, true).withMultipliedAlpha(0.1f);
        fillRoundedRectangle(g, fill, 15, juce::Colours::transparentBlack, cell, 2.0f, 1.0f);
        g.setColour(shade(findColour(0x2000004, true)));
        // Fitted text is squeezed onto one line, however narrow it gets; otherwise long text is
        // cut off without an ellipsis.
        if (fitText)
            g.drawFittedText(items[i], cell.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.01f);
        else
            g.drawText(items[i], cell, juce::Justification::centred, false);
    }
}
} // namespace Tarq
