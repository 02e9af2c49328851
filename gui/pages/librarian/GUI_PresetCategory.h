#pragma once

#include "gui/toolkit/binding/TolvenNumericComponent.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

namespace Tarq
{
// The header's two-letter category badge: a drop-down of the preset categories whose value is the two-character
// code at the start of the preset's name field, read and written in place through the field binding.
class GUI_PresetCategory : public GUI_DropdownMenu, public TolvenDirectMemoryCallback
{
  public:
    explicit GUI_PresetCategory(const juce::StringArray& categories);

    void paint(juce::Graphics&) override;
    void writeToMemory(void* field, int size) override;
    void readFromMemory(const void* field, int size) override;

    // The code the badge shows: the first two characters of the selected item.
    juce::String getCode() const;

  private:
    juce::StringArray items;
};
} // namespace Tarq
