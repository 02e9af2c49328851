#pragma once

#include "gui/toolkit/lookandfeel/DialStyle.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <string>

struct ARP_PATTERN_STEP;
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

    // Bar sliders, the window's corner resizer and the progress bar in the skin's look.
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& text) override;

    // Drawing services of the pattern editors, the envelope editor and the routing page.
    virtual void drawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, int steps, float outerWidth,
                          float innerWidth);
    // The key is extended in place by the image's size, blur and colour.
    virtual const juce::Image& getPathShadowImage(juce::String& key, const juce::Path& path, int blur,
                                                  juce::Colour colour);
    virtual void drawEventGrid(juce::Graphics& g, juce::Rectangle<float> area, float step);
    virtual void drawPlayhead(juce::Graphics& g, juce::Component& component);
    virtual void drawArpStep(juce::Graphics& g, juce::Rectangle<int> area, float hue, const ARP_PATTERN_STEP& step,
                             bool selected, bool playing);
    virtual void drawVelocityMarker(juce::Graphics& g, juce::Rectangle<float> area, int referenceHeight, bool selected,
                                    bool emphasisA, bool emphasisB);
    virtual void drawSelectionRectangle(juce::Graphics& g, juce::Rectangle<float> area);
    virtual void drawTextBadge(juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                               juce::Colour background, juce::Colour textColour, float cornerSize, int cornerMask);
    // The caption row over a text list: the text in the secondary text colour, a faint rule under it.
    virtual void drawListBoxHeader(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                   juce::Component& header);
    void drawEventBlock(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, bool selected,
                        bool playing, float hueOffset, float value);
    // The label of an arpeggiator step: its pitch within -5 .. +6 semitones, empty at 0.
    static juce::String arpStepLabel(const ARP_PATTERN_STEP& step);

    static const char* const shapeNames[16];

    juce::Font eventFont;
    float eventHueScale = 1.0f;

  protected:
    void buildDialShapes();

    std::unordered_map<juce::String, DialStyle> dialStyles;
    std::unordered_map<std::string, juce::Path> dialShapes;
};
} // namespace Tarq
