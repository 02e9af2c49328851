/*
 * Turns the zones of one variation of an oscillator slot into text and draws it as a strip. paint
 * asks getShownTexts for the strings and goes by their number: none leaves the bare background,
 * one is drawn as a red line, more are placed by columnBoxes. The zones are read from the engine
 * at each paint, so the setters only store a value and repaint, and the text passed to setText is
 * never drawn.
 */
#include "gui/pages/oscillator/GUI_SampleInfoPanel.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/osc/SampleInfoText.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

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
    // The same text again keeps the selected zone. A different one goes back to the first zone of
    // the first variation, as the old indices need not exist in the new sample.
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
    // Insets that together exceed the strip give a width of 0: 100 wide with insets of 70 and 40
    // would otherwise come to -10.
    const int width = std::max(0, getWidth() - leftInset - rightInset);
    return {leftInset, 0, width, getHeight()};
}

juce::StringArray GUI_SampleInfoPanel::getShownTexts() const
{
    const auto& slot = editor.engine->oscillators[size_t(osc)];
    if (slot.zones.empty()) return {};
    // Every zone of the variation is gathered, not just the selected one, because duplicate roots
    // only show when zones are compared. A line about them takes the place of the selected zone's
    // columns.
    std::vector<Tarq::SampleInfoText::Zone> zones;
    for (int i = 0; i < slot.zoneCountOf(variation); ++i)
        if (const auto* z = slot.zoneAt(variation, i)) zones.push_back(infoOf(*z));
    const auto noteName = [this](int note) { return editor.engine->getNoteName(note); };
    if (const auto line = Tarq::SampleInfoText::duplicateRootsLine(zones, noteName); line.isNotEmpty()) return {line};
    const auto* z = slot.zoneAt(variation, zone);
    if (z == nullptr) return {};
    return Tarq::SampleInfoText::zoneColumns(infoOf(*z), noteName);
}

juce::Font GUI_SampleInfoPanel::getTextFont() const
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) return lf->getFont(500, 8.0f);
    return juce::Font(8.0f);
}

std::vector<juce::Rectangle<int>> GUI_SampleInfoPanel::columnBoxes(const juce::Font& font,
                                                                   const juce::StringArray& columns) const
{
    const auto area = getTextArea().reduced(4, 0);
    const int minGap = juce::roundToInt(std::ceil(2.0f * font.getStringWidthFloat(" ")));
    std::vector<int> widths;
    int sum = 0;
    for (const auto& column : columns)
    {
        widths.push_back(juce::roundToInt(std::ceil(font.getStringWidthFloat(column))));
        sum += widths.back();
    }
    std::vector<juce::Rectangle<int>> boxes(size_t(columns.size()));
    const int n = int(widths.size());
    // Lays out the columns first..last on one line of the area, spread over its width; those that do not fit
    // are dropped from the end.
    const auto line = [&](int first, int last, juce::Rectangle<int> row)
    {
        int count = last - first + 1, used = 0;
        for (int i = first; i <= last; ++i)
            used += widths[size_t(i)];
        // Widths 40, 40 and 50 with a minimum gap of 6 in a row of 100 need 142, so the last
        // column goes; the other two need 86 and stay.
        while (count > 0 && used + (count - 1) * minGap > row.getWidth())
        {
            --count;
            used -= widths[size_t(first + count)];
        }
        if (count == 0) return;
        // The division rounds down, so the columns never run past the row: 80 used of 100 leaves a
        // gap of 20 between two columns. A single column sits at the left edge.
        const int gap = count > 1 ? (row.getWidth() - used) / (count - 1) : 0;
        int x = row.getX();
        for (int i = first; i < first + count; ++i)
        {
            boxes[size_t(i)] = {x, row.getY(), widths[size_t(i)], row.getHeight()};
            x += widths[size_t(i)] + gap;
        }
    };
    if (n == 0) return boxes;
    // Fewer than three columns stay on one line even when they are too wide, and line then drops
    // from the end.
    if (sum + (n - 1) * minGap <= area.getWidth() || n < 3)
        line(0, n - 1, area);
    else
    {
        auto rows = area;
        // removeFromTop also shortens rows, so the lower line gets the odd pixel: a height of 21
        // splits into 10 and 11.
        const auto top = rows.removeFromTop(rows.getHeight() / 2);
        line(0, n / 2 - 1, top);
        line(n / 2, n - 1, rows);
    }
    return boxes;
}

void GUI_SampleInfoPanel::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "containerFG"));
    const auto texts = getShownTexts();
    if (texts.isEmpty()) return;
    const auto area = getTextArea();
    const auto font = getTextFont();
    // columnBoxes measures with this same font; drawing in another would not match the boxes.
    g.setFont(font);
    if (texts.size() == 1)
    {
        g.setColour(juce::Colour(0xffff0000));
        g.drawText(texts[0], area.getX() + 10, 0, std::max(area.getWidth(), 20) - 20, getHeight(),
                   juce::Justification::centredRight, true);
        return;
    }
    g.setColour(Tarq::findSkinColour(*this, "text"));
    const auto boxes = columnBoxes(font, texts);
    for (int i = 0; i < texts.size(); ++i)
        if (!boxes[size_t(i)].isEmpty())
            g.drawText(texts[i], boxes[size_t(i)].expanded(1, 0), juce::Justification::centred, false);
}
