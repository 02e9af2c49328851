#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tarq
{
// Icon names: "inline:" + short name + "/" + SVG text, "inline:" + the key of one of the program's own
// inline icons (InlineIcons.h), or the file name of an SVG compiled into the resources ("-" removed,
// "." turned into "_").
std::unique_ptr<juce::Drawable> createIconDrawable(const juce::String& name);
// The icon's outline fitted into the area shrunk by inset × its smaller side; cached per icon, valid
// until the next request for the same icon. An icon that can't be built gives an empty path.
const juce::Path& getIconImage(const juce::String& name, int placement, juce::Rectangle<float> area, float inset);
const juce::Path& getIconImage(const juce::String& name, juce::Component& component, float ratio);
// The outline of the asset "svg/" + name + ".svg" (assets folder, else the program's own copy) fitted
// like getIconImage; cached per name.
const juce::Path& getSvgIconPath(const juce::String& name, int placement, juce::Rectangle<float> area, float inset);

namespace Icons
{
extern const char* const clock;
extern const char* const deleteCross;
extern const char* const timesCircle;
extern const char* const chevronDown;
} // namespace Icons

// A passive icon in colour 0x3000200.
class PathIcon : public juce::Component, public juce::SettableTooltipClient
{
  public:
    PathIcon(const juce::String& icon, float sizeRatio);
    void paint(juce::Graphics&) override;
    juce::String icon;
    float sizeRatio;
};

// A button drawing an icon (or a path in the unit square) over an optional rounded background, in
// eight colours chosen by toggle and hover state.
class PathButton : public juce::Button
{
  public:
    enum ColourIds
    {
        iconColourId = 0x3000300,
        iconHoverColourId,
        backgroundColourId,
        backgroundHoverColourId,
        iconOnColourId,
        iconOnHoverColourId,
        backgroundOnColourId,
        backgroundOnHoverColourId
    };

    PathButton();
    PathButton(const juce::String& icon, int squareArea, float sizeRatio);
    PathButton(const juce::String& name, const juce::String& icon, int squareArea, float sizeRatio);
    PathButton(const juce::String& name, const juce::String& icon, const juce::String& iconOn, int squareArea,
               float sizeRatio);

    void setPath(const juce::Path& p, int stroke, int square, float thickness, float ratio);
    void setBackgroundRoundness(float r)
    {
        backgroundRoundness = r;
        repaint();
    }
    void setDisabledFactors(float saturation, float brightness)
    {
        disabledSaturation = saturation;
        disabledBrightness = brightness;
    }
    void setColours(juce::Colour icon, juce::Colour iconHover, juce::Colour iconOn);
    void setColourIds(int icon, int iconHover, int iconOn);
    void setBlendedColours(juce::Colour base, juce::Colour accent);
    void setBlendedColourIds(int base, int accent);
    // The same colour sets on any component, for the path buttons inside it that inherit their colours.
    static void setColoursOf(juce::Component&, juce::Colour icon, juce::Colour iconHover, juce::Colour iconOn);
    static void setBlendedColoursOf(juce::Component&, juce::Colour base, juce::Colour accent);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    using juce::Button::clicked;
    void clicked(const juce::ModifierKeys& mods) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;

    std::function<void(const juce::ModifierKeys&)> onClickWithModifiers;
    juce::String icon, iconOn;
    float sizeRatio = 0.0f;
    float backgroundRoundness = 1.0f;
    juce::Path path;
    int squareArea = 1;
    int strokePath = 0;
    float strokeThickness = 1.0f;
    float disabledBrightness = 0.375f;
    float disabledSaturation = 0.0f;
    int iconPlacement = 0;

  private:
    void applyFocusPolicy();
};
} // namespace Tarq
