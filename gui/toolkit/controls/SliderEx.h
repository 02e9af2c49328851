#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>
#include <vector>

namespace Tarq
{
// The slider every dial and value slider derives from: sticky values over a stretch of the travel,
// value texts, signed number texts, fine dragging, keyboard control and dimming while disabled.
class SliderEx : public juce::Slider
{
  public:
    SliderEx();
    explicit SliderEx(const juce::String& componentName);

    void setSnapValue(double value, double width);
    void setSnapValues(const juce::Array<double>& values, double width);
    void rebuildSnapMap();
    double getOriginValue() const { return originValue; }
    int getNumValueTexts() const { return valueTexts.size(); }
    const std::vector<std::pair<double, double>>& getSnapMap() const { return snapMap; }
    // Use in place of setPopupDisplayEnabled, so the popup parent can be changed later.
    void setValuePopups(bool onDrag, bool onHover, int hoverTimeout);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    double getValueFromText(const juce::String&) override;
    juce::String getTextFromValue(double) override;
    double proportionOfLengthToValue(double) override;
    double valueToProportionOfLength(double) override;
    double snapValue(double attempted, DragMode) override;

    juce::StringArray valueTexts;
    double originValue = 0.0;
    std::optional<float> keyStep;

  private:
    void init();
    bool mapUsable();
    bool hidesMouse(const juce::MouseEvent&);
    void applyFocusPolicy();

    bool popupOnDrag = true, popupOnHover = true;
    int popupHoverTimeout = -1;
    bool inWheelMove = false;
    double snapWidth = 0.15;
    juce::Array<double> snapValues;
    juce::Time snapHoldUntil;
    std::vector<std::pair<double, double>> snapMap;
    juce::Point<float> mouseDownScreenPosition;
};
} // namespace Tarq
