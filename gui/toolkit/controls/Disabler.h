#pragma once

#include "gui/toolkit/binding/TolvenDirectMemory.h"

#include <functional>
#include <vector>

namespace Tarq
{
// A container that greys out and blocks its group of controls while disabled; nested disabled groups
// are dimmed only once, at the outermost one.
class Disabler : public juce::Component
{
  public:
    Disabler();
    explicit Disabler(const juce::String& name);

    static void updateDisabledAlpha(juce::Component& component);
    static float getDimAlpha(juce::Component& component);

    void lookAndFeelChanged() override { enablementChanged(); }
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool accessibilityIgnored = false;
    float dimFactor = 1.0f;
};

// A disabler that follows watched engine fields (or a predicate) by itself.
class GUI_Disabler : public Disabler
{
  public:
    using Disabler::Disabler;
    ~GUI_Disabler() override;

    void watch(TolvenDirectMemory& registry, void* field, TolvenDirectMemory::type storage);
    void watchFlag(TolvenDirectMemory& memory, void* field) { watch(memory, field, TolvenDirectMemory::signedByte); }
    void watchByte(TolvenDirectMemory& memory, void* field) { watch(memory, field, TolvenDirectMemory::onOffByte); }
    void updateEnablement();
    void unwatchAll();

    void parentHierarchyChanged() override { updateEnablement(); }

    std::function<bool()> predicate;
    bool inverted = false;

  private:
    TolvenDirectMemory* registry = nullptr;
    std::vector<std::pair<void*, TolvenDirectMemory::type>> watched;
};
} // namespace Tarq
