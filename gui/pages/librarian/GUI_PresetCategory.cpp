#include "gui/pages/librarian/GUI_PresetCategory.h"
#include "foundation/TextUtilities.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cstring>

namespace Tarq
{
GUI_PresetCategory::GUI_PresetCategory(const juce::StringArray& categories) : GUI_DropdownMenu({})
{
    // "AR Arpeggio" is shown as "AR", a tab and "Arpeggio": the code lines up in the menu.
    for (const auto& entry : categories)
        items.add(entry.replaceSection(2, 1, "\t"));
    juce::ComboBox::addItemList(items, 1);
    setColour(juce::ComboBox::textColourId, juce::Colours::transparentBlack);
}

juce::String GUI_PresetCategory::getCode() const
{
    const int index = getSelectedItemIndex();
    return index >= 0 ? items[index].substring(0, 2) : juce::String();
}

void GUI_PresetCategory::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "headerTextPrimary"));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel()))
        g.setFont(lf->getFont(2));
    g.setColour(findSkinColour(*this, "headerSecondary"));
    const auto area = getLocalBounds().toFloat();
    g.drawText(getCode(), area.withTrimmedTop(0.5f), juce::Justification::centred, false);
}

void GUI_PresetCategory::writeToMemory(void* field, int size)
{
    if (field == nullptr || size <= 0) return;
    const auto text = getCode(); // the UTF-8 bytes below live inside it
    const auto code = text.toUTF8();
    auto* out = static_cast<char*>(field);
    // Never past the code: a code shorter than the field leaves the rest as it is.
    for (int i = 0; i < size && code[i] != 0; ++i)
        out[i] = static_cast<char>(code[i]);
}

void GUI_PresetCategory::readFromMemory(const void* field, int size)
{
    if (field == nullptr || size <= 0) return;
    const auto code = textFromField(static_cast<const char*>(field), size_t(size));
    if (code.isEmpty()) return;
    // Every item is tried, so the last one that starts with the code stays selected.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(code)) setSelectedItemIndex(i, juce::dontSendNotification);
    repaint();
}
} // namespace Tarq
