#pragma once

#include "gui/toolkit/controls/GUI_Dial.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The bitmap controls of the retro front panel. Every picture comes from the retro skin loader; a control
// that has none draws nothing.

// Draws the image into the area, scaled uniformly to fit and centred, never stretched or cropped.
void drawImageFitted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);
// Appends columns x rows frames of the image, row by row, each an independent copy; nothing for fewer than
// one row or column.
void splitIntoFrames(juce::Array<juce::Image>& frames, int columns, int rows, const juce::Image& image);
// The retro lists' font (look-and-feel font 17) at the height.
juce::Font retroRowFont(juce::Component& component, float height);
// A copy with brightness and contrast moved (both -100..100), as the retro hover and darker looks use.
juce::Image adjustBrightnessContrast(const juce::Image& image, float brightness, float contrast);

// A push button with six pictures per image row: off, off pressed, off hovered, on, on pressed, on hovered.
class GUI_RetroButton : public juce::Button
{
  public:
    explicit GUI_RetroButton(int imageRow);

    void setImages(int row, const std::array<juce::Image, 6>& pictures);
    int getImageRow() const { return imageRow; }
    // The picture the button shows in this state (its row's entry).
    int pictureIndex(bool highlighted, bool down) const;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    std::array<std::array<juce::Image, 6>, 3> images;

  private:
    const int imageRow;
};

// A dial drawn from a 65-frame film strip, with a second strip while hovered or dragged.
class GUI_RetroDial : public Tarq::GUI_Dial
{
  public:
    GUI_RetroDial();
    void setFrame(int index, const juce::Image& image);
    int frameIndex() const;
    void paint(juce::Graphics&) override;

    std::array<juce::Image, 130> frames;
};

// The LCD contrast screw: a slider drawn from frames like the dial.
class GUI_RetroScrew : public juce::Slider
{
  public:
    explicit GUI_RetroScrew(const juce::String& name);
    int frameIndex() const;
    void paint(juce::Graphics&) override;

    std::array<juce::Image, 130> frames;
};

// An LED that cross-fades between the off and on pictures of its style.
class GUI_RetroLED : public juce::Component
{
  public:
    enum Style : juce::uint32
    {
        vuNormal,
        vuWarning,
        vuClip,
        power,
        type,
        midi
    };

    GUI_RetroLED();
    explicit GUI_RetroLED(const juce::String& name);

    // Stores the level and repaints when it moved by 0.001 or more.
    void showLevel(float newLevel);

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;

    juce::uint32 style = type;
    float level = 0.0f;
    std::array<juce::Image, 12> images; // style k: off 2k, on 2k + 1
};

// A VU meter of eight LEDs, "1" the lowest.
class GUI_RetroMeter : public juce::Component
{
  public:
    explicit GUI_RetroMeter(const juce::String& name);
    ~GUI_RetroMeter() override;

    // The linear level of one channel, about 60 times a second; the display falls by full scale per second.
    void setLevel(float linear);
    // The same with the time given (seconds), for a test's clock.
    void setLevelAt(float linear, double nowSeconds);
    float getShownValue() const { return shown; }
    GUI_RetroLED& segment(int index) { return *segments[size_t(index)]; }

    void resized() override {}

  private:
    std::array<std::unique_ptr<GUI_RetroLED>, 8> segments;
    float shown = 0.0f;
    double lastTime = 0.0;
};

// The printed names of the reverb types: one of two pictures.
class GUI_RetroReverbNames : public juce::Component
{
  public:
    GUI_RetroReverbNames();
    void setIndex(int newIndex);
    int getIndex() const { return index; }
    void paint(juce::Graphics&) override;

    std::array<juce::Image, 2> images;

  private:
    int index = 0;
};

// A disk-activity icon, named after its asset's file name.
class GUI_RetroHDDIcon : public juce::Component
{
  public:
    explicit GUI_RetroHDDIcon(const juce::String& assetPath);
    void paint(juce::Graphics&) override;

    juce::Image image;
};

// An invisible click area over a printed label.
class BlankButton : public juce::Button
{
  public:
    BlankButton();
    void paintButton(juce::Graphics&, bool, bool) override {}
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return nullptr; }
};

namespace retro
{
// The slanted title bar of the retro lists and LCD pages.
class GUI_RetroHeader : public juce::Button
{
  public:
    explicit GUI_RetroHeader(const juce::String& title);
    void paintButton(juce::Graphics&, bool, bool) override;

    juce::String title;
};

// The result list's sort toggle: "cat" while off, "abc" while on.
class GUI_RetroHeaderButton_catAbc : public juce::ToggleButton
{
  public:
    GUI_RetroHeaderButton_catAbc();
    void paintButton(juce::Graphics&, bool, bool) override;
};

class GUI_RetroHeaderButton_prev : public juce::Button
{
  public:
    GUI_RetroHeaderButton_prev();
    void paintButton(juce::Graphics&, bool, bool) override;
};

class GUI_RetroHeaderButton_next : public juce::Button
{
  public:
    GUI_RetroHeaderButton_next();
    void paintButton(juce::Graphics&, bool, bool) override;
};
} // namespace retro
