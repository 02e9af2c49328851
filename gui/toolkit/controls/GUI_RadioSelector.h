#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A slider whose steps are labelled choices, drawn as a row or column of labels with a lit dot.
class GUI_RadioSelector : public juce::Slider
{
  public:
    GUI_RadioSelector(const juce::String& name, const juce::StringArray& labels, int orientation, double maximum);
    GUI_RadioSelector(const juce::StringArray& texts, int orientation) : GUI_RadioSelector({}, texts, orientation, 0.0) {}

    void paint(juce::Graphics&) override;
    double proportionOfLengthToValue(double) override;
    double valueToProportionOfLength(double) override;
    int getChosenIndex() const;

    juce::StringArray labels;

  protected:
    bool vertical() const { return getSliderStyle() == LinearBarVertical; }
    juce::Rectangle<float> cell(int i) const;
};

// The vowel filter's selector: seven vowels in a column over 0 … 127.
class GUI_VowelSelector : public GUI_RadioSelector
{
  public:
    explicit GUI_VowelSelector(const juce::String& name);
    void paint(juce::Graphics&) override;
};

// A fisheye strip of items: the chosen one wide, its neighbours narrower the further they are.
class GUI_ValuePicker : public juce::Component
{
  public:
    GUI_ValuePicker();
    void setItems(const juce::String& text);
    void setRange(int firstValue, int lastValue);
    int getValue() const { return value; }
    void setValue(int v, bool notify);
    juce::Array<juce::Rectangle<float>> computeCells() const;

    void mouseMove(const juce::MouseEvent&) override { repaint(); }
    void mouseDown(const juce::MouseEvent& e) override { mouseDrag(e); }
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    std::function<void()> onChange;
    int selectedColourId = 0x200000f;
    int backgroundColourId = 0x200000e;
    juce::StringArray items;
    int first = 0, last = 1, value = 0;
};
