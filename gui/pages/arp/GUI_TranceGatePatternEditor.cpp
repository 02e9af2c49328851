#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"

namespace Tarq
{
GUI_TranceGatePatternEditor::GUI_TranceGatePatternEditor(TG_PRESET& r) : record(r)
{
    setOpaque(true);
    setSize(100, 300);
}

bool GUI_TranceGatePatternEditor::isOn(int lane, int step) const
{
    if (lane < 0 || lane > 1 || step < 0 || step >= kMaxSteps) return false;
    return (record.settings[1 + 4 * lane + step / 8] >> (step % 8)) & 1;
}

int GUI_TranceGatePatternEditor::levelOf(int lane, int step) const
{
    if (!isOn(lane, step)) return 0;
    return juce::jlimit(0, 127, int(i8(record.steps[32 * lane + step])));
}

juce::Rectangle<int> GUI_TranceGatePatternEditor::barRect(int lane, int step) const
{
    const int top = laneTop(lane), bottom = laneBottom(lane), span = bottom - top, hp = handleSize();
    const int x = int(std::floor(stepWidth * float(step))) + 1;
    const int width = int(std::ceil(stepWidth * float(step) + stepWidth - 2.0f)) - (x - 1);
    const int b = int(float(span - hp) * float(levelOf(lane, step)) / 127.0f) + hp;
    return {x, lane == 0 ? bottom - b + 1 : top + 1, width, b};
}

juce::Rectangle<int> GUI_TranceGatePatternEditor::handleRect(int lane, int step) const
{
    const auto r = barRect(lane, step);
    return lane == 0 ? r.withHeight(handleSize()) : r.withTop(r.getBottom() - handleSize());
}

int GUI_TranceGatePatternEditor::levelAt(int lane, float y) const
{
    const int top = laneTop(lane), bottom = laneBottom(lane), hp = handleSize();
    const float span = float(juce::jmax(1, bottom - top - hp));
    const float v = lane == 0 ? (float(bottom) - y + 1.0f - float(hp)) * 127.0f / span
                              : (y - float(top) - 1.0f - float(hp)) * 127.0f / span;
    return juce::jlimit(0, 127, int(v));
}

void GUI_TranceGatePatternEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF151A20));
    g.setColour(juce::Colour(0xFF2A323C));
    for (int i = 0; i <= getLength(); ++i) g.fillRect(int(stepWidth * float(i)), 0, 1, getHeight());
    for (int lane = 0; lane < getLanes(); ++lane)
        for (int i = 0; i < getLength(); ++i)
            if (isOn(lane, i))
            {
                g.setColour(juce::Colour(0xFF40A0FF).withAlpha(0.5f));
                g.fillRect(barRect(lane, i));
                g.setColour(juce::Colour(0xFF40A0FF));
                g.fillRect(handleRect(lane, i).withHeight(2));
            }
}

void GUI_TranceGatePatternEditor::mouseDown(const juce::MouseEvent& e)
{
    pressPos = e.position;
    const int s = int(e.position.x / stepWidth);
    const int lane = int(e.position.y / laneHeight());
    if (s < 0 || s >= getLength() || lane < 0 || lane >= getLanes()) return;
    editedLane = lane;
    levelDrag = handleRect(lane, s).contains(e.position.toInt());
    switchOn = levelDrag || !isOn(lane, s);
    mouseDrag(e);
}

void GUI_TranceGatePatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    const int s = int(e.position.x / stepWidth);
    const int lane = juce::jlimit(0, getLanes() - 1, int(e.position.y / laneHeight()));
    if (lane != editedLane || s < 0 || s >= getLength()) return;
    if (!levelDrag)
    {
        if (isOn(lane, s) == switchOn) return;
        auto& bits = bitByte(lane, s);
        bits = u8(switchOn ? bits | (1 << (s % 8)) : bits & ~(1 << (s % 8)));
        levelByte(lane, s) = i8(switchOn ? 127 : 0);
        announce(&bits);
    }
    else if (isOn(lane, s) && e.position.getDistanceFrom(pressPos) >= 3.0f)
    {
        levelByte(lane, s) = i8(levelAt(lane, e.position.y));
        announce(&levelByte(lane, s));
    }
    repaint();
}

void GUI_TranceGatePatternEditor::mouseUp(const juce::MouseEvent&)
{
    levelDrag = false;
    editedLane = -1;
}
} // namespace Tarq
