#pragma once

#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <functional>
#include <vector>

namespace Tarq
{
// Binds widgets to fields of the engine state: the widget shows the field, edits write it back and
// every other widget or callback on the same field follows. The storage type's high word is the kind,
// the low word the size of name and block fields.
class TolvenDirectMemory : private juce::Slider::Listener,
                           private juce::Button::Listener,
                           private TolvenNumericComponent::Listener,
                           private juce::ComponentListener
{
  public:
    using type = int;
    enum : int
    {
        floatField = 0x10000,
        signedByte = 0x20000,
        byteField = 0x30000,
        onOffByte = 0x60000,
        nameField = 0x70010,
        blockField = 0x80014,
        floatField2 = 0x90000
    };

    TolvenDirectMemory() = default;
    ~TolvenDirectMemory() override;

    void bind(juce::Component& component, void* field, type storage);
    void unbind(juce::Component& component);
    bool isBound(const juce::Component& component) const;

    // Writes the component's value into its field, then tells everyone else on that field.
    void storeComponentValue(juce::Component& component);
    // Every component bound to the field shows its new value and the field's callbacks run.
    void fieldChanged(const void* field);

    void addCallback(std::function<void()> callback, juce::Component* owner, void* field, type storage, bool runNow);
    void removeCallbacks(juce::Component* owner, const void* field);

    static double readField(const void* field, type storage);
    static void writeField(void* field, type storage, double value);

  private:
    struct Binding
    {
        juce::Component* component;
        void* field;
        type storage;
    };
    struct Callback
    {
        std::function<void()> fn;
        juce::Component* owner;
        const void* field;
        juce::uint64 id;
    };

    void show(const Binding& b);
    Binding* find(const juce::Component* c);
    void runCallbacks(const void* field);
    void sliderValueChanged(juce::Slider* s) override { storeComponentValue(*s); }
    void buttonClicked(juce::Button*) override {}
    void buttonStateChanged(juce::Button* b) override;
    void numericValueChanged(TolvenNumericComponent& c) override { storeComponentValue(c); }
    void componentBeingDeleted(juce::Component& c) override { unbind(c); }

    std::vector<Binding> bindings;
    std::vector<Callback> callbacks;
    juce::uint64 nextCallbackId = 1;
    const void* showing = nullptr; // the field being pushed out, so widgets don't write it back
};
} // namespace Tarq
