#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class OS;
class OrvelEditor;
namespace Tarq
{
class GUI_Dial;
}

// Caption and memory-text helpers that several pages share.
namespace OSHelpers::UI
{
juce::String getShortLabel(const juce::String& name);
// Every dial below the component (not the component itself), parents before their children.
std::vector<Tarq::GUI_Dial*> collectDials(juce::Component& component);
// Gives each dial below the component the short caption of its component name.
void abbreviateDialLabels(juce::Component& component);
// Bytes held by the loaded impulses of the effect chains and the oscillators' sample data.
std::uint64_t getSampleMemoryBytes(const OS& engine);
// "---" with nothing loaded, else for example "12MB"; the separator stands before the unit.
juce::String getSampleMemoryText(OrvelEditor& editor, const juce::String& separator);
} // namespace OSHelpers::UI
