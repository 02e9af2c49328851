#include "gui/pages/oscillator/GUI_SampleInfoPanel.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/osc/SampleInfoText.h"
#include "gui/skin/SkinColourIds.h"

namespace
{
Tarq::SampleInfoText::Zone infoOf(const Tarq::SampleZone& z)
{
    return {int(z.sampleRate), z.length, z.loopStart, z.loopEnd, z.rootKey, z.lowKey, z.highKey, z.loops()};
}
} // namespace

GUI_SampleInfoPanel::GUI_SampleInfoPanel(OrvelEditor& e, int slot) : editor(e), osc(slot)
{
    setName("info");
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
}

void GUI_SampleInfoPanel::setText(const juce::String& newText)
{
    if (newText == text) return;
    text = newText;
    variation = zone = 0;
    repaint();
}

void GUI_SampleInfoPanel::setSelection(int v, int z)
{
    variation = v;
    zone = z;
    repaint();
}

void GUI_SampleInfoPanel::setOscIndex(int slot)
{
    osc = slot;
    repaint();
}

void GUI_SampleInfoPanel::setLeftInset(int pixels)
{
    leftInset = pixels;
    repaint();
}

void GUI_SampleInfoPanel::setRightInset(int pixels)
{
    rightInset = pixels;
    repaint();
}

juce::Rectangle<int> GUI_SampleInfoPanel::getTextArea() const
{
    const int width = std::max(0, getWidth() - leftInset - rightInset);
    return {leftInset, 0, width, getHeight()};
}

juce::StringArray GUI_SampleInfoPanel::getShownTexts() const
{
    const auto& slot = editor.engine->oscillators[size_t(osc)];
    if (slot.zones.empty()) return {};
    std::vector<Tarq::SampleInfoText::Zone> zones;
    for (int i = 0; i < slot.zoneCountOf(variation); ++i)
        if (const auto* z = slot.zoneAt(variation, i)) zones.push_back(infoOf(*z));
    const auto noteName = [this](int note) { return editor.engine->getNoteName(note); };
    if (const auto line = Tarq::SampleInfoText::duplicateRootsLine(zones, noteName); line.isNotEmpty()) return {line};
    const auto* z = slot.zoneAt(variation, zone);
    if (z == nullptr) return {};
    return Tarq::SampleInfoText::zoneColumns(infoOf(*z), noteName);
}

void GUI_SampleInfoPanel::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "containerFG"));
    const auto texts = getShownTexts();
    if (texts.isEmpty()) return;
    const auto area = getTextArea();
    g.setFont(juce::Font(8.0f, juce::Font::bold));
    if (texts.size() == 1)
    {
        g.setColour(juce::Colour(0xffff0000));
        g.drawText(texts[0], area.getX() + 10, 0, std::max(area.getWidth(), 20) - 20, getHeight(),
                   juce::Justification::centredRight, true);
        return;
    }
    g.setColour(Tarq::findSkinColour(*this, "text"));
    const int q = area.getWidth() / 4;
    const int starts[] = {area.getX() + 4, area.getX() + q, area.getX() + 2 * q, area.getX() + 3 * q - 4};
    for (int i = 0; i < 4; ++i)
    {
        const int width = std::min(i < 3 ? q : area.getWidth() - 3 * q, area.getRight() - starts[i]);
        g.drawText(texts[i], starts[i], 0, std::max(0, width), getHeight(), juce::Justification::centred, true);
    }
}
