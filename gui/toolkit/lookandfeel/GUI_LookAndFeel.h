#pragma once

#include "gui/toolkit/lookandfeel/DialStyle.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <string>
#include <unordered_map>

namespace Tarq
{
// The main editor's look-and-feel: named dial styles from the skin, the knob outline shapes and the
// knob drawing.
class GUI_LookAndFeel : public LookAndFeel
{
  public:
    enum DialColours
    {
        dialRing = 0x2000036,
        dialTicks = 0x2000037,
        dialOutline = 0x2000038,
        dialTop = 0x2000039,
        dialBottom = 0x200003a,
        dialLine = 0x200003b,
        dialTopHighlight = 0x200003c,
        dialTopMiddle = 0x200003d,
        dialTopShadow = 0x200003e,
        dialValue = 0x200003f,
        dialModulated = 0x2000040,
        labelColour = 0x200002d,
        shadowColour = 0x2000054
    };

    GUI_LookAndFeel();

    virtual void drawDialRing(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float startAngle,
                              float endAngle, float thickness);
    virtual const juce::Path& getDialShape(const DialStyle& style);
    virtual void setDialStyle(const juce::String& name, const DialStyle& style) { dialStyles[name] = style; }
    virtual DialStyle& getDialStyle(const juce::String& name) { return dialStyles[name]; }
    virtual const juce::Image& getDialShadowImage(const DialStyle& style, juce::Rectangle<float> area,
                                                  juce::Colour colour);

    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider&) override;

    static const char* const shapeNames[16];

    juce::Font eventFont;
    float eventHueScale = 1.0f;

  protected:
    void buildDialShapes();

    std::unordered_map<juce::String, DialStyle> dialStyles;
    std::unordered_map<std::string, juce::Path> dialShapes;
};
} // namespace Tarq
