#pragma once

#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tarq
{
// A flat rounded button with centred text.
class GUI_Button : public juce::Button
{
  public:
    explicit GUI_Button(const juce::String& text);
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paintButton(juce::Graphics&, bool, bool) override;

    int textColourId = 0x2000004;
    int backgroundColourId = 0x2000006;
    float cornerSize = 0.0f;
    int cornerMask = 15;

  protected:
    juce::Font font(float height, int weight);
};

// A pill-shaped toggle with an outline, filled while on.
class GUI_OutlineButton : public GUI_Button
{
  public:
    explicit GUI_OutlineButton(const juce::String& text);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    float getCornerRadius() const { return cornerRadius >= 0.0f ? cornerRadius * float(getHeight()) : -cornerRadius; }

    float cornerRadius = 0.5f;
    bool invert = false;
};

// Common base of the effect and like toggles: takes keyboard focus only where the look-and-feel allows.
class GUI_ToggleButton : public juce::Button
{
  public:
    using juce::Button::Button;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

  protected:
    juce::Font font(float height, int weight);
};

// An effect's on/off chip, optionally with a caret that points to its panel.
class GUI_FX_Toggle : public GUI_ToggleButton
{
  public:
    explicit GUI_FX_Toggle(const juce::String& text);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    bool showArrow = false;
};

// The favourite heart; clicking reports to the owner, who sets the state.
class GUI_LikeToggle : public GUI_ToggleButton
{
  public:
    GUI_LikeToggle();
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};

// An icon toggle whose icon dims while off (the lock of page sections).
class GUI_LockButton : public juce::ToggleButton
{
  public:
    GUI_LockButton(const juce::String& iconOn, const juce::String& iconOff);
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    int colourId = 0x2000004;
    juce::String iconOn, iconOff;
    juce::Path pathOn, pathOff;
};

// A thin marker at a playback position.
class GUI_PlaybackPositionMarker : public juce::Component
{
  public:
    GUI_PlaybackPositionMarker();
    // The marker ends 2 pixels left of x.
    void setPosition(int x) { setTopLeftPosition(x - getWidth() - 2, 0); }
    void paint(juce::Graphics&) override;
};

// The clickable title of a section, optionally with an enable toggle at its left edge. As a numeric component
// its value is the toggle's state (1 on, 0 off), so a registry binding stores and shows the switch; a click
// anywhere on the header flips it unless the owner handles clicks itself.
class GUI_SectionHeader : public TolvenNumericComponent
{
  public:
    explicit GUI_SectionHeader(const juce::String& name, bool withEnableToggle = false);
    ~GUI_SectionHeader() override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void enablementChanged() override { repaint(); }
    juce::String getShownText() const;
    void setValue(double v) override;
    double getValue() override;
    // Null without a toggle.
    juce::Button* getEnableToggle() const { return enableToggle.get(); }

    std::function<void(const juce::MouseEvent&)> onClick;
    juce::String title;
    bool upperCase = false;
    bool titleCase = true;
    float fontSize = 15.0f;
    int fontWeight = 500;

  private:
    int toggleSize() const;
    std::unique_ptr<juce::Button> enableToggle;
};
} // namespace Tarq
