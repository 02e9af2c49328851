/*
 * Dims and blocks groups of controls, and lets a group follow memory fields. A change of
 * enablement or look-and-feel sets the group's own alpha, then refreshes nested groups and the
 * sliders and path buttons below it. GUI_Disabler registers a callback per watched field; each
 * callback recomputes the enabled state, and setEnabled leads back into that dimming. The registry
 * must outlive a group that still watches fields, because the destructor removes the callbacks
 * from it.
 */
#include "gui/toolkit/controls/Disabler.h"

#include "gui/toolkit/controls/SliderEx.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
// The container never takes clicks itself, so gaps between its children let them through to
// whatever lies behind.
Disabler::Disabler() { setInterceptsMouseClicks(false, true); }

Disabler::Disabler(const juce::String& name) : juce::Component(name) { setInterceptsMouseClicks(false, true); }

float Disabler::getDimAlpha(juce::Component& c)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->disabledAlpha;
    return 0.5f;
}

void Disabler::updateDisabledAlpha(juce::Component& c)
{
    if (c.isEnabled())
    {
        c.setAlpha(1.0f);
        return;
    }
    // Alpha multiplies down the component tree: dimming at 0.5 inside a group already at 0.5 would
    // give 0.25, so a disabled group above leaves this one opaque.
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* d = dynamic_cast<Disabler*>(p); d != nullptr && !d->isEnabled())
        {
            c.setAlpha(1.0f);
            return;
        }
    const auto* self = dynamic_cast<Disabler*>(&c);
    c.setAlpha(getDimAlpha(c) * (self != nullptr ? self->dimFactor : 1.0f));
}

namespace
{
template <typename T> void collect(juce::Component& root, std::vector<juce::Component::SafePointer<juce::Component>>& out)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<T*>(child) != nullptr) out.emplace_back(child);
        collect<T>(*child, out);
    }
}
} // namespace

void Disabler::enablementChanged()
{
    const bool enabled = isEnabled();
    auto* outer = findParentComponentOfClass<Disabler>();
    if (enabled || (outer != nullptr && !outer->isEnabled())) setAlpha(1.0f);
    else setAlpha(getDimAlpha(*this) * dimFactor);
    // The second argument shuts off clicks for the children while the group is disabled.
    setInterceptsMouseClicks(false, enabled);

    // Safe pointers become null if a component is deleted while earlier ones are being updated.
    std::vector<juce::Component::SafePointer<juce::Component>> disablers, widgets;
    collect<Disabler>(*this, disablers);
    collect<SliderEx>(*this, widgets);
    collect<PathButton>(*this, widgets);
    // The qualified call bypasses virtual dispatch, so overrides in derived groups do not run
    // here.
    for (auto& d : disablers)
        if (d != nullptr) static_cast<Disabler*>(d.getComponent())->Disabler::enablementChanged();
    for (auto& w : widgets)
        if (w != nullptr) updateDisabledAlpha(*w);
}

std::unique_ptr<juce::AccessibilityHandler> Disabler::createAccessibilityHandler()
{
    if (accessibilityIgnored) return createIgnoredAccessibilityHandler(*this);
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::unspecified);
}

GUI_Disabler::~GUI_Disabler() { unwatchAll(); }

void GUI_Disabler::watch(TolvenDirectMemory& r, void* field, TolvenDirectMemory::type storage)
{
    registry = &r;
    watched.emplace_back(field, storage);
    // The callback checks this pointer because it may be called after the component is gone.
    juce::Component::SafePointer<GUI_Disabler> self(this);
    r.addCallback([self] { if (self != nullptr) self->updateEnablement(); }, this, field, storage, watched.size() == 1);
    updateEnablement();
    updateEnablement();
}

void GUI_Disabler::updateEnablement()
{
    // Without a watched field nothing is decided, not even by the predicate, and the enabled state
    // stays as it is.
    if (registry == nullptr || watched.empty()) return;
    bool enable;
    if (predicate) enable = predicate();
    else
    {
        // All watched fields must be on. Floats count above 0.5 and bytes when nonzero, so a
        // signed -1 is on; other storage kinds have no influence.
        bool combined = true;
        for (auto& [field, storage] : watched)
        {
            const int kind = int(storage >> 16);
            if (storage == 0x10000 || storage == 0x90000)
                combined = combined && TolvenDirectMemory::readField(field, storage) > 0.5;
            else if (kind == 2 || kind == 3 || kind == 6)
                combined = combined && *static_cast<const juce::uint8*>(field) != 0;
        }
        // Fields 1 and 0 combine to false, which disables the group, or enables it when inverted
        // is set.
        enable = combined != inverted;
    }
    if (enable != isEnabled()) setEnabled(enable);
}

void GUI_Disabler::unwatchAll()
{
    if (registry != nullptr)
        for (auto& [field, storage] : watched)
            registry->removeCallbacks(this, field);
    watched.clear();
    // With nothing left to follow, the group goes back to enabled so it cannot stay stuck in its
    // last state.
    setEnabled(true);
}
} // namespace Tarq
