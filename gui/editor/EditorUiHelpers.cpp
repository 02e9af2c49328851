/*
 * Gives pages short dial captions and a readout of sample memory. Captions come from walking the
 * component tree for dials; the memory text sums the engine's loaded data and leaves the wording
 * to UiTexts.
 */
#include "gui/editor/EditorUiHelpers.h"

#include "engine/OS.h"
#include "engine/UiTexts.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/controls/GUI_Dial.h"

namespace OSHelpers::UI
{
juce::String getShortLabel(const juce::String& name)
{
    return Tarq::UiTexts::getShortLabel(name);
}

namespace
{
void collectInto(juce::Component& component, std::vector<Tarq::GUI_Dial*>& out)
{
    for (auto* child : component.getChildren())
    {
        if (auto* dial = dynamic_cast<Tarq::GUI_Dial*>(child)) out.push_back(dial);
        // Recurses into dials too, so a dial nested in another is found.
        collectInto(*child, out);
    }
}
} // namespace

std::vector<Tarq::GUI_Dial*> collectDials(juce::Component& component)
{
    std::vector<Tarq::GUI_Dial*> dials;
    collectInto(component, dials);
    return dials;
}

void abbreviateDialLabels(juce::Component& component)
{
    for (auto* dial : collectDials(component))
        dial->background.setFallbackText(getShortLabel(dial->getName()));
}

std::uint64_t getSampleMemoryBytes(const OS& engine)
{
    std::uint64_t total = 0;
    // Each impulse frame counts as four bytes, so 1000 frames add 4000.
    for (const auto& chain : engine.fxChains)
        if (chain.impulseData.isLoaded()) total += 4u * std::uint64_t(chain.impulseData.frames);
    // A negative size would become huge in the unsigned cast, so only positive ones count.
    for (const auto& read : engine.sampleReads)
        if (read.memoryUsed > 0) total += std::uint64_t(read.memoryUsed);
    return total;
}

juce::String getSampleMemoryText(OrvelEditor& editor, const juce::String& separator)
{
    // Without an engine the total is 0, which gives the text for nothing loaded.
    return Tarq::UiTexts::formatMemoryText(editor.engine != nullptr ? getSampleMemoryBytes(*editor.engine) : 0,
                                           separator);
}
} // namespace OSHelpers::UI
