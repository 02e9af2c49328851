/*
 * Paints a stored picture of another component over it. Being opaque goes with holding a snapshot,
 * so once hidden it draws nothing.
 */
#include "gui/editor/LoadingOverlay.h"

LoadingOverlay::LoadingOverlay(juce::Component& c) : covered(c)
{
    setName("overlay");
    setInterceptsMouseClicks(false, false);
    setOpaque(false);
    setAlwaysOnTop(true);
}

void LoadingOverlay::show()
{
    float scale = covered.getApproximateScaleFactorForComponent(&covered);
    // Component scale times display scale keeps the picture sharp: 1.5 on a display at 2.0 renders
    // at 3.0.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(covered.getScreenBounds()))
        scale *= static_cast<float>(display->scale);
    snapshot = covered.createComponentSnapshot(covered.getLocalBounds(), false, scale);
    setOpaque(true);
    repaint();
}

void LoadingOverlay::hide()
{
    snapshot = {};
    setOpaque(false);
}

void LoadingOverlay::paint(juce::Graphics& g)
{
    if (isOpaque()) g.fillAll(frameColour ? frameColour() : juce::Colours::black);
    if (snapshot.isValid()) g.drawImage(snapshot, getLocalBounds().toFloat());
}
