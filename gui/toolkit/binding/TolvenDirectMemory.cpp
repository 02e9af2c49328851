/*
 * Keeps components and raw memory fields in step in both directions. Binding shows the field's
 * value in the component; a later edit goes through storeComponentValue, which writes the field,
 * refreshes the other components bound to it and then runs the field's callbacks. A write made
 * elsewhere is announced with fieldChanged, which refreshes and calls back in the same way. While
 * a field is being shown, the shared showing pointer stops the component's own change notice from
 * being stored back.
 */
#include "gui/toolkit/binding/TolvenDirectMemory.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace Tarq
{
TolvenDirectMemory::~TolvenDirectMemory()
{
    // Each unbind erases the last component's entry, so the loop ends. Bound components must still
    // exist here, as they are dereferenced to remove this object as their listener.
    while (!bindings.empty())
        unbind(*bindings.back().component);
}

double TolvenDirectMemory::readField(const void* field, type storage)
{
    if (field == nullptr) return 0.0;
    // The upper bits pick the kind and the low 16 bits hold a byte size: 0x70020 is kind 7 with 32
    // bytes.
    switch (storage >> 16)
    {
    case 1:
    case 9:
    {
        float f;
        // Copying the bytes avoids any alignment or aliasing demand on the field's address.
        std::memcpy(&f, field, sizeof f);
        return std::isfinite(f) ? f : 0.0;
    }
    case 2: return double(*static_cast<const juce::int8*>(field));
    case 3:
    case 6: return double(*static_cast<const juce::uint8*>(field));
    default: return 0.0;
    }
}

void TolvenDirectMemory::writeField(void* field, type storage, double value)
{
    // A NaN or infinite value leaves the field as it was instead of reaching the rounding and
    // narrowing below.
    if (field == nullptr || !std::isfinite(value)) return;
    switch (storage >> 16)
    {
    case 1:
    case 9:
    {
        const float f = float(value);
        std::memcpy(field, &f, sizeof f);
        break;
    }
    // Clamping comes before narrowing, so 200 is stored as 127 and does not wrap to -56.
    case 2: *static_cast<juce::int8*>(field) = juce::int8(juce::jlimit(-128, 127, juce::roundToInt(value))); break;
    case 3: *static_cast<juce::uint8*>(field) = juce::uint8(juce::jlimit(0, 255, juce::roundToInt(value))); break;
    // This kind stores only 0 or 1, although readField returns whatever byte it finds.
    case 6: *static_cast<juce::uint8*>(field) = value > 0.5 ? 1 : 0; break;
    default: break;
    }
}

TolvenDirectMemory::Binding* TolvenDirectMemory::find(const juce::Component* c)
{
    for (auto& b : bindings)
        if (b.component == c) return &b;
    return nullptr;
}

bool TolvenDirectMemory::isBound(const juce::Component& c) const
{
    for (auto& b : bindings)
        if (b.component == &c) return true;
    return false;
}

void TolvenDirectMemory::bind(juce::Component& c, void* field, type storage)
{
    // A component has at most one binding, so binding it again replaces the old field and does not
    // leave a second entry.
    unbind(c);
    bindings.push_back({&c, field, storage});
    c.addComponentListener(this);
    // Labels and text editors match none of these casts, so they get only the component listener
    // from here.
    if (auto* s = dynamic_cast<juce::Slider*>(&c)) s->addListener(this);
    else if (auto* bt = dynamic_cast<juce::Button*>(&c)) bt->addListener(this);
    else if (auto* n = dynamic_cast<TolvenNumericComponent*>(&c)) n->addValueListener(this);
    // The field wins at binding time: its value replaces whatever the component showed.
    show(bindings.back());
}

void TolvenDirectMemory::unbind(juce::Component& c)
{
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
    {
        if (it->component != &c) continue;
        c.removeComponentListener(this);
        if (auto* s = dynamic_cast<juce::Slider*>(&c)) s->removeListener(this);
        else if (auto* bt = dynamic_cast<juce::Button*>(&c)) bt->removeListener(this);
        else if (auto* n = dynamic_cast<TolvenNumericComponent*>(&c)) n->removeValueListener(this);
        // Erasing invalidates the iterator, so the loop must be left at once. A component without
        // a binding falls through with no effect.
        bindings.erase(it);
        return;
    }
}

void TolvenDirectMemory::show(const Binding& b)
{
    // Saved and restored so that a show started inside another one does not clear the outer guard.
    const auto* previous = showing;
    showing = b.field;
    const int kind = b.storage >> 16, size = b.storage & 0xffff;
    if (kind == 8)
    {
        if (auto* cb = dynamic_cast<TolvenDirectMemoryCallback*>(b.component)) cb->readFromMemory(b.field, size);
    }
    else if (kind == 7)
    {
        const auto* text = static_cast<const char*>(b.field);
        // The length is bounded by the size, so text that fills the whole field without a
        // terminator is not read past its end.
        const auto name = juce::String::fromUTF8(text, int(strnlen(text, size_t(size))));
        if (auto* l = dynamic_cast<juce::Label*>(b.component)) l->setText(name, juce::dontSendNotification);
        else if (auto* t = dynamic_cast<juce::TextEditor*>(b.component)) t->setText(name, false);
    }
    else
    {
        const double v = readField(b.field, b.storage);
        // Sliders and buttons are set silently; a numeric component's setValue has no such option
        // and relies on the showing guard if it notifies.
        if (auto* s = dynamic_cast<juce::Slider*>(b.component)) s->setValue(v, juce::dontSendNotification);
        else if (auto* bt = dynamic_cast<juce::Button*>(b.component))
            bt->setToggleState(v > 0.5, juce::dontSendNotification);
        else if (auto* n = dynamic_cast<TolvenNumericComponent*>(b.component)) n->setValue(v);
    }
    showing = previous;
}

void TolvenDirectMemory::storeComponentValue(juce::Component& c)
{
    auto* b = find(&c);
    // Drops the echo of a value that is just being shown, which would otherwise be written back,
    // perhaps rounded by the component.
    if (b == nullptr || b->field == showing) return;
    const int kind = b->storage >> 16, size = b->storage & 0xffff;
    // Kept in a local because refreshing other components may change bindings and leave b
    // dangling.
    void* field = b->field;
    if (kind == 8)
    {
        if (auto* cb = dynamic_cast<TolvenDirectMemoryCallback*>(&c)) cb->writeToMemory(field, size);
    }
    else if (kind == 7)
    {
        juce::String text;
        if (auto* l = dynamic_cast<juce::Label*>(&c)) text = l->getText();
        else if (auto* t = dynamic_cast<juce::TextEditor*>(&c)) text = t->getText();
        auto* out = static_cast<char*>(field);
        // Clears the whole field first, so no bytes of a longer earlier text remain behind the new
        // terminator.
        std::memset(out, 0, size_t(size));
        text.copyToUTF8(out, size_t(size)); // always leaves room for the terminator
    }
    else
    {
        double v = 0.0;
        if (auto* s = dynamic_cast<juce::Slider*>(&c)) v = s->getValue();
        else if (auto* bt = dynamic_cast<juce::Button*>(&c)) v = bt->getToggleState() ? 1.0 : 0.0;
        else if (auto* n = dynamic_cast<TolvenNumericComponent*>(&c)) v = n->getValue();
        writeField(field, b->storage, v);
    }
    // The others follow; this component already shows the value.
    const auto* previous = showing;
    showing = field;
    // Showing runs component code that may bind or unbind, so the loop walks a copy. find compares
    // addresses only and skips entries unbound in the meantime.
    const auto copy = bindings;
    for (auto& other : copy)
        if (other.field == field && other.component != &c && find(other.component) != nullptr) show(other);
    showing = previous;
    // Runs after the guard is restored, so a callback may itself change a component on this field
    // and have it stored.
    runCallbacks(field);
}

void TolvenDirectMemory::buttonStateChanged(juce::Button* b)
{
    auto* binding = find(b);
    // Hovering and pressing also arrive here. Only a toggle state that differs from the field is
    // stored: with 1 in the field and the toggle on, nothing happens.
    if (binding != nullptr && readField(binding->field, binding->storage) > 0.5 != b->getToggleState())
        storeComponentValue(*b);
}

void TolvenDirectMemory::fieldChanged(const void* field)
{
    const auto copy = bindings;
    for (auto& b : copy)
        if (b.field == field && find(b.component) != nullptr) show(b);
    runCallbacks(field);
}

void TolvenDirectMemory::addCallback(std::function<void()> callback, juce::Component* owner, void* field, type,
                                     bool runNow)
{
    // The entry is registered before the optional first run, so the callback can already remove
    // itself then.
    callbacks.push_back({callback, owner, field, nextCallbackId++});
    if (runNow && callback) callback();
}

void TolvenDirectMemory::removeCallbacks(juce::Component* owner, const void* field)
{
    std::erase_if(callbacks, [&](const Callback& c) { return c.owner == owner && c.field == field; });
}

void TolvenDirectMemory::runCallbacks(const void* field)
{
    // A callback may remove callbacks (and delete their owners), so each one is looked up again before it runs.
    std::vector<juce::uint64> due;
    // Collecting ids first means that callbacks added during this round wait for the next one.
    for (auto& c : callbacks)
        if (c.field == field) due.push_back(c.id);
    for (auto id : due)
    {
        auto it = std::find_if(callbacks.begin(), callbacks.end(), [id](const Callback& c) { return c.id == id; });
        if (it == callbacks.end() || !it->fn) continue;
        auto fn = it->fn; // the callback may erase its own entry while running
        fn();
    }
}
} // namespace Tarq
