/*
 * Fits a fixed-size panel into whatever bounds it is given by setting a transform on it, never by
 * resizing it. Painting happens in two passes: a rounded background behind the panel, then a frame
 * over it in the same colour that also rounds the panel's corners.
 */
#include "gui/retro/GUI_RetroWrapper.h"

#include "foundation/Paths.h"
#include "gui/retro/GUI_Retro.h"

#include <cmath>

namespace
{
constexpr int secondaryColourId = 0x2000022;
}

GUI_RetroWrapper::GUI_RetroWrapper(GUI_Retro& p) : SkinSupport(familyName, GUI_Retro::panelWidth, GUI_Retro::panelHeight), panel(p)
{
    setName("retro");
    setOpaque(false);
    setLookAndFeel(&lookAndFeel);
    loadDefinitions(definitionsName);
    componentsPending = true;
    applyDefaults(lookAndFeel);
    applyBaseColours(lookAndFeel);
    applyDerivedColours(lookAndFeel);
    componentsPending = false;
    panel.setWrapper(this);
    addAndMakeVisible(panel);
}

// The panel is only referenced, so it is detached and told that its wrapper is gone. The
// look-and-feel is a member and dies before the base class, so it must be unset first.
GUI_RetroWrapper::~GUI_RetroWrapper()
{
    removeChildComponent(&panel);
    panel.setWrapper(nullptr);
    setLookAndFeel(nullptr);
}

juce::File GUI_RetroWrapper::getContentFolder()
{
    return Tarq::Paths::contentRootFolder();
}

void GUI_RetroWrapper::resized()
{
    const auto source = panel.getLocalBounds().toFloat();
    const auto target = getLocalBounds().reduced(7).toFloat();
    // Bounds of 14 pixels or less in either direction leave no room after the inset, and the
    // former transform stays.
    if (source.isEmpty() || target.getWidth() <= 0.0f || target.getHeight() <= 0.0f) return;
    panel.setTransform(juce::RectanglePlacement(juce::RectanglePlacement::centred).getTransformToFit(source, target));
}

void GUI_RetroWrapper::paint(juce::Graphics& g)
{
    g.setColour(findColour(secondaryColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
}

void GUI_RetroWrapper::paintOverChildren(juce::Graphics& g)
{
    const auto transform = panel.getTransform();
    const auto area = panel.getBounds().toFloat().transformedBy(transform);
    juce::RectangleList<float> frame(getLocalBounds().toFloat());
    frame.subtract(area);
    juce::Path path;
    for (const auto& r : frame)
        path.addRectangle(r);
    // The determinant is the area scale, so its root is the length scale: at half size it is 0.25,
    // the root 0.5 and the corner 6 pixels.
    const float c = 12.0f * std::sqrt(std::abs(transform.getDeterminant()));
    // Each piece lies between the corner point and a curve bending towards it, so filling it cuts
    // the corner round.
    const auto corner = [&path, c](juce::Point<float> at, juce::Point<float> alongA, juce::Point<float> alongB)
    {
        path.startNewSubPath(at);
        path.lineTo(at + alongA * c);
        path.quadraticTo(at, at + alongB * c);
        path.closeSubPath();
    };
    corner(area.getTopLeft(), {1, 0}, {0, 1});
    corner(area.getTopRight(), {0, 1}, {-1, 0});
    corner(area.getBottomRight(), {-1, 0}, {0, -1});
    corner(area.getBottomLeft(), {0, -1}, {1, 0});
    g.setColour(findColour(secondaryColourId, true));
    g.fillPath(path);
}
