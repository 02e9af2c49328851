#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// What the editor shell needs of the skin host: a component laid out at the skin's base size and drawn
// scaled. The skin system supplies the full one; this base only scales and remembers the skin's name, so the
// shell runs before (and without) it.
class EditorSkinHost : public juce::Component
{
public:
    EditorSkinHost(int baseWidth, int baseHeight);
    ~EditorSkinHost() override = default;

    virtual int getBaseWidth() const { return baseWidth; }
    virtual int getBaseHeight() const { return baseHeight; }
    virtual float getScale() const { return scale; }
    // Also sets the scaling transform.
    virtual void setScale(float newScale);
    virtual void loadSkin(const juce::String& name) { skinName = name; }
    virtual juce::String getSkinName() const { return skinName; }
    // A skin colour by name; without a skin, the built-in defaults.
    virtual juce::Colour getSkinColour(const juce::String& name) const;
    // The header's avatar shows it (0 normal, 1 attention, 2 alert).
    virtual void setAvatarState(int state) { avatarState = state; }
    int getAvatarState() const { return avatarState; }

private:
    int baseWidth, baseHeight;
    float scale = 1.0f;
    juce::String skinName;
    int avatarState = 0;
};
} // namespace Tarq
