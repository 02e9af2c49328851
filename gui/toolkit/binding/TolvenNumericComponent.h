#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A component that a field binding drives through setValue and listens to through notifyValueChanged.
class TolvenNumericComponent : public juce::Component
{
  public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void numericValueChanged(TolvenNumericComponent& component) = 0;
    };

    using juce::Component::Component;

    virtual void setValue(double newValue) = 0;
    virtual double getValue() = 0;
    virtual void notifyValueChanged();

    void addValueListener(Listener* l) { listeners.add(l); }
    void removeValueListener(Listener* l) { listeners.remove(l); }

  private:
    juce::ListenerList<Listener> listeners;
};

// A component bound to a whole block of memory copies the block in and out itself.
class TolvenDirectMemoryCallback
{
  public:
    virtual ~TolvenDirectMemoryCallback() = default;
    virtual void writeToMemory(void* field, int size) = 0;
    virtual void readFromMemory(const void* field, int size) = 0;
};
} // namespace Tarq
