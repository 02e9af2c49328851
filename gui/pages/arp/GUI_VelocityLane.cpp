#include "gui/pages/arp/GUI_VelocityLane.h"

namespace Tarq
{
int GUI_VelocityLane::velocityAt(float y) const
{
    const float h = float(juce::jmax(1, getHeight() - 2));
    return juce::jlimit(1, 127, juce::roundToInt(127.0f * (1.0f - (y - 1.0f) / h)));
}

void GUI_VelocityLane::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF11151A));
    if (!items) return;
    const float offset = scrollX ? float(scrollX()) : 0.0f, h = float(getHeight() - 2);
    for (const auto& item : items())
    {
        const float top = 1.0f + h * (1.0f - float(item.velocity) / 127.0f);
        g.setColour(item.selected ? juce::Colour(0xFFFFC040) : juce::Colour(0xFF40A0FF));
        g.fillRect(juce::Rectangle<float>(item.x0 - offset, top, juce::jmax(2.0f, juce::jmin(item.x1 - item.x0 - 1.0f, 6.0f)),
                                          float(getHeight()) - top));
    }
}

void GUI_VelocityLane::editAt(juce::Point<float> p)
{
    if (!items || !setVelocity) return;
    const float x = p.x + (scrollX ? float(scrollX()) : 0.0f);
    const auto list = items();
    const int v = velocityAt(p.y);
    for (size_t i = 0; i < list.size(); ++i)
        if (x >= list[i].x0 && x < list[i].x1 && list[i].velocity != v)
        {
            setVelocity(int(i), v);
            break;
        }
    repaint();
}

void GUI_VelocityLane::mouseDown(const juce::MouseEvent& e) { editAt(e.position); }

void GUI_VelocityLane::mouseDrag(const juce::MouseEvent& e) { editAt(e.position); }
} // namespace Tarq
