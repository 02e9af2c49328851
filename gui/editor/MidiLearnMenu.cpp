/*
 * Offers the MIDI-learn choices for one controller slot and carries out the one picked. The menu
 * is built from the slot's current and factory controllers and shown without blocking, so the
 * choice arrives later in a callback that acts on the engine and the slot byte. The editor's
 * highlighter is then switched to match.
 */
#include "gui/editor/MidiLearnMenu.h"

#include "engine/OS.h"
#include "gui/editor/GUI_AudioProcessorEditor.h"
#include "gui/skin/PopupPlacement.h"

namespace Tarq::MidiLearn
{
std::vector<Item> buildItems(bool hasEngine, int current, int factory, bool enabled)
{
    constexpr int none = int(kControllerNone);
    if (!hasEngine) return {{"not assignable", false, Action::none}};
    std::vector<Item> items{{"start learning", enabled, Action::startLearning}};
    if (current == none)
    {
        if (factory != none) items.push_back({"reset to cc" + juce::String(factory), enabled, Action::reset});
        return items;
    }
    items.push_back({"remove midi cc" + juce::String(current), enabled, Action::remove});
    // With current 7 and factory 7 there is no reset item; with factory 1 it reads "reset to cc1",
    // and with no factory controller "reset to ccNone", which clears the slot just as remove does.
    if (factory != current)
        items.push_back({"reset to cc" + (factory == none ? juce::String("None") : juce::String(factory)), enabled,
                         Action::reset});
    return items;
}

void perform(OS& engine, std::uint8_t* slot, Action action, juce::Component* widget)
{
    // Without a widget, or with one outside an editor, the engine and slot still change; only the
    // highlight is skipped.
    auto* editor = widget != nullptr ? widget->findParentComponentOfClass<GUI_AudioProcessorEditor>() : nullptr;
    switch (action)
    {
        case Action::startLearning:
            engine.setMidiLearnTarget(slot);
            if (editor != nullptr) editor->getMidiLearnHighlighter().highlight(widget, MidiLearnHighlighter::learning);
            break;
        case Action::remove:
        case Action::reset:
            // The audio thread writes this byte too; a single byte store is whole.
            *slot = action == Action::remove ? std::uint8_t(kControllerNone) : engine.getDefaultMidiLearnController(slot);
            // Follows the store, so the slot already holds its new value when the map is rebuilt.
            engine.rebuildControllerMap(true);
            if (editor != nullptr) editor->getMidiLearnHighlighter().highlight(nullptr, MidiLearnHighlighter::off);
            break;
        case Action::none: break;
    }
}

void showMidiLearnMenu(juce::Component& widget, OS* engine, std::uint8_t* slot)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&widget.getLookAndFeel());
    menu.addSectionHeader("midi learn");
    const int current = slot != nullptr ? *slot : int(kControllerNone);
    const int factory = engine != nullptr && slot != nullptr ? engine->getDefaultMidiLearnController(slot)
                                                             : int(kControllerNone);
    const auto items = buildItems(engine != nullptr && slot != nullptr, current, factory,
                                  engine != nullptr && engine->isMidiLearnEnabled());
    // The widget may be deleted while the menu is open, and the choice is then dropped. Engine and
    // slot are captured as plain pointers, so they must stay valid as long as the widget lives.
    juce::Component::SafePointer<juce::Component> safe(&widget);
    for (const auto& item : items)
    {
        const auto action = item.action;
        menu.addItem(item.text, item.enabled, false,
                     [safe, engine, slot, action]
                     {
                         if (safe != nullptr && engine != nullptr) perform(*engine, slot, action, safe.getComponent());
                     });
    }
    menu.showMenuAsync(PopupPlacement::menuOptions(widget));
}
} // namespace Tarq::MidiLearn
