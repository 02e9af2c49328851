/*
 * Shows and edits a gate pattern of one or two lanes directly in its TG_PRESET, where a step is an
 * on/off bit plus a level byte. The record callback and a resize both run update(), which sets the
 * row zoom to the height of one lane. A press chooses between two gestures, switching steps or
 * dragging levels; mouseDrag() carries the choice out and mouseUp() ends it. Edits are announced
 * through fieldChanged(). The group at the end joins the grid to a time bar on the same record.
 */
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"
#include "gui/widgets/Poof.h"

namespace Tarq
{
// ---- grid ----

GUI_TranceGatePatternEditor::GUI_TranceGatePatternEditor(GUI_PatternEditorGroup& g, TG_PRESET& r)
    : GUI_PatternEditorItem(g), record(r)
{
    setName("grid");
    setSize(100, 300);
    group.getRegistry().addCallbackObject([this] { update(); }, this, &record, i32(sizeof(record)), false);
}

GUI_TranceGatePatternEditor::~GUI_TranceGatePatternEditor() { group.getRegistry().removeCallbackObject(this, &record); }

bool GUI_TranceGatePatternEditor::isOn(int lane, int step) const
{
    if (lane < 0 || lane > 1 || step < 0 || step >= kMaxSteps) return false;
    // Each lane has four bytes of step bits, starting at settings[1], lowest bit first. Lane 1,
    // step 13 is bit 5 of settings[6].
    return (record.settings[1 + 4 * lane + step / 8] >> (step % 8)) & 1;
}

int GUI_TranceGatePatternEditor::levelOf(int lane, int step) const
{
    // An off step counts as level 0 whatever its level byte holds.
    if (!isOn(lane, step)) return 0;
    return juce::jlimit(0, 127, int(i8(record.steps[32 * lane + step])));
}

int GUI_TranceGatePatternEditor::stepAt(float x) const
{
    const float w = getZoomX();
    return w > 0.0f ? int(x / w) : -1;
}

int GUI_TranceGatePatternEditor::laneAt(float y) const
{
    return laneHeight() > 0.0f ? juce::jlimit(0, getLanes() - 1, int(y / laneHeight())) : 0;
}

juce::Rectangle<int> GUI_TranceGatePatternEditor::barRect(int lane, int step) const
{
    const float w = getZoomX();
    const int top = laneTop(lane), bottom = laneBottom(lane), span = bottom - top, hp = handleSize();
    const int x = int(std::floor(w * float(step))) + 1;
    const int width = int(std::ceil(w * float(step) + w - 2.0f)) - (x - 1);
    // The handle height is added on top of the scaled level, so even level 0 leaves a full handle
    // to grab. With a span of 115 and a 15 px handle, level 64 gives 50 + 15 = 65 px. Lane 0 grows
    // up from its bottom, lane 1 down from its top.
    const int b = int(float(span - hp) * float(levelOf(lane, step)) / 127.0f) + hp;
    return {x, lane == 0 ? bottom - b + 1 : top + 1, width, b};
}

juce::Rectangle<int> GUI_TranceGatePatternEditor::handleRect(int lane, int step) const
{
    const auto r = barRect(lane, step);
    // The handle sits at the end of the bar that moves with the level: the top in lane 0, the
    // bottom in lane 1.
    return lane == 0 ? r.withHeight(handleSize()) : r.withTop(r.getBottom() - handleSize());
}

int GUI_TranceGatePatternEditor::levelAt(int lane, float y) const
{
    const int top = laneTop(lane), bottom = laneBottom(lane), hp = handleSize();
    const float span = float(juce::jmax(1, bottom - top - hp));
    // Reverses barRect(), taking y as the moving end of the bar. With the same 115 px span, y =
    // bottom - 114 gives 127 in lane 0, and y = bottom - 64 gives 50 * 127 / 100, cut to 63.
    const float v = lane == 0 ? (float(bottom) - y + 1.0f - float(hp)) * 127.0f / span
                              : (y - float(top) - 1.0f - float(hp)) * 127.0f / span;
    return juce::jlimit(0, 127, int(v));
}

void GUI_TranceGatePatternEditor::setPlayPosition(float position)
{
    GUI_PatternEditorItem::setPlayPosition(position);
    const int step = position < 0.0f ? -1 : int(position);
    if (step == playingStep) return;
    playingStep = step;
    repaint();
}

void GUI_TranceGatePatternEditor::update()
{
    // A stereo change halves the lanes here, after the record callback.
    setZoomY(record.stereo != 0 ? float(getHeight()) * 0.5f : float(getHeight()));
    GUI_PatternEditorItem::update();
}

void GUI_TranceGatePatternEditor::resized()
{
    GUI_PatternEditorItem::resized();
    update();
}

void GUI_TranceGatePatternEditor::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const float w = getZoomX();
    g.fillAll(findColour(findSkinColourId("display"), true));
    lf->drawEventGrid(g, getLocalBounds().toFloat(), w);
    const auto event = findColour(findSkinColourId("event"), true);
    const auto playing = findColour(findSkinColourId("eventPlaying"), true);
    const float lh = laneHeight();
    for (int lane = 0; lane < getLanes(); ++lane)
        for (int i = 0; i < getLength(); ++i)
        {
            if (!isOn(lane, i)) continue;
            const int x = int(std::floor(w * float(i))) + 1;
            const int width = int(std::ceil(w * float(i) + w - 2.0f)) - int(std::floor(w * float(i)));
            const float H = std::ceil(lh * float(lane) + lh - 2.0f) - std::floor(lh * float(lane));
            const float f = 1.0f - float(levelOf(lane, i)) / 127.0f;
            // d is the bar height: H at level 127, and 2 at level 0. The cap takes up to 2 px of
            // it, so an on step at level 0 still shows its cap while an off step draws nothing.
            const float d = juce::jmax(H - (H - 2.0f) * f, 0.0f), cap = juce::jmin(d, 2.0f);
            const bool hovered = i == hoveredStep && lane == hoveredLane;
            g.setColour(i == playingStep ? playing : event.withAlpha(hovered ? 0.5f : 0.25f));
            if (lane == 0)
            {
                const float y0 = 1.0f + (H - 2.0f) * f;
                g.fillRect(float(x), y0 + cap, float(width), d - cap);
                g.setColour(event);
                g.fillRect(float(x), y0, float(width), cap);
            }
            else
            {
                const float y1 = std::floor(lh) + 1.0f;
                g.fillRect(float(x), y1, float(width), d - cap);
                g.setColour(event);
                g.fillRect(float(x), y1 + d - cap, float(width), cap);
            }
        }
}

void GUI_TranceGatePatternEditor::mouseMove(const juce::MouseEvent& e)
{
    hoveredStep = stepAt(e.position.x);
    hoveredLane = laneHeight() > 0.0f ? int(e.position.y / laneHeight()) : -1;
    repaint();
}

void GUI_TranceGatePatternEditor::mouseExit(const juce::MouseEvent&)
{
    hoveredStep = -1;
    repaint();
}

void GUI_TranceGatePatternEditor::mouseDown(const juce::MouseEvent& e)
{
    pressPos = e.position;
    mouseMove(e);
    const int s = hoveredStep, lane = hoveredLane;
    if (s < 0 || s >= getLength() || lane < 0 || lane >= getLanes()) return;
    editedLane = lane;
    levelDrag = handleRect(lane, s).contains(e.position.toInt());
    // Away from a handle, the pressed step's opposite state becomes the state painted onto every
    // step the drag reaches, so one stroke never flips steps back and forth.
    switchOn = levelDrag || !isOn(lane, s);
    mouseDrag(e);
}

void GUI_TranceGatePatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    const int s = stepAt(e.position.x);
    const int lane = laneAt(e.position.y);
    hoveredStep = s;
    hoveredLane = lane;
    // The stroke stays in the lane where it began. After mouseUp() editedLane is -1, which
    // laneAt() never returns here, so a drag whose press was rejected changes nothing.
    if (lane != editedLane || s < 0 || s >= getLength()) return;
    auto& registry = group.getRegistry();
    if (!levelDrag)
    {
        // Steps already in the wanted state are left alone, otherwise painting across an on step
        // would reset its level to 127.
        if (isOn(lane, s) == switchOn) return;
        auto& bits = bitByte(lane, s);
        // Must run before the bit is cleared: barRect() treats an off step as level 0, so the
        // effect would shrink to the handle.
        if (!switchOn) showPoof(*this, barRect(lane, s), true, true);
        bits = u8(switchOn ? bits | (1 << (s % 8)) : bits & ~(1 << (s % 8)));
        levelByte(lane, s) = i8(switchOn ? 127 : 0);
        registry.fieldChanged(&bits);
    }
    else if (isOn(lane, s) && e.position.getDistanceFrom(pressPos) >= 3.0f)
    {
        levelByte(lane, s) = i8(levelAt(lane, e.position.y));
        registry.fieldChanged(&levelByte(lane, s));
    }
    repaint();
}

void GUI_TranceGatePatternEditor::mouseUp(const juce::MouseEvent&)
{
    levelDrag = false;
    editedLane = -1;
}

void GUI_TranceGatePatternEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!wheelEditing)
    {
        Component::mouseWheelMove(e, wheel);
        return;
    }
    hoveredStep = stepAt(e.position.x);
    hoveredLane = laneAt(e.position.y);
    // Off steps ignore the wheel, since their level byte has no effect on the bar.
    if (hoveredStep < 0 || hoveredStep >= getLength() || !isOn(hoveredLane, hoveredStep)) return;
    auto& level = levelByte(hoveredLane, hoveredStep);
    level = i8(juce::jlimit(0, 127, int(level) + int(20.0f * wheel.deltaY)));
    group.getRegistry().fieldChanged(&level);
    repaint();
}

juce::MouseCursor GUI_TranceGatePatternEditor::getMouseCursor()
{
    // Keeps the resize cursor during a level drag even when the pointer slips off the handle.
    if (levelDrag) return juce::MouseCursor::UpDownResizeCursor;
    const auto p = getMouseXYRelative();
    for (int lane = 0; lane < getLanes(); ++lane)
        for (int i = 0; i < getLength(); ++i)
            if (handleRect(lane, i).contains(p)) return juce::MouseCursor::UpDownResizeCursor;
    return juce::MouseCursor::NormalCursor;
}

// ---- group ----

GUI_TranceGatePatternEditorGroup::GUI_TranceGatePatternEditorGroup(TolvenDirectMemory& memory, TG_PRESET& r)
    : GUI_FittedPatternEditorGroup(memory), record(r), timeBar(*this, r.loopStart, [this] { return grid.getLength(); }),
      grid(*this, r)
{
    // The bar's length function reaches grid through this, so it must not be called before grid is
    // constructed; here in the body both members exist.
    addTimeBarAndGrid(timeBar, grid, &record.length, &record.loopStart);
}
} // namespace Tarq
