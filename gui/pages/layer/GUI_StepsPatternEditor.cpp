/*
 * Edits step levels and the loop start directly in a record held by reference. Mouse positions
 * become a step and a level through stepAt() and levelAt(), and write() stores the byte, announces
 * it and refreshes the view. Changes announced by others arrive through the callback registered in
 * the constructor, so both routes end in presetChanged(). paint() takes the markers from the
 * record but the curve from a cached path, which has to be rebuilt when a level, the length, the
 * contour or the size changes.
 */
#include "gui/pages/layer/GUI_StepsPatternEditor.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"

#include <cmath>

GUI_StepsPatternEditor::GUI_StepsPatternEditor(Tarq::TolvenDirectMemory& r, STEPSEQUENCER_PRESET& rec)
    : registry(r), record(rec)
{
    setName("step");
    setSize(100, 118);
    // Registered after setSize(), which has already built the first curve through resized().
    registry.addCallbackObject([this] { presetChanged(); }, this, &record, int(sizeof(record)), false);
}

GUI_StepsPatternEditor::~GUI_StepsPatternEditor()
{
    // The callback captures this, so it has to be removed before the editor is gone.
    registry.removeOwner(this);
}

float GUI_StepsPatternEditor::getStepWidth() const
{
    const int n = getLength();
    return n > 0 ? float(getWidth()) / float(n) : float(getWidth());
}

int GUI_StepsPatternEditor::stepAt(float x) const
{
    const float w = getStepWidth();
    // floor() keeps positions left of the editor negative: x = -3 with 12.5 px steps gives -1,
    // where a plain cast would give step 0. The right side is not limited, so callers check
    // against getLength().
    return w > 0.0f ? int(std::floor(x / w)) : -1;
}

// Maps y so that both ends are easy to reach. At the initial height of 118 the grid is 105 px
// high, hp is 15 and span is 90: the grid's top row gives 128 and is limited to 127, 46 px down
// gives 63, and from 91 px down the level is 0.
int GUI_StepsPatternEditor::levelAt(float y) const
{
    const auto g = grid();
    const int h = g.getHeight(), hp = h < 100 ? 4 : 15;
    const float span = float(juce::jmax(1, h - hp));
    return juce::jlimit(0, 127, int((float(h - hp + 1) - (y - float(g.getY()))) * 127.0f / span));
}

void GUI_StepsPatternEditor::presetChanged()
{
    rebuildCurve();
    repaint();
}

void GUI_StepsPatternEditor::setPlayPosition(float steps)
{
    const int step = steps < 0.0f ? -1 : int(steps);
    // Positions 3.2 and 3.9 are both step 3, so playback repaints once per step and not on each
    // call.
    if (step == playingStep) return;
    playingStep = step;
    repaint();
}

void GUI_StepsPatternEditor::write(int step, int level)
{
    // stepAt() can return -1 or a step past the end, which must not reach value(), as that indexes
    // the record unchecked.
    if (step < 0 || step >= getLength()) return;
    auto& v = value(step);
    if (v == level) return;
    // Both callers limit the level to 0..127, so the cast to a byte loses nothing.
    v = Tarq::i8(level);
    registry.fieldChanged(&v);
    presetChanged();
}

void GUI_StepsPatternEditor::rebuildCurve()
{
    curvePath.clear();
    const auto g = grid().toFloat();
    const int W = juce::jmax(0, int(g.getWidth()));
    const float h = g.getHeight();
    const int n = getLength();
    const float c = float(record.contour) / 127.0f;
    // f has the opposite sign to the contour. The fourth power keeps small contours nearly
    // straight: c = 0.1 gives -0.05, c = 0.5 gives -31.25.
    const float f = -500.0f * c * c * c * std::abs(c);
    for (int x = 0; x <= W; ++x)
    {
        float v = 0.0f;
        if (n > 0)
        {
            const float pos = W > 0 ? float(n) * float(x) / float(W) : 0.0f;
            // The last pixel has pos == n; limiting i to n - 1 makes t0 = 1 there, so the curve
            // ends on the last step's level.
            const int i = juce::jmin(n - 1, int(pos));
            // Step 0 ramps from the last step, as the pattern wraps round.
            const int p = (i + n - 1) % n;
            const float t0 = pos - float(i);
            // Both branches run from 0 to 1 and are linear at f = 0. Halfway through a step, f =
            // -31.25 gives t = 0.97 (an early rise) and f = 31.25 gives 0.03 (a late one).
            // Choosing by sign keeps each divisor at 1 or more.
            const float t = f < 0.0f ? (1.0f - f) * t0 / (1.0f - f * t0) : ((t0 - 1.0f) * (f + 1.0f)) / ((1.0f - t0) * f + 1.0f) + 1.0f;
            const float a = float(juce::jlimit<int>(0, 127, record.stepValue(p))) / 127.0f;
            const float b = float(juce::jlimit<int>(0, 127, record.stepValue(i))) / 127.0f;
            v = juce::jlimit(0.0f, 1.0f, a + (b - a) * t);
        }
        const juce::Point<float> at(g.getX() + float(x), g.getY() + h - v * h);
        if (x == 0)
            curvePath.startNewSubPath(at);
        else
            curvePath.lineTo(at);
    }
}

void GUI_StepsPatternEditor::paint(juce::Graphics& g)
{
    const auto text = findColour(Tarq::findSkinColourId("text"), true);
    const auto gr = grid();
    const float w = getStepWidth();
    const int n = getLength();
    g.setColour(findColour(Tarq::findSkinColourId("eventGridBlack"), true));
    g.fillRect(gr);
    // Time bar: the loop region from the loop start to the end.
    const int loop = juce::jlimit(0, juce::jmax(0, n - 1), int(record.loopStart));
    g.setColour(text.withAlpha(0.1f));
    g.fillRect(0, 0, getWidth(), timeBarHeight);
    g.setColour(text.withAlpha(0.4f));
    g.fillRect(juce::roundToInt(w * float(loop)), 0, juce::jmax(0, getWidth() - juce::roundToInt(w * float(loop))), timeBarHeight);
    g.setColour(text.withAlpha(0.08f));
    for (int i = 1; i < n; ++i)
        g.fillRect(juce::roundToInt(w * float(i)), gr.getY(), 1, gr.getHeight());
    const int H = int(std::ceil(float(gr.getHeight()) - 2.0f));
    for (int i = 0; i < n; ++i)
    {
        // Offset from the top of the grid: 0 for level 127 and H - 2 for level 0, which leaves
        // room for the 2 px marker at the bottom.
        const float o = (1.0f - float(juce::jlimit<int>(0, 127, record.stepValue(i))) / 127.0f) * float(H - 2);
        const int x = int(std::floor(w * float(i))) + 1;
        const int width = int(std::ceil(w * float(i) + w - 2.0f)) - int(std::floor(w * float(i)));
        g.setColour(i == playingStep ? findColour(Tarq::findSkinColourId("eventPlaying"), true)
                                     : text.withAlpha(i == hovered ? 0.5f : 0.25f));
        g.fillRect(float(x), float(gr.getY()) + 1.0f + o, float(width), juce::jmin(juce::jmax(float(H) - o, 0.0f), 2.0f));
    }
    g.setColour(text);
    g.strokePath(curvePath, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // The outline is closed on a copy, 2 px outside the grid, so curvePath stays an open line for
    // stroking.
    juce::Path fill(curvePath);
    const float right = float(gr.getRight()) + 2.0f, bottom = float(gr.getBottom()) + 2.0f;
    fill.lineTo(right, fill.getCurrentPosition().y);
    fill.lineTo(right, bottom);
    fill.lineTo(float(gr.getX()) - 2.0f, bottom);
    fill.closeSubPath();
    g.setGradientFill(juce::ColourGradient(text.withAlpha(0.37f), 0.0f, float(gr.getY()), text.withAlpha(0.0f), 0.0f,
                                           float(gr.getBottom()), false));
    g.fillPath(fill);
}

void GUI_StepsPatternEditor::mouseMove(const juce::MouseEvent& e)
{
    const int s = stepAt(e.position.x);
    if (s == hovered) return;
    hovered = s;
    repaint();
}

void GUI_StepsPatternEditor::mouseExit(const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void GUI_StepsPatternEditor::mouseDown(const juce::MouseEvent& e)
{
    // Decided once per press, so a loop drag goes on when the pointer leaves the bar.
    draggingLoop = e.position.y < float(timeBarHeight);
    mouseMove(e);
    mouseDrag(e);
}

void GUI_StepsPatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    const int s = stepAt(e.position.x);
    hovered = s;
    if (draggingLoop)
    {
        // Limited here because a drag may leave the editor on either side; an empty pattern gives
        // 0.
        const int loop = juce::jlimit(0, juce::jmax(0, getLength() - 1), s);
        if (loop != record.loopStart)
        {
            record.loopStart = Tarq::i8(loop);
            registry.fieldChanged(&record.loopStart);
        }
        repaint();
        return;
    }
    // A plain click only picks the step; drawing starts once the pointer has moved.
    if (s >= 0 && s < getLength() && e.getDistanceFromDragStart() >= 3) write(s, levelAt(e.position.y));
    repaint();
}

void GUI_StepsPatternEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int s = stepAt(e.position.x);
    if (s < 0 || s >= getLength())
    {
        // Off the pattern the wheel goes to the base class, which passes it on to the parent.
        Component::mouseWheelMove(e, wheel);
        return;
    }
    hovered = s;
    // A wheel delta of 0.25 moves the level by 5.
    write(s, juce::jlimit(0, 127, int(value(s)) + int(20.0f * wheel.deltaY)));
}
