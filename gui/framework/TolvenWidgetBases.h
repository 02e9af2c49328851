#pragma once

#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A toggle that stands for one integer value of a field shared with its siblings.
class TolvenRadioButton : public juce::ToggleButton
{
  public:
    explicit TolvenRadioButton(const juce::String& name = {}, int buttonValue = 0)
        : juce::ToggleButton(name), value(buttonValue)
    {
    }

    int value;
};

// A component showing a text that a field binding drives through setText and listens to.
class TolvenStringComponent : public juce::Component
{
  public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void stringValueChanged(TolvenStringComponent& component) = 0;
    };

    using juce::Component::Component;

    virtual void setText(const juce::String& newText) = 0;
    virtual juce::String getText() = 0;
    void notifyTextChanged()
    {
        listeners.call([this](Listener& l) { l.stringValueChanged(*this); });
    }

    void addTextListener(Listener* l) { listeners.add(l); }
    void removeTextListener(Listener* l) { listeners.remove(l); }

  private:
    juce::ListenerList<Listener> listeners;
};

// Every widget callback a page or the binding registry cares about arrives at componentChanged.
class TolvenListener : public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::Label::Listener,
                       public juce::ComboBox::Listener,
                       public TolvenNumericComponent::Listener,
                       public TolvenStringComponent::Listener
{
  public:
    ~TolvenListener() override = default;

    void sliderValueChanged(juce::Slider* s) override { componentChanged(s); }
    void sliderDragStarted(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override {}
    virtual void componentChanged(juce::Component* component) = 0;
    void buttonClicked(juce::Button* b) override { componentChanged(b); }
    void textEditorTextChanged(juce::TextEditor& e) override { componentChanged(&e); }
    void labelTextChanged(juce::Label* l) override { componentChanged(l); }
    void comboBoxChanged(juce::ComboBox* c) override { componentChanged(c); }
    void numericValueChanged(TolvenNumericComponent& c) override { componentChanged(&c); }
    void stringValueChanged(TolvenStringComponent& c) override { componentChanged(&c); }
};
} // namespace Tarq
