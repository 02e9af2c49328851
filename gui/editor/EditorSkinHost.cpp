/*
 * Keeps a component at its base size and enlarges it by a transform, so its children lay out in
 * unscaled coordinates, and answers skin colour names from a built-in table.
 */
#include "gui/editor/EditorSkinHost.h"

namespace Tarq
{
EditorSkinHost::EditorSkinHost(int w, int h) : baseWidth(w), baseHeight(h)
{
    setSize(w, h);
}

void EditorSkinHost::setScale(float newScale)
{
    // Written as a negated test so that NaN, like zero and negative values, falls back to 1.
    if (!(newScale > 0.0f)) newScale = 1.0f;
    scale = newScale;
    setTransform(juce::AffineTransform::scale(scale));
}
juce::Colour EditorSkinHost::getSkinColour(const juce::String& name) const
{
    static const std::pair<const char*, juce::uint32> defaults[] = {
        {"containerFG", 0xFF2A313B},   {"textMuted", 0xFF6B7683},     {"oscOscillator", 0xFF7594FF},
        {"oscSample", 0xFF93EFA4},     {"oscTimestretch", 0xFF56ECFF}, {"oscWavetable", 0xFFB672FF},
        {"oscRetro", 0xFFFC8152},      {"oscCloud", 0xFFEBFD5A},      {"oscFM", 0xFFFC5454},
        {"oscGranular", 0xFFECBF54}};
    for (const auto& [key, argb] : defaults)
        if (name == key) return juce::Colour(argb);
    return juce::Colours::grey;
}
} // namespace Tarq
