/*
 * Draws and edits the step levels of one STEPSEQUENCER_PRESET in place, keeping no copy of the
 * pattern. The registry callback on the record runs update(), which sets the row zoom to the full
 * height and then rebuilds the curve that paint() strokes. Mouse edits go the other way: pointer
 * to step and level, into the record, then out through fieldChanged(). Painting and hit tests both
 * use cellHeight(), so they rely on that zoom. The group at the end joins the grid to a time bar
 * on the same record.
 */
#include "gui/pages/arp/GUI_StepsPatternEditorGroup.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cmath>

namespace Tarq
{
// ---- grid ----

GUI_StepsPatternEditor::GUI_StepsPatternEditor(GUI_PatternEditorGroup& g, STEPSEQUENCER_PRESET& r)
    : GUI_PatternEditorItem(g), record(r)
{
    setName("grid");
    setSize(100, 300);
    // Covers the whole record, so length, contour and levels alike lead to update(). The lambda
    // holds this, so the destructor must remove it with the same owner and address.
    group.getRegistry().addCallbackObject([this] { update(); }, this, &record, i32(sizeof(record)), false);
}

GUI_StepsPatternEditor::~GUI_StepsPatternEditor() { group.getRegistry().removeCallbackObject(this, &record); }

int GUI_StepsPatternEditor::stepAt(float x) const
{
    // The result may lie past the last step, so callers check it against getLength(). With 20 px
    // steps, x = 65 gives step 3.
    const float w = getZoomX();
    return w > 0.0f ? int(x / w) : -1;
}

int GUI_StepsPatternEditor::levelAt(float y) const
{
    // At height 300, H is 298 and the handle 15: y = 1 gives 127, y = 142 gives 63 and y = 284
    // gives 0. The limit covers drags that leave the view.
    const int H = cellHeight(), hp = handleSize();
    const float span = float(juce::jmax(1, H - hp));
    return juce::jlimit(0, 127, int((float(H - hp + 1) - y) * 127.0f / span));
}

void GUI_StepsPatternEditor::setPlayPosition(float position)
{
    GUI_PatternEditorItem::setPlayPosition(position);
    const int step = position < 0.0f ? -1 : int(position);
    if (step == playingStep) return;
    playingStep = step;
    repaint();
}

void GUI_StepsPatternEditor::update()
{
    setZoomY(float(getHeight()));
    GUI_PatternEditorItem::update();
    rebuildCurve();
}

void GUI_StepsPatternEditor::resized()
{
    GUI_PatternEditorItem::resized();
    update();
}

void GUI_StepsPatternEditor::rebuildCurve()
{
    curvePath.clear();
    const int W = juce::jmax(0, getWidth());
    const float h = float(getHeight());
    const int n = getLength();
    const float c = float(record.contour) / 127.0f;
    // The fourth power keeps small contours nearly straight, and f takes the opposite sign to the
    // contour. Contour 127 gives f = -500, where t0 = 0.01 already yields t = 5.01 / 6 = 0.835;
    // contour 0 gives t = t0, a straight ramp. Both denominators below stay at 1 or above.
    const float f = -500.0f * c * c * c * std::abs(c);
    for (int x = 0; x <= W; ++x)
    {
        float v = 0.0f;
        if (n > 0)
        {
            const float pos = W > 0 ? float(n) * float(x) / float(W) : 0.0f;
            // At the right edge pos equals n; the limit keeps the last step with t0 = 1, so the
            // curve ends on that step's level.
            const int i = juce::jmin(n - 1, int(pos));
            // Step 0 ramps from the last step: with n = 16, i = 0 gives p = 15.
            const int p = (i + n - 1) % n;
            const float t0 = pos - float(i);
            const float t = f < 0.0f ? (1.0f - f) * t0 / (1.0f - f * t0)
                                     : ((t0 - 1.0f) * (f + 1.0f)) / ((1.0f - t0) * f + 1.0f) + 1.0f;
            const float a = float(juce::jlimit<int>(0, 127, record.stepValue(p))) / 127.0f;
            const float b = float(juce::jlimit<int>(0, 127, record.stepValue(i))) / 127.0f;
            v = juce::jlimit(0.0f, 1.0f, a + (b - a) * t);
        }
        const juce::Point<float> at(float(x), h - v * h);
        if (x == 0)
            curvePath.startNewSubPath(at);
        else
            curvePath.lineTo(at);
    }
}

void GUI_StepsPatternEditor::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const float w = getZoomX();
    g.fillAll(findColour(findSkinColourId("eventGridBlack"), true));
    lf->drawEventGrid(g, getLocalBounds().toFloat(), w);
    const auto text = findColour(findSkinColourId("text"), true);
    const auto playing = findColour(findSkinColourId("eventPlaying"), true);
    const int H = cellHeight();
    for (int i = 0; i < getLength(); ++i)
    {
        const float o = (1.0f - float(juce::jlimit<int>(0, 127, record.stepValue(i))) / 127.0f) * float(H - 2);
        const int x = int(std::floor(w * float(i))) + 1;
        const int width = int(std::ceil(w * float(i) + w - 2.0f)) - int(std::floor(w * float(i)));
        g.setColour(i == playingStep ? playing : text.withAlpha(i == hovered ? 0.5f : 0.25f));
        g.fillRect(float(x), 1.0f + o, float(width), juce::jmin(juce::jmax(float(H) - o, 0.0f), 2.0f));
    }
    const auto curve = findColour(curveColourId, true);
    g.setColour(curve);
    g.strokePath(curvePath, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // A copy is closed for the fill, so the stroked path stays open. The added corners lie 2 px
    // outside the view, which hides the closing edges.
    juce::Path fill(curvePath);
    const float right = float(getWidth()) + 2.0f, bottom = float(getHeight()) + 2.0f;
    fill.lineTo(right, fill.getCurrentPosition().y);
    fill.lineTo(right, bottom);
    fill.lineTo(-2.0f, bottom);
    fill.closeSubPath();
    g.setGradientFill(juce::ColourGradient(curve.withAlpha(0.37f), 0.0f, 0.0f, curve.withAlpha(0.0f), 0.0f,
                                           float(getHeight()), false));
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
    hovered = stepAt(e.position.x);
    repaint();
    if (hovered >= 0 && hovered < getLength()) mouseDrag(e);
}

void GUI_StepsPatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    hovered = stepAt(e.position.x);
    // A plain click only picks the step; drawing starts once the pointer has moved.
    if (hovered >= 0 && hovered < getLength() && e.getDistanceFromDragStart() >= 3)
    {
        auto& v = value(hovered);
        v = i8(levelAt(e.position.y));
        group.getRegistry().fieldChanged(&v);
    }
    repaint();
}

void GUI_StepsPatternEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!wheelEditing)
    {
        Component::mouseWheelMove(e, wheel);
        return;
    }
    hovered = stepAt(e.position.x);
    if (hovered < 0 || hovered >= getLength()) return;
    auto& v = value(hovered);
    // A deltaY of 0.25 moves the level by 5.
    v = i8(juce::jlimit(0, 127, int(v) + int(20.0f * wheel.deltaY)));
    group.getRegistry().fieldChanged(&v);
}

juce::MouseCursor GUI_StepsPatternEditor::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    const float w = getZoomX();
    const int H = cellHeight(), hp = handleSize();
    for (int i = 0; i < getLength(); ++i)
    {
        const int v = juce::jlimit<int>(0, 127, record.stepValue(i));
        // Inverts levelAt(): with H = 298 and a 15 px handle, level 127 starts the grab zone at y
        // = 1 and level 0 at y = 284. The zone is taller than the 2 px marker it surrounds.
        const int top = (H - hp + 1) - int(float(H - hp) * float(v) / 127.0f);
        const bool inColumn = float(p.x) > std::floor(w * float(i)) && float(p.x) < std::ceil(w * float(i) + w - 2.0f) + 1.0f;
        if (inColumn && p.y >= top && p.y < top + hp) return juce::MouseCursor::UpDownResizeCursor;
    }
    return juce::MouseCursor::NormalCursor;
}

// ---- group ----

GUI_StepsPatternEditorGroup::GUI_StepsPatternEditorGroup(TolvenDirectMemory& memory, STEPSEQUENCER_PRESET& r)
    : GUI_FittedPatternEditorGroup(memory), record(r),
      timeBar(*this, r.loopStart, [this] { return juce::jmin(kStepLfoMaxSteps, int(record.length)); }), grid(*this, r)
{
    setVisibleStepLimits(2, 32);
    // The bar's length function reads the record on each call, so it follows later length changes.
    addTimeBarAndGrid(timeBar, grid, &record.length, &record.loopStart);
}
} // namespace Tarq
